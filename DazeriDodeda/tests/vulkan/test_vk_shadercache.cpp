// The shader program cache file on lavapipe under the validation layer: what a build writes,
// rebuilding without compiling, source digests, variants, damaged and foreign files, atomic
// replacement, and two processes writing one entry at once.

#include "ShaderTestSupport.h"

#include "renderer/vulkan/BsonDocument.h"

#include <chrono>
#include <cstring>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;

namespace
{

using textured::fragmentSource;
using textured::vertexSource;

const char* const childVariable = "QLN_VK_SHADER_CACHE_CHILD";

BsonDocument load(const std::string& path)
{
  BsonDocument document;
  std::string why;
  EXPECT_TRUE(document.assign(readFile(path), why)) << why;
  return document;
}

std::vector<std::string> keys(const BsonView& view)
{
  std::vector<std::string> found;
  view.forEach([&found](const BsonElement& element) { found.emplace_back(element.key()); });
  return found;
}

// Flags changed for one scope and put back after.
class ScopedConfig
{
public:
  ScopedConfig() : m_saved(ShaderProgram::getPreferencesConfig()) {}
  ~ScopedConfig() { ShaderProgram::getPreferencesConfig() = m_saved; }
  ShaderProgram::PreferencesConfig& operator*() { return ShaderProgram::getPreferencesConfig(); }

private:
  ShaderProgram::PreferencesConfig m_saved;
};

bool sameResources(const ShaderProgram& a, const ShaderProgram& b)
{
  for (uint32_t kind = 0; kind < ShaderProgram::NUM_RESOURCE_TYPES; ++kind)
  {
    const auto& left = a.getResourceInfos(ShaderProgram::ResourceType(kind));
    const auto& right = b.getResourceInfos(ShaderProgram::ResourceType(kind));
    if (left.size() != right.size())
      return false;
    for (size_t i = 0; i < left.size(); ++i)
    {
      const auto& l = left[i];
      const auto& r = right[i];
      if (l.name != r.name || l.binding != r.binding || l.location != r.location || l.offset != r.offset ||
          l.size != r.size || l.counterIndex != r.counterIndex || l.stages != r.stages || l.format != r.format ||
          l.stride != r.stride)
        return false;
    }
  }
  return a.getDefaultUniformBlockSize() == b.getDefaultUniformBlockSize() &&
         a.getDefaultUniformBlockBinding() == b.getDefaultUniformBlockBinding();
}

} // namespace

class ShaderCacheTest : public ShaderTest
{
protected:
  void SetUp() override
  {
    ShaderTest::SetUp();
    m_vertex = shader(SbEnums::SHADER_TYPE_VERTEX, vertexSource);
    m_fragment = shader(SbEnums::SHADER_TYPE_FRAGMENT, fragmentSource);
    m_path = m_folder.file("program.bin");
  }

  std::vector<ShaderObject*> sources() const { return {m_vertex.get(), m_fragment.get()}; }
  std::string digest() const
  {
    return ShaderProgram::sourceDigest({m_vertex->getProperties(), m_fragment->getProperties()});
  }
  std::vector<Module> modulesSince(size_t first) const
  {
    return std::vector<Module>(m_modules.begin() + long(first), m_modules.end());
  }
  std::string errorOf(const ShaderProgram& program) const
  {
    std::string text;
    program.getErrorMessage(text);
    return text;
  }

  TempFolder m_folder;
  std::unique_ptr<ShaderObject> m_vertex;
  std::unique_ptr<ShaderObject> m_fragment;
  std::string m_path;
};

