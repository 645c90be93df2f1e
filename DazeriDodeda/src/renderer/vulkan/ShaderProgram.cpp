#include "renderer/vulkan/ShaderProgram.h"

#include "renderer/vulkan/BsonDocument.h"
#include "renderer/vulkan/FrameManager.h"
#include "utils/Logger.h"

#include <Quillon/SoPreferences.h>

#include <glslang/MachineIndependent/iomapper.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv-tools/optimizer.hpp>

#include <mutex>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

constexpr uint32_t spvOpExecutionMode = 16;
constexpr uint32_t spvModeVertexOrderCw = 4;
constexpr uint32_t spvModeVertexOrderCcw = 5;
constexpr size_t spvHeaderWords = 5;

std::mutex s_observerMutex;
ShaderProgram::ModuleObserver s_observer;

} // namespace

vk::ShaderStageFlagBits translateShaderStage(EShLanguage stage)
{
  static const vk::ShaderStageFlagBits table[EShLangCount] = {
    vk::ShaderStageFlagBits::eVertex,         vk::ShaderStageFlagBits::eTessellationControl,
    vk::ShaderStageFlagBits::eTessellationEvaluation, vk::ShaderStageFlagBits::eGeometry,
    vk::ShaderStageFlagBits::eFragment,       vk::ShaderStageFlagBits::eCompute,
    vk::ShaderStageFlagBits::eRaygenKHR,      vk::ShaderStageFlagBits::eIntersectionKHR,
    vk::ShaderStageFlagBits::eAnyHitKHR,      vk::ShaderStageFlagBits::eClosestHitKHR,
    vk::ShaderStageFlagBits::eMissKHR,        vk::ShaderStageFlagBits::eCallableKHR,
    vk::ShaderStageFlagBits::eTaskEXT,        vk::ShaderStageFlagBits::eMeshEXT};
  return stage >= 0 && stage < EShLangCount ? table[stage] : vk::ShaderStageFlagBits{};
}

vk::ShaderStageFlags translate(EShLanguageMask stages)
{
  vk::ShaderStageFlags flags;
  for (int i = 0; i < EShLangCount; ++i)
  {
    if (stages & (1u << i))
      flags |= translateShaderStage(static_cast<EShLanguage>(i));
  }
  return flags;
}

size_t invertTessellationVertexOrder(std::vector<uint32_t>& words)
{
  size_t changed = 0;
  size_t at = spvHeaderWords;
  while (at < words.size())
  {
    const uint32_t count = words[at] >> 16;
    const uint32_t opcode = words[at] & 0xFFFFu;
    if (count == 0 || at + count > words.size())
      break;
    if (opcode == spvOpExecutionMode && count >= 3)
    {
      uint32_t& mode = words[at + 2];
      if (mode == spvModeVertexOrderCw || mode == spvModeVertexOrderCcw)
      {
        mode = mode == spvModeVertexOrderCw ? spvModeVertexOrderCcw : spvModeVertexOrderCw;
        ++changed;
      }
    }
    at += count;
  }
  return changed;
}

ShaderProgram::ShaderProgram() = default;

ShaderProgram::~ShaderProgram() = default;

ShaderProgram::PreferencesConfig& ShaderProgram::getPreferencesConfig()
{
  static PreferencesConfig config = [] {
    PreferencesConfig c;
    c.enableFileCache = SoPreferences::getBool("QLN_SHADER_DISK_CACHE", true);
    c.debugFileCache = SoPreferences::getBool("QLN_SHADER_DISK_CACHE_DEBUG", false);
    c.debugShaders = SoPreferences::getBool("QLN_DAZERIDODEDA_SHADERS_DEBUG", false);
    c.optimizeShaders = SoPreferences::getBool("QLN_DAZERIDODEDA_SHADERS_OPTIMIZE", true);
    c.debugGraphics = SoPreferences::getBool("QLN_DAZERIDODEDA_GRAPHICS_DEBUG", false);
    return c;
  }();
  return config;
}

