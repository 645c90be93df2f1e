#pragma once
// Graphics pipelines shared by state: draws whose program, fixed-function state, vertex layout
// and attachment formats are the same use one pipeline. Holders keep a shared reference; the
// pipeline is destroyed when the last holder lets go (holders release through the frame
// manager, so never while a frame in flight uses it). The cache itself only watches.
//
// Render thread only; the last release may run on the frame manager's destruction thread.

#include <DazeriDodeda/GfxStateProperties.h>

#include <vulkan/vulkan.hpp>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace dazeridodeda
{
namespace vulkan
{

class ShaderProgram;

// A pipeline made for the cache; destroyed with its last reference.
class SharedPipeline
{
public:
  SharedPipeline(vk::Device device, vk::Pipeline pipeline) : m_device(device), m_pipeline(pipeline) {}
  ~SharedPipeline();
  SharedPipeline(const SharedPipeline&) = delete;
  SharedPipeline& operator=(const SharedPipeline&) = delete;
  vk::Pipeline get() const { return m_pipeline; }

private:
  vk::Device m_device;
  vk::Pipeline m_pipeline;
};

// Everything a graphics pipeline is built from, as comparable bytes, besides the program.
class PipelineStateKey
{
public:
  template <typename T> PipelineStateKey& add(const T& value)
  {
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");
    const size_t at = m_bytes.size();
    m_bytes.resize(at + sizeof(T));
    std::memcpy(&m_bytes[at], &value, sizeof(T));
    return *this;
  }
  // The fixed-function fields a pipeline bakes in, one by one (no padding bytes).
  PipelineStateKey& addGfxState(const GfxStateProperties& state);
  void clear() { m_bytes.clear(); }
  const std::string& bytes() const { return m_bytes; }

private:
  std::string m_bytes;
};

class PipelineStateCache
{
public:
  using Build = std::function<vk::Pipeline()>;

  // The pipeline of this program and state: the live one made before, or a new one from
  // 'build' (a null result is not kept). 'created' tells whether 'build' ran.
  std::shared_ptr<SharedPipeline> acquire(vk::Device device, const std::shared_ptr<ShaderProgram>& program,
                                          const PipelineStateKey& key, const Build& build, bool* created = nullptr);
  // Live pipelines (entries whose pipeline is gone are dropped first).
  size_t size();
  // Number of pipelines 'build' made so far.
  size_t builds() const { return m_builds; }

private:
  using ProgramRef = std::weak_ptr<ShaderProgram>;
  struct ProgramLess
  {
    bool operator()(const ProgramRef& a, const ProgramRef& b) const { return a.owner_before(b); }
  };
  void purge();

  // The weak program references keep their control blocks, so a new program never matches an
  // entry of a released one.
  std::map<ProgramRef, std::map<std::string, std::weak_ptr<SharedPipeline>>, ProgramLess> m_entries;
  size_t m_builds = 0;
};

} // namespace vulkan
} // namespace dazeridodeda