TEST_F(ShaderCacheTest, SecondBuildLoadsTheSameSpirvFromDisk)
{
  ShaderProgram& compiled = newProgram();
  ASSERT_TRUE(compiled.create(device(), *m_frames, sources(), m_path.c_str()));
  const std::vector<Module> fromSources = modulesSince(0);
  ASSERT_EQ(fromSources.size(), 2u);

  const BsonDocument file = load(m_path);
  EXPECT_EQ(keys(file.view()), std::vector<std::string>{"vulkan_glsl"});
  const BsonView entry = file.view().document("vulkan_glsl");
  EXPECT_EQ(keys(entry), (std::vector<std::string>{"stages", "resources", "sourceDigest"}));
  EXPECT_EQ(keys(entry.document("stages")), (std::vector<std::string>{"vertex", "fragment"}));
  EXPECT_EQ(keys(entry.document("stages").document("vertex")), std::vector<std::string>{"spirv_optimized"});
  const BsonView texCoord = entry.document("resources").document("VERTEX_INPUT").document("texCoord");
  int32_t location = -1;
  texCoord.find("location", [&location](const BsonElement& element) { element.int32(location); });
  EXPECT_EQ(location, 3);
  std::vector<std::string> stages;
  entry.document("resources").document("UNIFORM_BLOCK").document("gl_DefaultUniformBlock").find(
    "stages", [&stages](const BsonElement& element) { stages = keys(element.document(true)); });
  EXPECT_EQ(stages.size(), 2u);
  // A loose uniform has no binding and no location: neither is written.
  const BsonView gain = entry.document("resources").document("UNIFORM_VARIABLE").document("gain");
  EXPECT_EQ(keys(gain), (std::vector<std::string>{"stages", "format", "offset", "size", "stride"}));
  std::string format;
  gain.find("format", [&format](const BsonElement& element) { element.string(format); });
  EXPECT_EQ(format, "float");

  const std::vector<uint8_t> bytes = readFile(m_path);
  ShaderProgram& cached = newProgram();
  ASSERT_TRUE(cached.create(device(), *m_frames, {}, m_path.c_str())) << errorOf(cached);
  EXPECT_EQ(modulesSince(2), fromSources);
  EXPECT_TRUE(sameResources(compiled, cached));
  EXPECT_EQ(cached.getResourceInfo("gain")->binding, -1);
  EXPECT_EQ(cached.getResourceInfo("gain")->location, 4095u);
  EXPECT_EQ(cached.getResourceInfo("texCoord")->location, 3u);
  EXPECT_EQ(cached.getShaderStages().size(), 2u);
  EXPECT_TRUE(cached.getPipelineLayout(device()));
  EXPECT_EQ(readFile(m_path), bytes); // a build from the cache writes nothing

  // Given the digest of the same sources, the entry is accepted; of edited sources, refused.
  ShaderProgram& checked = newProgram();
  EXPECT_TRUE(checked.create(device(), *m_frames, {}, m_path.c_str(), digest()));
  ShaderObjectProperties edited = m_fragment->getProperties();
  edited.sourceCode += "// edited\n";
  const std::string editedDigest = ShaderProgram::sourceDigest({m_vertex->getProperties(), edited});
  EXPECT_NE(editedDigest, digest());
  m_capture.clear();
  ShaderProgram& stale = newProgram();
  EXPECT_FALSE(stale.create(device(), *m_frames, {}, m_path.c_str(), editedDigest));
  EXPECT_NE(errorOf(stale).find("built from other sources"), std::string::npos);
  EXPECT_TRUE(m_capture.contains("cache entry refused"));
  EXPECT_TRUE(stale.getShaderStages().empty());
}