const char* ShaderProgram::getSpirvConfigName()
{
  const PreferencesConfig& config = getPreferencesConfig();
  if (!config.optimizeShaders || config.debugShaders)
    return "spirv_debug";
  return config.debugGraphics ? "spirv_optimized_with_debug_info" : "spirv_optimized";
}

void ShaderProgram::setModuleObserver(ModuleObserver observer)
{
  std::lock_guard<std::mutex> lock(s_observerMutex);
  s_observer = std::move(observer);
}

bool ShaderProgram::create(vk::Device device, FrameManager& frameManager,
                           const std::vector<ShaderObject*>& shaderObjects, const SbString& cacheFilePath,
                           const std::string& expectedSourceDigest)
{
  destroy(device, frameManager);
  for (auto& list : m_resources)
    list.clear();
  m_resourceInfoMap.clear();
  m_defaultUniformBlockSize = 0;
  m_defaultUniformBlockBinding = -1;

  BsonDocument fileData;
  getFileCacheData(cacheFilePath, fileData);
  const BsonView entry = fileData.view().document(getMainCacheEntryName());

  const bool result = shaderObjects.empty() ? createFromCache(device, entry, expectedSourceDigest)
                                            : compile(device, shaderObjects, cacheFilePath, fileData, entry);
  if (result)
    updateDescriptorSetLayout(device);
  return result;
}

bool ShaderProgram::compile(vk::Device device, const std::vector<ShaderObject*>& shaderObjects,
                            const SbString& cacheFilePath, const BsonDocument& fileData, const BsonView& entry)
{
  Logger::debug("Vulkan: Compiling ShaderProgram from sources");
  const PreferencesConfig& config = getPreferencesConfig();

  glslang::TProgram program;
  std::vector<ShaderObjectProperties> sources;
  for (size_t i = 0; i < shaderObjects.size(); ++i)
  {
    glslang::TShader* shader = shaderObjects[i] ? shaderObjects[i]->getShaderForLinking() : nullptr;
    if (!shader)
    {
      m_errorMessage = fmt::format("Shader object {} holds no parsed shader\n", i);
      return false;
    }
    program.addShader(shader);
    sources.push_back(shaderObjects[i]->getProperties());
  }

  // glslang 12 has no link-time optimisation.
  bool result = program.link(EShMsgDefault);
  int firstStage = 0;
  while (firstStage < EShLangCount && !program.getIntermediate(static_cast<EShLanguage>(firstStage)))
    ++firstStage;
  if (result && firstStage < EShLangCount)
  {
    glslang::TDefaultGlslIoResolver resolver(*program.getIntermediate(static_cast<EShLanguage>(firstStage)));
    glslang::TGlslIoMapper mapper;
    result = program.mapIO(&resolver, &mapper);
  }
  m_errorMessage = program.getInfoLog();
  if (!result)
    return false;

  if (program.buildReflection(EShReflectionSeparateBuffers))
    updateResourceMap(program);
  else
    Logger::error("Could not build reflection for shader program {}", static_cast<const void*>(this));

  // Variants compiled from other sources are not kept beside the new one.
  const std::string digest = sourceDigest(sources);
  std::string storedDigest;
  entry.find("sourceDigest", [&storedDigest](const BsonElement& element) { element.string(storedDigest); });
  const BsonView mergedEntry = storedDigest == digest ? entry : BsonView();

  BsonBuilder stages;
  for (int stage = 0; stage < EShLangCount; ++stage)
  {
    const glslang::TIntermediate* intermediate = program.getIntermediate(static_cast<EShLanguage>(stage));
    if (!intermediate)
      continue;
    glslang::SpvOptions options;
    options.disableOptimizer = true;
    if (config.debugShaders)
    {
      options.generateDebugInfo = true;
      options.emitNonSemanticShaderDebugInfo = true;
      options.emitNonSemanticShaderDebugSource = true;
    }
    std::vector<uint32_t> words;
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*intermediate, words, &logger, &options);
    m_errorMessage += logger.getAllMessages();
    if (stage == EShLangTessEvaluation)
      invertTessellationVertexOrder(words);
    if (config.optimizeShaders && !config.debugShaders)
      optimize(words);

    const vk::ShaderStageFlagBits flag = translateShaderStage(static_cast<EShLanguage>(stage));
    const bool made = addShaderStage(device, flag, words.data(), words.size() * 4);
    if (made && config.enableFileCache)
      addStageToCache(mergedEntry, stages, flag, words.data(), words.size() * 4);
    result = result && made;
  }

  if (result && config.enableFileCache && !cacheFilePath.isEmpty())
    writeToFileCache(cacheFilePath, fileData.view(), stages, digest);
  return result;
}

