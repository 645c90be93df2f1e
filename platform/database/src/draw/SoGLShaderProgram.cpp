#include "SoGLShaderProgram.h"

#include "SoCoreShaderLibrary.h"

#include <cctype>
#include "SoGLContextId.h"

namespace
{
using quillon::shader::StageSource;

const GLenum kStageTypes[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER, GL_TESS_CONTROL_SHADER,
                              GL_TESS_EVALUATION_SHADER};
const char* const kStageDefines[] = {"QLN_VERTEX_SHADER", "QLN_FRAGMENT_SHADER", "QLN_GEOMETRY_SHADER",
                                     "QLN_TESS_CONTROL_SHADER", "QLN_TESS_EVALUATION_SHADER"};
const int kNumStages = 5;

// Source with the version line first, then the stage and program definitions.
std::string withPrelude(const std::string& text, int stage, const std::map<std::string, std::string>& defines,
                        bool hasGeometryStage)
{
  std::string version = "#version 410 compatibility";
  std::string body = text;
  const size_t start = text.find_first_not_of(" \t\r\n");
  int firstLine = 1;
  if (start != std::string::npos && text.compare(start, 8, "#version") == 0)
  {
    const size_t end = text.find('\n', start);
    version = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    body = end == std::string::npos ? std::string() : text.substr(end + 1);
    for (size_t i = 0; i < start; ++i)
      firstLine += text[i] == '\n' ? 1 : 0;
    ++firstLine;
  }
  std::string out = version + "\n#define " + kStageDefines[stage] + " 1\n";
  if (hasGeometryStage)
    out += "#define QLN_HAS_GEOMETRY_STAGE 1\n";
  for (const auto& d : defines)
    out += "#define " + d.first + " " + d.second + "\n";
  out += "#line " + std::to_string(firstLine) + "\n" + body;
  return out;
}

std::string shaderLog(GLuint shader)
{
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, &log[0]);
  return log.c_str();
}

std::string programLog(GLuint program)
{
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, length, nullptr, &log[0]);
  return log.c_str();
}

// Whether the text uses a name other than in a declaration ("type Name(").
bool uses(const std::string& text, const char* name)
{
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
  {
    size_t end = at;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
      --end;
    size_t begin = end;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_'))
      --begin;
    const std::string before = text.substr(begin, end - begin);
    if (before.empty() || before == "return")
      return true;
  }
  return false;
}

bool mentions(const std::vector<StageSource>& sources, const std::vector<const char*>& names)
{
  for (const StageSource& s : sources)
    for (const char* name : names)
      if (uses(s.text, name))
        return true;
  return false;
}

bool contains(const std::vector<StageSource>& sources, const std::string& text)
{
  for (const StageSource& s : sources)
    if (s.text.find(text) != std::string::npos)
      return true;
  return false;
}

// Adds the library objects each stage's sources use.
void addCoreObjects(std::vector<std::vector<StageSource>>& stages)
{
  using namespace quillon::shader;
  const std::vector<CoreObject>& objects = coreObjects();
  for (int stage = 0; stage < kNumStages; ++stage)
  {
    std::vector<StageSource>& sources = stages[static_cast<size_t>(stage)];
    if (sources.empty())
      continue;
    std::vector<StageSource> added;
    for (const CoreObject& object : objects)
    {
      if (object.stage >= 0 && object.stage != stage)
        continue;
      const bool forced = stage == 0 && std::string(object.name) == "core vertex outputs" && stages[2].empty() &&
                          stages[3].empty() && stages[4].empty() && mentions(stages[1], {"QlnFragment"});
      if (!forced && !mentions(sources, object.triggers))
        continue;
      std::string expanded, error;
      if (!expandIncludes(object.text, object.name, expanded, error) || contains(sources, expanded))
        continue;
      added.push_back({object.name, expanded});
    }
    sources.insert(sources.end(), added.begin(), added.end());
  }
}
} // namespace

SoGLShaderProgram::~SoGLShaderProgram()
{
  for (auto& e : m_entries)
    release(e.second);
}

void SoGLShaderProgram::release(Entry& entry)
{
  // Objects of another context cannot be deleted from here; they go with their context.
  if (entry.program != 0 && entry.contextId == quillon::draw::currentContextId())
    glDeleteProgram(entry.program);
  entry.program = 0;
  entry.valid = false;
}

GLuint SoGLShaderProgram::get(int context) const
{
  // A program of an OpenGL context that has since been replaced under the same id is gone.
  const auto it = m_entries.find(context);
  return it != m_entries.end() && it->second.valid && it->second.contextId == quillon::draw::currentContextId()
             ? it->second.program
             : 0;
}

void SoGLShaderProgram::invalidate()
{
  for (auto& e : m_entries)
    e.second.valid = false;
}

GLuint SoGLShaderProgram::build(int context, const std::vector<std::vector<StageSource>>& stagesIn,
                                const std::map<std::string, std::string>& defines, std::string& log)
{
  Entry& entry = m_entries[context];
  release(entry);

  std::vector<std::vector<StageSource>> stages = stagesIn;
  stages.resize(kNumStages);
  std::string error;
  for (int stage = 0; stage < 2; ++stage)
    if (stages[static_cast<size_t>(stage)].empty())
    {
      std::string text;
      const char* main = stage == 0 ? quillon::shader::defaultVertexMain() : quillon::shader::defaultFragmentMain();
      quillon::shader::expandIncludes(main, stage == 0 ? "default vertex main" : "default fragment main", text, error);
      stages[static_cast<size_t>(stage)].push_back({stage == 0 ? "default vertex main" : "default fragment main", text});
    }
  addCoreObjects(stages);

  // Stages between the vertex and fragment stages.
  const bool hasGeometry = !stages[2].empty() || !stages[3].empty() || !stages[4].empty();
  GLuint program = glCreateProgram();
  std::vector<GLuint> shaders;
  bool ok = true;
  for (int stage = 0; stage < kNumStages && ok; ++stage)
    for (const StageSource& source : stages[static_cast<size_t>(stage)])
    {
      const std::string text = withPrelude(source.text, stage, defines, hasGeometry);
      const GLchar* ptr = text.c_str();
      GLuint shader = glCreateShader(kStageTypes[stage]);
      glShaderSource(shader, 1, &ptr, nullptr);
      glCompileShader(shader);
      GLint compiled = GL_FALSE;
      glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
      if (compiled != GL_TRUE)
      {
        log = "compile error in " + source.name + ": " + shaderLog(shader);
        glDeleteShader(shader);
        ok = false;
        break;
      }
      glAttachShader(program, shader);
      shaders.push_back(shader);
    }
  if (ok)
  {
    for (int a = quillon::shader::ATTRIB_VERTEX; a < quillon::shader::ATTRIB_FIRST_CUSTOM; ++a)
      glBindAttribLocation(program, static_cast<GLuint>(a),
                           quillon::shader::attributeName(static_cast<quillon::shader::AttributeLocation>(a)));
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
      std::string names;
      for (const auto& stage : stagesIn)
        for (const StageSource& s : stage)
          names += (names.empty() ? "" : ", ") + s.name;
      log = "link error of program (" + names + "): " + programLog(program);
      ok = false;
    }
  }
  for (GLuint shader : shaders)
  {
    glDetachShader(program, shader);
    glDeleteShader(shader);
  }
  if (!ok)
  {
    glDeleteProgram(program);
    return 0;
  }
  entry.program = program;
  entry.contextId = quillon::draw::currentContextId();
  entry.valid = true;
  log.clear();
  return program;
}