TEST_F(ShaderCacheTest, EditedSourcesRebuildAndDropVariantsOfOtherSources)
{
  ShaderProgram& program = newProgram();
  ASSERT_TRUE(program.create(device(), *m_frames, sources(), m_path.c_str()));

  // A variant of other preferences, and a foreign top-level element, added to the file.
  auto withExtraVariant = [this](const std::string& digest) {
    const BsonDocument file = load(m_path);
    const BsonView entry = file.view().document("vulkan_glsl");
    BsonBuilder stages;
    entry.document("stages").forEach([&stages](const BsonElement& stage) {
      BsonBuilder variants;
      stage.document().forEach([&variants](const BsonElement& variant) { variants.appendElement(variant); });
      const uint32_t words[5] = {0x07230203, 0x10600, 0, 1, 0};
      variants.appendBinary("spirv_debug", words, sizeof(words));
      stages.appendDocument(stage.key(), variants);
    });
    BsonBuilder newEntry;
    newEntry.appendDocument("stages", stages);
    newEntry.appendDocument("resources", entry.document("resources"));
    newEntry.appendString("sourceDigest", digest);
    BsonBuilder top;
    top.appendDocument("vulkan_glsl", newEntry);
    top.appendString("other_tool", "kept");
    writeFile(m_path, top.bytes());
  };

  withExtraVariant(digest());
  ASSERT_TRUE(program.create(device(), *m_frames, sources(), m_path.c_str()));
  BsonDocument file = load(m_path);
  EXPECT_EQ(keys(file.view()), (std::vector<std::string>{"vulkan_glsl", "other_tool"}));
  EXPECT_EQ(keys(file.view().document("vulkan_glsl").document("stages").document("fragment")),
            (std::vector<std::string>{"spirv_optimized", "spirv_debug"}));

  const size_t before = m_modules.size();
  auto edited = shader(SbEnums::SHADER_TYPE_FRAGMENT, std::string(fragmentSource) + "float unused() { return 2.0; }\n"
                                                                                   "// edited\n");
  ASSERT_TRUE(program.create(device(), *m_frames, {m_vertex.get(), edited.get()}, m_path.c_str()));
  EXPECT_EQ(m_modules.size(), before + 2); // compiled, not loaded
  file = load(m_path);
  EXPECT_EQ(keys(file.view().document("vulkan_glsl").document("stages").document("fragment")),
            std::vector<std::string>{"spirv_optimized"});
  EXPECT_EQ(keys(file.view()), (std::vector<std::string>{"vulkan_glsl", "other_tool"}));
  const std::string newDigest = ShaderProgram::sourceDigest({m_vertex->getProperties(), edited->getProperties()});
  ShaderProgram& cached = newProgram();
  EXPECT_TRUE(cached.create(device(), *m_frames, {}, m_path.c_str(), newDigest));
  ShaderProgram& old = newProgram();
  EXPECT_FALSE(old.create(device(), *m_frames, {}, m_path.c_str(), digest()));

  // A stage that is no longer in the program is dropped on rewrite.
  auto compute = shader(SbEnums::SHADER_TYPE_COMPUTE, "#version 460\nlayout(local_size_x = 1) in;\nvoid main() {}\n");
  ASSERT_TRUE(program.create(device(), *m_frames, {compute.get()}, m_path.c_str()));
  EXPECT_EQ(keys(load(m_path).view().document("vulkan_glsl").document("stages")), std::vector<std::string>{"compute"});
}

TEST_F(ShaderCacheTest, VariantsFollowThePreferences)
{
  ScopedConfig config;
  struct Case
  {
    bool optimize, debugShaders, debugGraphics;
    const char* variant;
  };
  const Case cases[] = {{true, false, false, "spirv_optimized"},
                        {false, false, false, "spirv_debug"},
                        {true, true, false, "spirv_debug"},
                        {true, false, true, "spirv_optimized_with_debug_info"}};
  std::vector<std::string> expected;
  for (const Case& c : cases)
  {
    (*config).optimizeShaders = c.optimize;
    (*config).debugShaders = c.debugShaders;
    (*config).debugGraphics = c.debugGraphics;
    EXPECT_STREQ(ShaderProgram::getSpirvConfigName(), c.variant);
    ShaderProgram& program = newProgram();
    ASSERT_TRUE(program.create(device(), *m_frames, sources(), m_path.c_str())) << c.variant;
    const std::string disassembly = tool("spirv-dis", "", module(vk::ShaderStageFlagBits::eFragment)->words);
    const bool names = disassembly.find("OpName") != std::string::npos;
    EXPECT_EQ(names, !c.optimize || c.debugShaders || c.debugGraphics) << c.variant;
    if (c.debugShaders) {
      EXPECT_NE(disassembly.find("NonSemantic.Shader.DebugInfo"), std::string::npos);
    }
    expected.erase(std::remove(expected.begin(), expected.end(), c.variant), expected.end());
    expected.insert(expected.begin(), c.variant);
    EXPECT_EQ(keys(load(m_path).view().document("vulkan_glsl").document("stages").document("vertex")), expected);
  }

  // Each variant loads under its own preferences; a variant never compiled is reported.
  (*config).optimizeShaders = true;
  (*config).debugShaders = false;
  (*config).debugGraphics = false;
  ShaderProgram& cached = newProgram();
  EXPECT_TRUE(cached.create(device(), *m_frames, {}, m_path.c_str()));
  writeFile(m_path, {});
  ASSERT_TRUE(cached.create(device(), *m_frames, sources(), m_path.c_str()));
  (*config).optimizeShaders = false;
  EXPECT_FALSE(cached.create(device(), *m_frames, {}, m_path.c_str()));
  EXPECT_NE(errorOf(cached).find("Entry \"spirv_debug\" not found in shader cache\n"), std::string::npos);

  (*config).enableFileCache = false;
  EXPECT_FALSE(cached.create(device(), *m_frames, {}, m_path.c_str()));
  EXPECT_NE(errorOf(cached).find("No shader source provided and no shader cache found\n"), std::string::npos);
}