void ShaderProgram::optimize(std::vector<uint32_t>& words)
{
  std::vector<uint32_t> optimized;
  optimized.reserve(words.size());
  // glslang 12 and SPIRV-Tools 2023.1 target Vulkan up to 1.3.
  spvtools::Optimizer optimizer(SPV_ENV_VULKAN_1_3);
  if (!getPreferencesConfig().debugGraphics)
    optimizer.RegisterPass(spvtools::CreateStripDebugInfoPass());
  optimizer.RegisterPass(spvtools::CreateStripNonSemanticInfoPass());
  optimizer.RegisterSizePasses();
  optimizer.RegisterPerformancePasses();
  spvtools::OptimizerOptions options;
  options.set_run_validator(false);
  if (optimizer.Run(words.data(), words.size(), &optimized, options))
  {
    words.swap(optimized);
    return;
  }
  m_errorMessage += "SPIR-V optimization failed.\n";
  Logger::error("SPIR-V optimization failed for shader program {}", static_cast<const void*>(this));
}

bool ShaderProgram::addShaderStage(vk::Device device, vk::ShaderStageFlagBits stage, const uint32_t* spirvCode,
                                   size_t codeSize)
{
  try
  {
    const vk::ShaderModule module = device.createShaderModule(vk::ShaderModuleCreateInfo({}, codeSize, spirvCode));
    m_shaderStages.emplace_back(vk::PipelineShaderStageCreateFlags(), stage, module, "main", nullptr);
  }
  catch (const vk::SystemError& e)
  {
    m_errorMessage += e.what();
    Logger::error("Failed to create shader module for shader program {}:\n{}", static_cast<const void*>(this),
                  e.what());
    return false;
  }
  std::lock_guard<std::mutex> lock(s_observerMutex);
  if (s_observer)
    s_observer(stage, spirvCode, codeSize);
  return true;
}

void ShaderProgram::releaseLayout(vk::Device device, FrameManager& frameManager,
                                  vk::DescriptorSetLayout& descriptorSetLayout, vk::PipelineLayout& pipelineLayout)
{
  if (pipelineLayout)
  {
    const vk::PipelineLayout layout = pipelineLayout;
    frameManager.onFrameFinished().connect([device, layout] { device.destroyPipelineLayout(layout); });
    pipelineLayout = nullptr;
  }
  if (descriptorSetLayout)
  {
    const vk::DescriptorSetLayout layout = descriptorSetLayout;
    frameManager.onFrameFinished().connect([device, layout] { device.destroyDescriptorSetLayout(layout); });
    descriptorSetLayout = nullptr;
  }
}

void ShaderProgram::destroy(vk::Device device, FrameManager& frameManager)
{
  releaseLayout(device, frameManager, m_descriptorSetLayout, m_pipelineLayout);
  for (const vk::PipelineShaderStageCreateInfo& stage : m_shaderStages)
  {
    const vk::ShaderModule module = stage.module;
    frameManager.onFrameFinished().connect([device, module] { device.destroyShaderModule(module); });
  }
  m_shaderStages.clear();
}

} // namespace vulkan
} // namespace dazeridodeda
