#pragma once
// A linked shader program of the Vulkan back end: one shader module per stage, the reflected
// resources with their bindings, locations and block offsets, the push-descriptor set layout
// and pipeline layout built from them, and an error text.
//
// A program is compiled from parsed shader objects (linked with glslang, SPIR-V generated and
// optionally optimised with SPIRV-Tools), or rebuilt without compiling from a BSON cache file
// that holds, per stage, one SPIR-V module for each compiler variant. Each cache entry carries a
// digest of the sources and compiler versions it was built from: given the digest, a build from
// the cache refuses an entry of other sources, and a build from sources drops variants compiled
// from other sources. A cache file that is not a valid document is ignored.

#include "renderer/vulkan/ShaderObject.h"

#include <Quillon/SbString.h>

#include <vulkan/vulkan.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glslang
{
class TProgram;
}

namespace dazeridodeda
{
namespace vulkan
{

class BsonBuilder;
class BsonDocument;
class BsonView;
class FrameManager;

vk::ShaderStageFlagBits translateShaderStage(EShLanguage stage);
vk::ShaderStageFlags translate(EShLanguageMask stages);

// Names used in the cache file; empty, 0, NUM_RESOURCE_TYPES or eUndefined for unknown values.
const char* shaderStageName(vk::ShaderStageFlagBits stage);
vk::ShaderStageFlagBits shaderStageFromName(const char* name);
// Names of the stages set in 'stages', in the order of the stage name table.
std::vector<std::string> shaderStageNames(vk::ShaderStageFlags stages);
const char* formatName(vk::Format format);
vk::Format formatFromName(const char* name);

// Turns the tessellation vertex order (VertexOrderCw and VertexOrderCcw execution modes) of a
// SPIR-V module around: shaders are written for OpenGL's lower-left tessellation domain origin,
// Vulkan's is upper-left. Returns how many execution modes were changed.
size_t invertTessellationVertexOrder(std::vector<uint32_t>& words);

class ShaderProgram
{
public:
  enum ResourceType : uint32_t
  {
    DEFAULT_UNIFORM = 0,
    UNIFORM_BLOCK,
    VERTEX_INPUT,
    FRAGMENT_OUTPUT,
    BUFFER_VARIABLE,
    BUFFER_BLOCK,
    ATOMIC_COUNTER,
    SAMPLER,
    IMAGE,
    ACCELERATION_STRUCTURE,
    NUM_RESOURCE_TYPES
  };

  struct ResourceInfos
  {
    std::string name;
    int32_t binding = -1;
    uint32_t location = 4095;
    int32_t offset = -1;
    int32_t size = 0;          // bytes of a block, array elements of a variable
    int32_t counterIndex = -1;
    vk::ShaderStageFlags stages;
    vk::Format format = vk::Format::eUndefined; // one column or vector of the value
    uint32_t stride = 0;       // bytes of a whole tightly packed value
  };

  struct PreferencesConfig
  {
    bool enableFileCache : 1;
    bool debugFileCache : 1;
    bool debugShaders : 1;
    bool optimizeShaders : 1;
    bool debugGraphics : 1;
  };

  // Sees every SPIR-V module a program hands to Vulkan (tools and tests).
  using ModuleObserver = std::function<void(vk::ShaderStageFlagBits, const uint32_t*, size_t)>;

  ShaderProgram();
  ~ShaderProgram();

  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles the shader objects, or, when there are none, rebuilds the program from the cache
  // file (an empty path: no file). With a non-empty 'expectedSourceDigest' a cache entry built
  // from other sources is refused.
  bool create(vk::Device device, FrameManager& frameManager, const std::vector<ShaderObject*>& shaderObjects,
              const SbString& cacheFilePath, const std::string& expectedSourceDigest = std::string());
  // Hands the Vulkan objects to the current frame's frame-finished callbacks.
  void destroy(vk::Device device, FrameManager& frameManager);

  void getErrorMessage(std::string& errorMessage) const { errorMessage = m_errorMessage; }
  const std::vector<vk::PipelineShaderStageCreateInfo>& getShaderStages() const { return m_shaderStages; }

