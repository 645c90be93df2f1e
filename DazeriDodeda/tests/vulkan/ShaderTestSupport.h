#pragma once
// Fixture for the shader tests: a device on lavapipe under the validation layer, a frame
// manager, glslang set up for the process, and every SPIR-V module a program hands to Vulkan
// checked by SPIRV-Tools' validator (the spirv-val command) and kept for the test to inspect.

#include "VulkanTestSupport.h"

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/ShaderObject.h"
#include "renderer/vulkan/ShaderProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace dazeridodeda
{
namespace test
{

// A folder under /tmp removed with its files at the end of the scope.
class TempFolder
{
public:
  TempFolder()
  {
    char pattern[] = "/tmp/qln_vk_shaders_XXXXXX";
    m_path = mkdtemp(pattern);
  }
  ~TempFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  const std::string& path() const { return m_path; }

private:
  std::string m_path;
};

inline std::vector<uint8_t> readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Output of a command (stdout and stderr) and its exit status.
inline int runCommand(const std::string& command, std::string& output)
{
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    output.append(buffer, n);
  return pclose(pipe);
}

struct Module
{
  vk::ShaderStageFlagBits stage;
  std::vector<uint32_t> words;

  bool operator==(const Module& other) const { return stage == other.stage && words == other.words; }
};

class ShaderTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    vulkan::initializeShaderCompiler();
    s_descriptor = new vulkan::ContextDescriptor(true);
  }
  static void TearDownTestSuite()
  {
    delete s_descriptor;
    s_descriptor = nullptr;
    vulkan::finalizeShaderCompiler();
  }
  void SetUp() override
  {
    m_frames = std::make_unique<vulkan::FrameManager>(*s_descriptor);
    m_frames->beginResources();
    vulkan::ShaderProgram::setModuleObserver([this](vk::ShaderStageFlagBits stage, const uint32_t* code, size_t size) {
      m_modules.push_back({stage, std::vector<uint32_t>(code, code + size / 4)});
      std::string output;
      EXPECT_TRUE(validate(m_modules.back().words, output)) << vk::to_string(stage) << ": " << output;
    });
  }
  void TearDown() override
  {
    for (auto& program : m_programs)
      program->destroy(device(), *m_frames);
    vulkan::ShaderProgram::setModuleObserver(nullptr);
    m_frames->finish(device(), false);
    m_frames->finishFlush(device());
    m_frames->destroy(device());
    m_frames.reset();
    EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>());
  }

  static vk::Device device() { return s_descriptor->getDevice(); }

  // spirv-val on a module, for Vulkan 1.3.
  bool validate(const std::vector<uint32_t>& words, std::string& output) const
  {
    const std::string path = m_scratch.file("module.spv");
    writeFile(path, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(words.data()),
                                         reinterpret_cast<const uint8_t*>(words.data() + words.size())));
    return runCommand("spirv-val --target-env vulkan1.3 '" + path + "'", output) == 0;
  }

  // Runs a command of SPIRV-Tools or SPIRV-Cross on a module; its output.
  std::string tool(const std::string& program, const std::string& options, const std::vector<uint32_t>& words) const
  {
    const std::string path = m_scratch.file("tool.spv");
    writeFile(path, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(words.data()),
                                         reinterpret_cast<const uint8_t*>(words.data() + words.size())));
    std::string output;
    EXPECT_EQ(runCommand(program + " '" + path + "' " + options, output), 0) << program << ": " << output;
    return output;
  }

  std::unique_ptr<vulkan::ShaderObject> shader(SbEnums::ShaderType type, const std::string& source)
  {
    auto object = std::make_unique<vulkan::ShaderObject>();
    ShaderObjectProperties properties;
    properties.type = type;
    properties.sourceCode = source;
    std::string log;
    const bool parsed = object->create(properties);
    object->getErrorMessage(log);
    EXPECT_TRUE(parsed) << log;
    return object;
  }

  // A program destroyed at the end of the test, whatever the test's outcome.
  vulkan::ShaderProgram& newProgram()
  {
    m_programs.push_back(std::make_unique<vulkan::ShaderProgram>());
    return *m_programs.back();
  }

  const Module* module(vk::ShaderStageFlagBits stage) const
  {
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it)
    {
      if (it->stage == stage)
        return &*it;
    }
    return nullptr;
  }

  static vulkan::ContextDescriptor* s_descriptor;
  std::unique_ptr<vulkan::FrameManager> m_frames;
  LevelCapture m_capture;
  TempFolder m_scratch;
  std::vector<Module> m_modules;
  std::vector<std::unique_ptr<vulkan::ShaderProgram>> m_programs;
};

inline vulkan::ContextDescriptor* ShaderTest::s_descriptor = nullptr;

} // namespace test
} // namespace dazeridodeda