TEST_F(ShaderCacheTest, JsonCompanionBesideTheBinaryOnly)
{
  ScopedConfig config;
  (*config).debugFileCache = true;
  struct Case
  {
    std::string cache;
    std::string json;
  };
  const Case cases[] = {{m_folder.file("a.bin"), m_folder.file("a.json")},
                        {m_folder.file("binary_cache"), m_folder.file("binary_cache.json")}};
  for (const Case& c : cases)
  {
    ShaderProgram& program = newProgram();
    ASSERT_TRUE(program.create(device(), *m_frames, sources(), c.cache.c_str()));
    std::string why;
    BsonDocument document;
    EXPECT_TRUE(document.assign(readFile(c.cache), why)) << c.cache << ": " << why;
    const std::vector<uint8_t> json = readFile(c.json);
    EXPECT_NE(std::string(json.begin(), json.end()).find("\"vulkan_glsl\""), std::string::npos) << c.json;
  }
}

TEST_F(ShaderCacheTest, DamagedOrForeignFilesFallBackToCompiling)
{
  ShaderProgram& reference = newProgram();
  ASSERT_TRUE(reference.create(device(), *m_frames, sources(), m_path.c_str()));
  const std::vector<uint8_t> good = readFile(m_path);

  std::vector<uint8_t> garbage(777);
  for (size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = uint8_t(i * 131 + 7);
  std::vector<uint8_t> longer = good; // states more bytes than the file holds
  longer[0] = uint8_t(longer[0] + 64);
  std::vector<uint8_t> inner = good; // a nested length pointing past the end
  const uint8_t key[] = "vulkan_glsl";
  const auto at = std::search(inner.begin(), inner.end(), key, key + sizeof(key));
  ASSERT_NE(at, inner.end());
  const size_t nested = size_t(at - inner.begin()) + sizeof(key);
  inner[nested + 2] = 0x7F;

  BsonBuilder notSpirvStage;
  notSpirvStage.appendBinary("spirv_optimized", "not spirv at all", 16);
  BsonBuilder notSpirvStages;
  notSpirvStages.appendDocument("vertex", notSpirvStage);
  BsonBuilder notSpirvEntry;
  notSpirvEntry.appendDocument("stages", notSpirvStages);
  BsonBuilder notSpirv;
  notSpirv.appendDocument("vulkan_glsl", notSpirvEntry);

  BsonBuilder wrongTypes;
  wrongTypes.appendString("vulkan_glsl", "a string");

  BsonBuilder unknownStageEntry;
  BsonBuilder unknownStages;
  unknownStages.appendDocument("hull", notSpirvStage);
  unknownStageEntry.appendDocument("stages", unknownStages);
  BsonBuilder unknownStage;
  unknownStage.appendDocument("vulkan_glsl", unknownStageEntry);

  struct Case
  {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* cacheError; // error text of a build without sources
  };
  const Case cases[] = {
    {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), "no shader cache found"},
    {"one byte", {0x42}, "no shader cache found"},
    {"empty", {}, "no shader cache found"},
    {"garbage", garbage, "no shader cache found"},
    {"stated length too long", longer, "no shader cache found"},
    {"nested length too long", inner, "no shader cache found"},
    {"not SPIR-V", notSpirv.bytes(), "Invalid SPIR-V in \"spirv_optimized\""},
    {"main entry of another type", wrongTypes.bytes(), "no shader cache found"},
    {"unknown stage", unknownStage.bytes(), "Unknown shader stage hull"},
  };
  for (const Case& c : cases)
  {
    writeFile(m_path, c.bytes);
    ShaderProgram& fromCache = newProgram();
    EXPECT_FALSE(fromCache.create(device(), *m_frames, {}, m_path.c_str())) << c.name;
    EXPECT_NE(errorOf(fromCache).find(c.cacheError), std::string::npos) << c.name << ": " << errorOf(fromCache);
    EXPECT_TRUE(fromCache.getShaderStages().empty()) << c.name;

    const size_t before = m_modules.size();
    ShaderProgram& program = newProgram();
    ASSERT_TRUE(program.create(device(), *m_frames, sources(), m_path.c_str())) << c.name;
    EXPECT_EQ(m_modules.size(), before + 2) << c.name;
    EXPECT_TRUE(sameResources(program, reference)) << c.name;
    EXPECT_EQ(readFile(m_path), good) << c.name; // rewritten whole
  }
}

