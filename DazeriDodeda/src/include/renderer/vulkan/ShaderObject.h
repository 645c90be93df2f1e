#pragma once
// One GLSL shader stage of the Vulkan back end, parsed and checked by glslang; shader programs
// link several of them into SPIR-V. The caller initialises glslang (InitializeProcess) first.

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SbEnums.h>

#include <glslang/Public/ShaderLang.h>

#include <memory>
#include <string>

namespace dazeridodeda
{
namespace vulkan
{

// Engine stage to glslang stage; the two enumerations order their stages differently.
// EShLangCount for values outside the eleven engine stages.
EShLanguage translateShaderStage(SbEnums::ShaderType type);

// glslang's process state, set up by each renderer start-up and torn down at its shutdown
// (glslang counts the calls).
bool initializeShaderCompiler();
void finalizeShaderCompiler();

class ShaderObject
{
public:
  ShaderObject() = default;
  virtual ~ShaderObject();

  ShaderObject(const ShaderObject&) = delete;
  ShaderObject& operator=(const ShaderObject&) = delete;

  // Parses the source as the given stage (GLSL 4.60 when it has no #version line, no include
  // resolved); false when it does not parse or the stage is unknown. The shader and the log
  // replace those of an earlier create in every case.
  bool create(const ShaderObjectProperties& properties);
  void destroy();
  void getErrorMessage(std::string& errorMessage) const { errorMessage = m_errorMessage; }
  glslang::TShader* getShader() const { return m_shader.get(); }
  // The shader for one program link. glslang links a stage made of one shader in place, adding
  // nodes from the program's own memory pool that go with the program, so a parsed shader
  // serves one link only: from the second link on, the source is parsed again first.
  glslang::TShader* getShaderForLinking();
  // Stage and source of the last create, which the program cache digests.
  const ShaderObjectProperties& getProperties() const { return m_properties; }

private:
  std::unique_ptr<glslang::TShader> m_shader;
  std::string m_errorMessage;
  ShaderObjectProperties m_properties;
  bool m_linked = false;
};

} // namespace vulkan
} // namespace dazeridodeda
