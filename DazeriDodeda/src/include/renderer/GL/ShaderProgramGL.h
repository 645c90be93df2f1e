#pragma once
// GLSL stages compiled from source, and programs linked from them with their reflection:
// uniform locations by name (array elements included), active attributes, uniform-block and
// storage-block indices and the location of the merged-shader-buffers switch.

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SoGLGlew.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace dazeridodeda
{

class ShaderBufferGL;

class ShaderObjectGL
{
public:
  // Returns whether the stage compiled.
  bool create(const ShaderObjectProperties& properties);
  // The compiler's log, without its terminating zero; 'errorMessage' is left as it is when
  // there is no log.
  void getErrorMessage(std::string& errorMessage);
  void destroy();
  GLuint getShaderObject() const { return m_shaderObject; }

private:
  GLuint m_shaderObject = 0;
  GLenum m_shaderType = 0;
};

struct ShaderAttribGL
{
  int size = 0;
  GLenum type = 0;
  int location = -1;
};

class ShaderProgramGL
{
public:
  // Attaches the shader names in order and links; returns whether the link succeeded.
  bool create(const ShaderProgramProperties& properties, const std::vector<unsigned>& shaderObjects);
  bool link();
  void use(int patchVertices);
  void setShaderBufferBlockBinding(ShaderBufferGL* buffer, unsigned bindingPoint) const;
  void setShaderBufferMerged(bool merged) const;
  bool registerFeedbackOutputs(std::vector<std::string>& names, TransformFeedback type);

  // -1 for a name the program lacks; no OpenGL query is made.
  int getUniformLocation(const std::string& name) const;
  int getAttribLocation(const std::string& name) const;

  // The linker's log, without its terminating zero.
  void getErrorMessage(std::string& errorMessage);
  void destroy();

  GLuint getProgram() const { return m_shaderProgram; }
  int getShaderMergedUniform() const { return m_shaderMergedUniform; }

private:
  void initActiveResources(GLenum interface, std::unordered_map<std::string, unsigned>& table);

  GLuint m_shaderProgram = 0;
  std::unordered_map<std::string, int> m_uniformLocations;
  std::unordered_map<std::string, ShaderAttribGL> m_attribData;
  std::unordered_map<std::string, unsigned> m_uniformBlocksIndices;
  std::unordered_map<std::string, unsigned> m_shaderStorageIndices;
  std::vector<std::string> m_feedbackOutputs;
  GLenum m_feedbackOutputMode = 0;
  int m_shaderMergedUniform = 0;
};

} // namespace dazeridodeda
