#pragma once
// The core's GLSL library: the headers shader sources include by path, and the objects that
// define what they declare, linked into a program stage when its sources use them.
#include <string>
#include <vector>

namespace quillon
{
namespace shader
{
// Registers the core headers as in-memory text files (once per process).
void registerCoreHeaders();

// An object of the library linked into a stage whose sources mention one of `triggers`.
struct CoreObject
{
  const char* name;
  int stage; // SoShaderObject::ShaderType, -1 for every stage
  std::vector<const char*> triggers;
  const char* text;
};
const std::vector<CoreObject>& coreObjects();

// Programs without a vertex or fragment stage get these.
const char* defaultVertexMain();
const char* defaultFragmentMain();

// Names of the vertex attributes and their locations.
enum AttributeLocation
{
  ATTRIB_VERTEX = 0,
  ATTRIB_NORMAL = 1,
  ATTRIB_COLOR = 2,
  ATTRIB_TEXCOORD0 = 3,
  ATTRIB_TEXCOORD1 = 4,
  ATTRIB_FIRST_CUSTOM = 5
};
const char* attributeName(AttributeLocation location);

// Expands the "//!qln_include <path>" lines of a source. Including a file that is being
// expanded (a cycle) or nesting deeper than a bound fails; including the same file again
// elsewhere is allowed. On failure `error` names the file.
bool expandIncludes(const std::string& text, const std::string& name, std::string& out, std::string& error);
// Reads a file (in-memory text file or through the directories) with its includes expanded.
bool loadSource(const std::string& path, std::string& out, std::string& error);
} // namespace shader
} // namespace quillon
