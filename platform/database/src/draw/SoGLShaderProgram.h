#pragma once
// Compilation and linking of a shader program's sources for each OpenGL context.
#include <cstdint>
#include <Quillon/SoGLGlew.h>

#include <map>
#include <string>
#include <vector>

namespace quillon
{
namespace shader
{
struct StageSource
{
  std::string name; // file name or description, for messages
  std::string text; // includes expanded
};
} // namespace shader
} // namespace quillon

class SoGLShaderProgram
{
public:
  SoGLShaderProgram() = default;
  ~SoGLShaderProgram();
  SoGLShaderProgram(const SoGLShaderProgram&) = delete;
  SoGLShaderProgram& operator=(const SoGLShaderProgram&) = delete;

  // Program of the context, 0 when it must be (re)built.
  GLuint get(int context) const;
  // Builds the program of the context from the sources of each stage (indexed by
  // SoShaderObject::ShaderType) and the defines; 0 and `log` on failure.
  GLuint build(int context, const std::vector<std::vector<quillon::shader::StageSource>>& stages,
               const std::map<std::string, std::string>& defines, std::string& log);
  // Marks every context's program for rebuilding.
  void invalidate();

private:
  struct Entry
  {
    GLuint program = 0;
    uint64_t contextId = 0; // see quillon::draw::currentContextId
    bool valid = false;
  };
  static void release(Entry& entry);
  std::map<int, Entry> m_entries;
};