TEST_F(ShaderCacheTest, ReplacesOnlyRegularFilesAndLeavesNoTemporaries)
{
  // A folder where the cache file should be: the program is built, the folder stays.
  ASSERT_EQ(mkdir(m_path.c_str(), 0700), 0);
  m_capture.clear();
  ShaderProgram& program = newProgram();
  EXPECT_TRUE(program.create(device(), *m_frames, sources(), m_path.c_str()));
  struct stat status;
  ASSERT_EQ(stat(m_path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_TRUE(m_capture.contains("is not a regular file"));
  rmdir(m_path.c_str());

  // A symbolic link is not followed nor replaced.
  const std::string target = m_folder.file("target");
  writeFile(target, {1, 2, 3});
  ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0);
  EXPECT_TRUE(program.create(device(), *m_frames, sources(), m_path.c_str()));
  ASSERT_EQ(lstat(m_path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(readFile(target), (std::vector<uint8_t>{1, 2, 3}));
  unlink(m_path.c_str());

  std::string listing;
  runCommand("ls -A '" + m_folder.path() + "'", listing);
  EXPECT_EQ(listing, "target\n");
}

// Run in two child processes by TwoProcessesLeaveOneValidEntry.
TEST_F(ShaderCacheTest, ChildBuildsRepeatedly)
{
  const char* path = std::getenv(childVariable);
  if (!path)
    GTEST_SKIP() << "run by TwoProcessesLeaveOneValidEntry";
  for (int i = 0; i < 10; ++i)
  {
    ShaderProgram& program = newProgram();
    ASSERT_TRUE(program.create(device(), *m_frames, sources(), path));
    ShaderProgram& cached = newProgram();
    // The file may be replaced between the two builds, never left partly written.
    EXPECT_TRUE(cached.create(device(), *m_frames, {}, path, digest())) << errorOf(cached);
  }
}

TEST_F(ShaderCacheTest, TwoProcessesLeaveOneValidEntry)
{
  if (std::getenv(childVariable))
    GTEST_SKIP();
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable)
    environment.emplace_back(*variable);
  environment.push_back(std::string(childVariable) + "=" + m_path);
  // Under the address sanitizer, the Vulkan driver's own leaks would fail the children at exit;
  // the same code is leak-checked in this process.
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(&variable[0]);
  envp.push_back(nullptr);
  std::string self(4096, '\0');
  self.resize(size_t(readlink("/proc/self/exe", &self[0], self.size())));
  std::string filter = "--gtest_filter=ShaderCacheTest.ChildBuildsRepeatedly";
  char* argv[] = {&self[0], &filter[0], nullptr};

  pid_t children[2];
  for (pid_t& child : children)
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (pid_t child : children)
  {
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
      if (std::chrono::steady_clock::now() > deadline)
      {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "child " << child << " timed out";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }

  ShaderProgram& cached = newProgram();
  EXPECT_TRUE(cached.create(device(), *m_frames, {}, m_path.c_str(), digest())) << errorOf(cached);
  EXPECT_EQ(keys(load(m_path).view().document("vulkan_glsl").document("stages")),
            (std::vector<std::string>{"vertex", "fragment"}));
  std::string listing;
  runCommand("ls -A '" + m_folder.path() + "'", listing);
  EXPECT_EQ(listing, "program.bin\n");
}
