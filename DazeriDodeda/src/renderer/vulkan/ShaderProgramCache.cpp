// The shader program cache file: one BSON document per file, read whole and validated before
// use, written to a temporary file that is then renamed over the cache file.

#include "renderer/vulkan/ShaderProgram.h"

#include "renderer/vulkan/BsonDocument.h"
#include "utils/Logger.h"

#include <Quillon/SbFileHelper.h>

#include <glslang/build_info.h>
#include <spirv-tools/libspirv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

constexpr uint32_t spvMagic = 0x07230203;
constexpr size_t spvMinimumBytes = 20; // the header
constexpr int64_t maximumCacheFileSize = int64_t(256) << 20;
// Changes whenever the compiler settings of ShaderObject and ShaderProgram change.
constexpr const char* compilerSettings = "glsl460-vulkan1.3-spirv1.6-relaxed-automap-tesinv";

// Two FNV-1a lanes over length-prefixed fields, 128 bits in hexadecimal.
class Digest
{
public:
  void add(const std::string& field)
  {
    const uint64_t length = field.size();
    addBytes(&length, sizeof(length));
    addBytes(field.data(), field.size());
  }
  std::string hex() const
  {
    char text[33];
    std::snprintf(text, sizeof(text), "%016llx%016llx", static_cast<unsigned long long>(m_lanes[0]),
                  static_cast<unsigned long long>(m_lanes[1]));
    return text;
  }

private:
  void addBytes(const void* data, size_t size)
  {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
    {
      m_lanes[0] = (m_lanes[0] ^ bytes[i]) * 0x100000001b3ull;
      m_lanes[1] = (m_lanes[1] ^ uint8_t(bytes[i] + 0x5b)) * 0x100000001b3ull;
    }
  }
  uint64_t m_lanes[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
};

// Writes 'bytes' to a temporary file beside 'path' and renames it over 'path'; the rename is
// refused when 'path' is something other than a regular file.
bool writeFileAtomically(const std::string& path, const void* data, size_t size)
{
  struct stat status;
  if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
  {
    Logger::error("Vulkan Shader Program cache file {} is not a regular file; it is not replaced", path);
    return false;
  }
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(&temporary[0]);
  if (fd < 0)
  {
    Logger::error("Failed to write Vulkan Shader Program cache file {}: {}", path, std::strerror(errno));
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t written = 0;
  while (written < size)
  {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    written += static_cast<size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (written != size || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
  {
    Logger::error("Failed to write Vulkan Shader Program cache file {}: {}", path, std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// "x.bin" gives "x.json"; a path without that extension gets ".json" appended, so the JSON
// rendering never lands on the binary file or in another folder.
std::string jsonCompanionPath(const std::string& path)
{
  const std::string extension = ".bin";
  if (path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
    return path.substr(0, path.size() - extension.size()) + ".json";
  return path + ".json";
}

bool isSpirv(const uint8_t* data, uint32_t length)
{
  if (length < spvMinimumBytes || length % 4 != 0)
    return false;
  uint32_t magic;
  std::memcpy(&magic, data, 4);
  return magic == spvMagic;
}

} // namespace

std::string ShaderProgram::sourceDigest(std::vector<ShaderObjectProperties> sources)
{
  std::stable_sort(sources.begin(), sources.end(), [](const ShaderObjectProperties& a, const ShaderObjectProperties& b) {
    return translateShaderStage(a.type) < translateShaderStage(b.type);
  });
  Digest digest;
  digest.add(compilerSettings);
  digest.add(std::to_string(GLSLANG_VERSION_MAJOR) + "." + std::to_string(GLSLANG_VERSION_MINOR) + "." +
             std::to_string(GLSLANG_VERSION_PATCH) + GLSLANG_VERSION_FLAVOR);
  digest.add(spvSoftwareVersionString());
  for (const ShaderObjectProperties& source : sources)
  {
    digest.add(std::to_string(static_cast<int>(source.type)));
    digest.add(source.sourceCode);
  }
  return digest.hex();
}

void ShaderProgram::getFileCacheData(const SbString& cacheFilePath, BsonDocument& bsonData)
{
  if (!getPreferencesConfig().enableFileCache || cacheFilePath.isEmpty() ||
      !SbFileHelper::isAccessible(cacheFilePath, SbFileHelper::READ))
    return;
  const std::string& path = cacheFilePath.toStdString();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    Logger::error("Failed to open Vulkan Shader Program cache file: {}", path);
    return;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maximumCacheFileSize)
  {
    Logger::warn("Vulkan Shader Program cache file {} is not a regular file of at most {} bytes; ignored", path,
                 maximumCacheFileSize);
    ::close(fd);
    return;
  }
  if (status.st_size == 0)
  {
    Logger::debug("Vulkan Shader Program cache file {} is empty", path);
    ::close(fd);
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
  size_t read = 0;
  while (read < bytes.size())
  {
    const ssize_t n = ::read(fd, bytes.data() + read, bytes.size() - read);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    read += static_cast<size_t>(n);
  }
  ::close(fd);
  if (read < bytes.size())
  {
    Logger::debug("Vulkan Shader Program : could not read cache file {}", path);
    return;
  }
  std::string why;
  if (!bsonData.assign(std::move(bytes), why))
  {
    Logger::warn("Vulkan Shader Program cache file {} ignored: {}", path, why);
    return;
  }
  Logger::debug("Vulkan Shader Program cache found: {}", path);
}

bool ShaderProgram::createFromCache(vk::Device device, const BsonView& entry, const std::string& expectedSourceDigest)
{
  auto fail = [this](const std::string& message) {
    Logger::debug("Vulkan ShaderProgram creation from cache failed: {}", message);
    m_errorMessage += message + "\n";
    return false;
  };
  if (entry.empty())
  {
    const char* message = "No shader source provided and no shader cache found";
    Logger::debug("Vulkan ShaderProgram creation failed: {}", message);
    m_errorMessage += std::string(message) + "\n";
    return false;
  }
  if (!expectedSourceDigest.empty())
  {
    std::string stored;
    entry.find("sourceDigest", [&stored](const BsonElement& element) { element.string(stored); });
    if (stored != expectedSourceDigest)
    {
      Logger::warn("Vulkan ShaderProgram cache entry refused: built from other sources (digest \"{}\", expected \"{}\")",
                   stored, expectedSourceDigest);
      return fail("Shader cache entry was built from other sources");
    }
  }
  Logger::debug("Vulkan: Building ShaderProgram from cache");
  const char* variant = getSpirvConfigName();

  std::string message;
  bool made = true;
  entry.document("stages").forEach([&](const BsonElement& stageElement) {
    if (!message.empty() || !made)
      return;
    const vk::ShaderStageFlagBits stage = shaderStageFromName(stageElement.key());
    if (stage == vk::ShaderStageFlagBits{})
    {
      message = fmt::format("Unknown shader stage {}", stageElement.key());
      return;
    }
    const BsonView variants = stageElement.document();
    const bool found = variants.find(variant, [&](const BsonElement& code) {
      const uint8_t* data = nullptr;
      uint32_t length = 0;
      if (!code.binary(data, length))
        message = fmt::format("No binary data found in \"{}\"", variant);
      else if (!isSpirv(data, length))
        message = fmt::format("Invalid SPIR-V in \"{}\"", variant);
      else
      {
        // The bytes inside the document need not be aligned for 32-bit words.
        std::vector<uint32_t> words(length / 4);
        std::memcpy(words.data(), data, length);
        made = addShaderStage(device, stage, words.data(), length);
      }
    });
    if (!found)
      message = fmt::format("Entry \"{}\" not found in shader cache", variant);
  });
  if (!message.empty())
    return fail(message);
  if (!made)
    return false;
  updateResourceMap(entry);
  return true;
}

void ShaderProgram::updateResourceMap(const BsonView& entry)
{
  entry.document("resources").forEach([this](const BsonElement& kindElement) {
    const ResourceType kind = resourceTypeFromName(kindElement.key());
    if (kind == NUM_RESOURCE_TYPES)
      return;
    kindElement.document().forEach([this, kind](const BsonElement& resourceElement) {
      const BsonView fields = resourceElement.document();
      ResourceInfos infos;
      infos.name = resourceElement.key();
      fields.find("stages", [&infos](const BsonElement& stages) {
        stages.document(true).forEach([&infos](const BsonElement& name) {
          std::string text;
          if (name.string(text))
            infos.stages |= shaderStageFromName(text.c_str());
        });
      });
      fields.find("format", [&infos](const BsonElement& format) {
        std::string text;
        if (format.string(text))
          infos.format = formatFromName(text.c_str());
      });
      auto readInt = [&fields](const char* key, auto& field) {
        fields.find(key, [&field](const BsonElement& element) {
          int32_t value;
          if (element.int32(value))
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        });
      };
      readInt("binding", infos.binding);
      readInt("location", infos.location);
      readInt("offset", infos.offset);
      readInt("size", infos.size);
      readInt("stride", infos.stride);
      readInt("counterIndex", infos.counterIndex);
      addResource(kind, std::move(infos));
    });
  });
}

void ShaderProgram::addStageToCache(const BsonView& curCacheData, BsonBuilder& bsonStagesData,
                                    vk::ShaderStageFlagBits stage, const uint32_t* spirvCode, size_t codeSize)
{
  BsonBuilder stageDocument;
  stageDocument.appendBinary(getSpirvConfigName(), spirvCode, static_cast<uint32_t>(codeSize));
  const char* name = shaderStageName(stage);
  curCacheData.document("stages").document(name).forEach([&stageDocument](const BsonElement& variant) {
    if (!stageDocument.hasKey(variant.key()))
      stageDocument.appendElement(variant);
  });
  bsonStagesData.appendDocument(name, stageDocument);
}

void ShaderProgram::writeToFileCache(const SbString& cacheFilePath, const BsonView& curFileCacheData,
                                     const BsonBuilder& bsonStages, const std::string& digest) const
{
  BsonBuilder resources;
  for (uint32_t kind = 0; kind < NUM_RESOURCE_TYPES; ++kind)
  {
    if (m_resources[kind].empty())
      continue;
    BsonBuilder list;
    for (const ResourceInfos& infos : m_resources[kind])
    {
      BsonBuilder fields;
      fields.appendStringArray("stages", shaderStageNames(infos.stages));
      if (infos.format != vk::Format::eUndefined)
        fields.appendString("format", formatName(infos.format));
      if (infos.binding >= 0)
        fields.appendInt32("binding", infos.binding);
      if (infos.location <= 2047)
        fields.appendInt32("location", static_cast<int32_t>(infos.location));
      if (infos.offset >= 0)
        fields.appendInt32("offset", infos.offset);
      if (infos.size > 0)
        fields.appendInt32("size", infos.size);
      if (infos.stride != 0)
        fields.appendInt32("stride", static_cast<int32_t>(infos.stride));
      if (infos.counterIndex >= 0)
        fields.appendInt32("counterIndex", infos.counterIndex);
      list.appendDocument(infos.name.c_str(), fields);
    }
    resources.appendDocument(resourceTypeName(static_cast<ResourceType>(kind)), list);
  }

  BsonBuilder entry;
  entry.appendDocument("stages", bsonStages);
  entry.appendDocument("resources", resources);
  entry.appendString("sourceDigest", digest);

  BsonBuilder file;
  file.appendDocument(getMainCacheEntryName(), entry);
  curFileCacheData.forEach([&file](const BsonElement& element) {
    if (std::strcmp(element.key(), getMainCacheEntryName()) != 0)
      file.appendElement(element);
  });

  const std::string& path = cacheFilePath.toStdString();
  const BsonView bytes = file.view();
  writeFileAtomically(path, bytes.data(), bytes.length());
  if (getPreferencesConfig().debugFileCache)
  {
    const std::string json = file.json();
    writeFileAtomically(jsonCompanionPath(path), json.data(), json.size());
  }
}

} // namespace vulkan
} // namespace dazeridodeda