  const std::vector<ResourceInfos>& getResourceInfos(ResourceType type) const { return m_resources[type]; }
  const ResourceInfos* getResourceInfo(const std::string& name) const;
  int getResourceBinding(const std::string& name) const;
  // Offset of a uniform in its block; -1 when unknown.
  int getUniformOffset(const std::string& name) const;
  size_t getDefaultUniformBlockSize() const { return m_defaultUniformBlockSize; }
  int32_t getDefaultUniformBlockBinding() const { return m_defaultUniformBlockBinding; }
  vk::DescriptorSetLayout getDescriptorSetLayout() const { return m_descriptorSetLayout; }
  // Builds the layouts when they are missing; null when they cannot be made.
  vk::PipelineLayout getPipelineLayout(vk::Device device);

  // One push-descriptor set layout and one pipeline layout for all the programs; the first
  // resource seen for a binding number wins. Errors are logged and leave the reference as it was.
  static void createLayout(vk::Device device, const std::vector<ShaderProgram*>& programs,
                           vk::DescriptorSetLayout& descriptorSetLayout, vk::PipelineLayout& pipelineLayout);
  // Destroys both layouts once the frames in flight are finished and nulls the references.
  static void releaseLayout(vk::Device device, FrameManager& frameManager, vk::DescriptorSetLayout& descriptorSetLayout,
                            vk::PipelineLayout& pipelineLayout);
  // The set-layout bindings createLayout makes for the programs.
  static std::vector<vk::DescriptorSetLayoutBinding> layoutBindings(const std::vector<ShaderProgram*>& programs);

  // Process-wide flags, read once from the preferences at the first call.
  static PreferencesConfig& getPreferencesConfig();
  // "spirv_debug", "spirv_optimized_with_debug_info" or "spirv_optimized", from the flags.
  static const char* getSpirvConfigName();
  static const char* getMainCacheEntryName() { return "vulkan_glsl"; }
  static const char* resourceTypeName(ResourceType type);
  static ResourceType resourceTypeFromName(const char* name);
  // Digest of the stages and sources (in stage order) and of the compiler versions.
  static std::string sourceDigest(std::vector<ShaderObjectProperties> sources);
  static void setModuleObserver(ModuleObserver observer);

private:
  bool compile(vk::Device device, const std::vector<ShaderObject*>& shaderObjects, const SbString& cacheFilePath,
               const BsonDocument& fileData, const BsonView& entry);
  bool createFromCache(vk::Device device, const BsonView& entry, const std::string& expectedSourceDigest);
  bool addShaderStage(vk::Device device, vk::ShaderStageFlagBits stage, const uint32_t* spirvCode, size_t codeSize);
  void optimize(std::vector<uint32_t>& words);

  void updateResourceMap(const glslang::TProgram& program);
  void updateResourceMap(const BsonView& entry);
  void addResource(ResourceType type, ResourceInfos&& infos);
  void updateDescriptorSetLayout(vk::Device device);

  static void getFileCacheData(const SbString& cacheFilePath, BsonDocument& bsonData);
  static void addStageToCache(const BsonView& curCacheData, BsonBuilder& bsonStagesData, vk::ShaderStageFlagBits stage,
                              const uint32_t* spirvCode, size_t codeSize);
  void writeToFileCache(const SbString& cacheFilePath, const BsonView& curFileCacheData, const BsonBuilder& bsonStages,
                        const std::string& digest) const;

  std::vector<vk::PipelineShaderStageCreateInfo> m_shaderStages;
  std::array<std::vector<ResourceInfos>, NUM_RESOURCE_TYPES> m_resources;
  std::unordered_map<std::string, ResourceInfos> m_resourceInfoMap;
  std::string m_errorMessage;
  int32_t m_defaultUniformBlockBinding = -1;
  size_t m_defaultUniformBlockSize = 0;
  vk::DescriptorSetLayout m_descriptorSetLayout;
  vk::PipelineLayout m_pipelineLayout;
};

} // namespace vulkan
} // namespace dazeridodeda
