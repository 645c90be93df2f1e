#include "renderer/vulkan/ShaderObject.h"

#include <Quillon/SoPreferences.h>

#include <glslang/Public/ResourceLimits.h>

#include <fmt/format.h>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

bool shadersDebug()
{
  static const bool value = SoPreferences::getBool("QLN_DAZERIDODEDA_SHADERS_DEBUG", false);
  return value;
}

} // namespace

EShLanguage translateShaderStage(SbEnums::ShaderType type)
{
  static const EShLanguage table[SbEnums::SHADER_TYPE_LAST] = {
    EShLangVertex,      EShLangGeometry, EShLangFragment, EShLangTessControl, EShLangTessEvaluation, EShLangCompute,
    EShLangRayGen,      EShLangMiss,     EShLangAnyHit,   EShLangClosestHit,  EShLangIntersect};
  const auto index = static_cast<unsigned>(type);
  return index < SbEnums::SHADER_TYPE_LAST ? table[index] : EShLangCount;
}

bool initializeShaderCompiler() { return glslang::InitializeProcess(); }

void finalizeShaderCompiler() { glslang::FinalizeProcess(); }

ShaderObject::~ShaderObject() { destroy(); }

bool ShaderObject::create(const ShaderObjectProperties& properties)
{
  m_properties = properties;
  m_linked = false;
  const EShLanguage stage = translateShaderStage(properties.type);
  if (stage == EShLangCount)
  {
    m_shader.reset();
    m_errorMessage = fmt::format("Invalid shader type {}\n", static_cast<int>(properties.type));
    return false;
  }

  const char* text = m_properties.sourceCode.c_str();
  const int length = static_cast<int>(m_properties.sourceCode.size());
  TBuiltInResource resources = *GetDefaultResources();
  resources.maxDrawBuffers = 8;

  m_shader = std::make_unique<glslang::TShader>(stage);
  m_shader->setStringsWithLengths(&text, &length, 1);
  m_shader->setDebugInfo(false);
  m_shader->setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientVulkan, 100);
  // glslang 12 knows Vulkan up to 1.3, which already takes SPIR-V 1.6.
  m_shader->setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_3);
  m_shader->setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_6);
  m_shader->setAutoMapLocations(true);
  m_shader->setAutoMapBindings(true);
  m_shader->setEnvInputVulkanRulesRelaxed();
  // The tessellation vertex order is inverted on the generated SPIR-V (ShaderProgram).

  EShMessages messages = EShMsgDefault;
  if (shadersDebug())
    messages = static_cast<EShMessages>(messages | EShMsgDebugInfo);

  glslang::TShader::ForbidIncluder includer;
  const bool parsed = m_shader->parse(&resources, 460, ENoProfile, false, true, messages, includer);
  m_errorMessage = m_shader->getInfoLog();
  return parsed;
}

glslang::TShader* ShaderObject::getShaderForLinking()
{
  if (m_shader && m_linked)
  {
    const ShaderObjectProperties properties = m_properties;
    create(properties);
  }
  m_linked = m_shader != nullptr;
  return m_shader.get();
}

void ShaderObject::destroy() { m_shader.reset(); }

} // namespace vulkan
} // namespace dazeridodeda
