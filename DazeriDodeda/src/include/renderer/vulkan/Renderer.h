#pragma once
// The renderer of the Vulkan back end: it owns every Vulkan-side resource of one render-engine
// context (through the resource pool), executes the context's recorded commands into the frames
// of its frame manager, records them into dynamic-rendering passes, and hands finished frames
// to the caller's OpenGL framebuffer and to the graphical test facility.
//
// Threads: construction on the thread that initialises the context; startup, begin, execute,
// finish and shutdown on the render thread (or the caller's, single-threaded), where finish also
// moves the frame manager to the next frame in flight; finishFlush (a wait for the flushed
// frame) on the submitting thread; present and reverse present on the thread that owns the
// caller's OpenGL context. Every path that records into or submits the frame manager's command
// buffers holds the renderer's mutex, so no two threads use the command pool or the one-time
// command buffer at once.

#include "renderer/RendererBase.h"
#include "renderer/vulkan/DrawProperties.h"
#include "renderer/vulkan/PipelineStateCache.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "renderer/vulkan/ResourcePool.h"
#include "utils/Logger.h"

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/TextureFormat.h>

#include <vulkan/vulkan.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace dazeridodeda
{

class FramebufferParameterVkEventArg;

namespace vulkan
{

class ContextDescriptor;
class GraphicsQueue;
class RenderDocAPI;
struct TraceDraw;

// The dynamic-rendering pass of the current command buffer.
enum class RenderingState : int
{
  RENDERING = 0,   // a pass is open
  INTERRUPTED = 1, // a pass was ended for transfer work and can be begun again unchanged
  FINISHED = 2     // no pass
};

// Rounds 'value' up to a multiple of the power of two 'alignment'.
inline uint32_t align_up(uint32_t value, uint32_t alignment)
{
  return (value + alignment - 1) & ~(alignment - 1);
}

class Renderer : public RendererBase
{
public:
  // A default framebuffer texture and the description last handed to the present objects.
  struct TextureInfos
  {
    TextureHandle handle{0};
    uint32_t width = 0;
    uint32_t height = 0;
    TextureFormat format = TEX_FORMAT_NONE;
  };

  // The pass being recorded: its rendering information (the attachment records are the render
  // target's own), the pipeline last bound, and the render target whose changes invalidate it.
  class CommandState
  {
  public:
    CommandState() = default;
    ~CommandState() { postRender(); }
    CommandState(const CommandState&) = delete;
    CommandState& operator=(const CommandState&) = delete;

    // Transitions the attachments of 'renderTarget' to their attachment layouts and follows
    // the target's rendering-information updates.
    void preRender(vk::CommandBuffer commandBuffer, RenderTarget& renderTarget, vk::Device device,
                   FrameManager& frameManager);
    // Stops following the render target.
    void postRender();
    bool isValid() const { return m_isValid; }
    RenderTarget* renderTarget() const { return m_renderTarget; }

    vk::RenderingInfo renderingInfo;
    vk::Pipeline pipeline;

  private:
    RenderTarget* m_renderTarget = nullptr;
    utils::Callback* m_renderingInfosUpdated = nullptr;
    utils::Callback::Id m_renderingInfosUpdatedCBId = 0;
    bool m_isValid = false;
  };

  // Scratch containers of the render, compute and trace-rays commands, emptied (storage kept)
  // at the start of each command.
  struct CommandRenderCache
  {
    CommandRenderCache();
    void clearAll();

    std::vector<ShaderParameter*> shaderParameters;
    std::vector<ShaderBuffer*> shaderBuffers;
    std::vector<TextureImage*> textureImages;
    std::vector<Sampler*> samplers;
    std::vector<DrawProperties*> drawProperties;
    std::vector<vk::VertexInputBindingDescription> bindingDescriptions;
    std::vector<vk::VertexInputAttributeDescription> attributeDescriptions;
    std::vector<vk::VertexInputBindingDivisorDescriptionEXT> bindingDivisorDescriptions;
    std::unordered_map<std::string, const VertexBufferProperties*> vertexBufferMap;
    std::unordered_map<std::string, const VertexOverallProperty*> overallPropsMap;
    std::unordered_map<std::string, uint32_t> attributesBindingMap;
    std::unordered_map<std::string, int32_t> paramTextureIndices;
    std::vector<vk::Buffer> vertexBuffers;
    std::vector<vk::DeviceSize> vertexBufferOffsets;
    std::vector<vk::Format> colorFormats;
    std::vector<vk::WriteDescriptorSet> descriptorWrites;
    std::vector<vk::DescriptorBufferInfo> bufferInfos;
    std::vector<vk::DescriptorImageInfo> imageInfos;
    std::vector<IndexBuffer*> indexBuffers;
  };

  // Colour attachments a clear or a draw can address (the clear-colour and blend arrays).
  static constexpr size_t s_maxClearedColorAttachments = 8;

  Renderer(const ContextDescriptor& descriptor, bool debug);
  ~Renderer() override;

  // Present (caller's OpenGL thread).
  bool supportsPresentFrame() const override { return true; }
  PresentFrame* getPresentFrame() const override;
  ReversePresentFrame* getReversePresentFrame() const override;
  FramebufferParameterEventArg* getFramebufferParameters() const override;
  void presentFrameSync() override;
  void reversePresentFrameSync() override;
  void setDefaultColorRenderTexture(TextureHandle handle) override;
  void setDefaultDepthStencilRenderTexture(TextureHandle handle) override;
  void qlnTestWriteFrame(uint64_t frameNumber) override;

  // Executions: the base's, followed by the submission of work that no finished frame took.
  void execute() override;
  void executeResourceCommands() override;

  void* getMappedBuffer(const BufferHandle& handle) override;
  void getTextureData(const TextureHandle& handle, void* data, size_t texSize) override;

  void begin() override;
  void finish() override;
  void startup() override;
  void shutdown() override;
  void finishFrame() override;
  void finishFlush() override;

  using RendererBase::execute;
#define DAZERIDODEDA_VK_DECLARE_EXECUTE(Class) void execute(Class& command) override;
#define DAZERIDODEDA_VK_INHERIT_EXECUTE(Class)
  DAZERIDODEDA_COMMANDS_BEFORE_SHADER_PARAMETERS(DAZERIDODEDA_VK_DECLARE_EXECUTE)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_VK_DECLARE_EXECUTE, CommandCreateShaderParameter)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_VK_DECLARE_EXECUTE, CommandUpdateShaderParameter)
  DAZERIDODEDA_COMMANDS_AFTER_SHADER_PARAMETERS(DAZERIDODEDA_VK_DECLARE_EXECUTE, DAZERIDODEDA_VK_INHERIT_EXECUTE)
#undef DAZERIDODEDA_VK_DECLARE_EXECUTE
#undef DAZERIDODEDA_VK_INHERIT_EXECUTE

  DrawHandle allocateDrawHandle() override { return m_resources.allocateHandle<concept::DrawConcept>(); }
  DrawPropertiesHandle allocateDrawPropertiesHandle() override
  {
    return m_resources.allocateHandle<concept::DrawPropertiesConcept>();
  }
  ComputeHandle allocateComputeHandle() override { return m_resources.allocateHandle<concept::ComputeConcept>(); }
  RayTracingHandle allocateRayTracingHandle() override
  {
    return m_resources.allocateHandle<concept::RayTracingConcept>();
  }
  BufferHandle allocateBufferHandle() override { return m_resources.allocateHandle<concept::BufferConcept>(); }
  VertexBufferHandle allocateVertexBufferHandle() override
  {
    return m_resources.allocateHandle<concept::VertexBufferConcept>();
  }
  IndexBufferHandle allocateIndexBufferHandle() override
  {
    return m_resources.allocateHandle<concept::IndexBufferConcept>();
  }
  ShaderBufferHandle allocateShaderBufferHandle() override
  {
    return m_resources.allocateHandle<concept::ShaderBufferConcept>();
  }
  TextureImageHandle allocateTextureImageHandle() override
  {
    return m_resources.allocateHandle<concept::TextureImageConcept>();
  }
  SamplerHandle allocateSamplerHandle() override { return m_resources.allocateHandle<concept::SamplerConcept>(); }
  TextureHandle allocateTextureHandle() override { return m_resources.allocateHandle<concept::TextureConcept>(); }
  RenderTargetHandle allocateRenderTargetHandle() override
  {
    return m_resources.allocateHandle<concept::RenderTargetConcept>();
  }
  ViewportHandle allocateViewportHandle() override { return m_resources.allocateHandle<concept::ViewportConcept>(); }
  ShaderObjectHandle allocateShaderObjectHandle() override
  {
    return m_resources.allocateHandle<concept::ShaderObjectConcept>();
  }
  ShaderProgramHandle allocateShaderProgramHandle() override
  {
    return m_resources.allocateHandle<concept::ShaderProgramConcept>();
  }
  ShaderParameterHandle allocateShaderParameterHandle() override
  {
    return m_resources.allocateHandle<concept::ShaderParameterConcept>();
  }
  QueryHandle allocateQueryHandle() override { return m_resources.allocateHandle<concept::QueryConcept>(); }

  // Passes (render thread).
  bool beginRendering(RenderTargetHandle handle, vk::Rect2D rect);
  void endRendering();
  void interruptRendering();
  void resumeRendering();
  // Before transfer work on a texture: ends the pass when the texture is one of its attachments
  // (a resumed pass would find it in another layout), else suspends it.
  void leavePassFor(const Texture* texture);

  // False, logged, for a target with more colour attachments than clears and draws address.
  bool withinColorLimit(const RenderTarget& target, RenderTargetHandle handle) const;

  bool hasExtension(const std::string& name) const { return m_extensions.count(name) != 0; }

  // Draws (render thread): the default uniform block of a program filled from parameters and
  // uploaded into 'buffer'; the index lists of draw properties rewritten for a fill mode.
  void updateDefaultUniformBlockBuffer(Buffer& buffer, const ShaderProgram& program,
                                       const std::vector<ShaderParameter*>& parameters);
  void convertIndexBuffers(DrawProperties& drawProperties, FillMode fillMode);
  PipelineStateCache& getPipelineStateCache() { return m_pipelineStates; }
  const MultiDrawLimits& getMultiDrawLimits() const { return m_multiDrawLimits; }
  void setMultiDrawLimits(const MultiDrawLimits& limits) { m_multiDrawLimits = limits; }

  // For tests and tools.
  ResourcePool& getResources() { return m_resources; }
  FrameManager& getFrameManager() { return m_frameManager; }
  const MemoryAllocator& getMemoryAllocator() const { return m_memoryAllocator; }
  vk::Device getDevice() const { return m_device; }
  RenderingState getRenderingState() const { return m_renderingState; }
  const CommandState& getCommandState() const { return *m_commandState; }
  bool usesExternalMemory() const { return m_canUseExternalMemory; }
  bool hasRenderDoc() const { return static_cast<bool>(m_renderDocAPI); }
  uint64_t getFrameNumber() const { return m_frameNumber; }
  vk::PipelineCache getPipelineCache() const { return m_pipelineCache; }
  const vk::PhysicalDeviceRayTracingPipelinePropertiesKHR& getRayTracingProperties() const { return m_rtProperties; }
  bool canDoRayTracing() const { return m_canDoRayTracing; }

private:
  // Present helpers (callers hold m_mutex).
  void setupPresent(TargetBuffer target);
  void setupReversePresent(TargetBuffer target);
  void reversePresentFrame(TargetBuffer target);
  // Whether the default texture of 'target' changed size or format since it was last
  // described; updates the entry when it did.
  bool refreshDefaultTextureInfos(TargetBuffer target, Texture*& texture);
  void describeInterop(TargetBuffer target, Texture& texture);
  // Whole texture read into host memory, waiting for the copy.
  std::vector<uint8_t> readTextureSync(Texture& texture);

  // Closes the pass, submits the current frame's command buffers, moves to the next frame in
  // flight and opens its resources command buffer.
  void submitFrame();
  // Waits for the fence of the frame submitFrame() submitted last.
  void waitForSubmittedFrame();
  // Submits and waits for what was recorded since the current frame's command buffers were
  // opened, when no finished frame will take it.
  void submitPendingWork();
  // A resource command recorded GPU work.
  void noteRecordedWork() { m_pendingWork = true; }

  // The destroy commands: when the handle is in use, 'destroy' is called with its object (when
  // it has one), the handle is released and the command's handle made invalid; an invalid,
  // foreign or already released handle is logged as "Trying to destroy an invalid <what>." and
  // ignored.
  template <typename C, typename Destroy> void destroyObject(Handle<C>& handle, const char* what, Destroy destroy);
  template <typename C> void destroyObject(Handle<C>& handle, const char* what)
  {
    destroyObject(handle, what, [](auto*) {});
  }
  // The object of a handle; null, logged as "Trying to <action> an invalid <what>.", for an
  // invalid handle or one without an object.
  template <typename C> auto find(const Handle<C>& handle, const char* action, const char* what);
  // The draw's pipeline for its state and 'target', from the pipeline state cache.
  void buildPipeline(Draw& draw, const std::shared_ptr<ShaderProgram>& program, RenderTarget& target);
  void resolveVertexBuffers(Draw& draw, DrawProperties& drawProperties);
  // True, logged, when the device offers no ray tracing: the ray-tracing commands do nothing.
  bool refuseRayTracing(const char* command);
  // The geometry, program and view parameters of a draw of a traced scene; false when the
  // draw cannot be resolved. The dispatch size of a trace from its viewport.
  bool resolveTraceDraw(uint32_t drawIndex, TraceDraw& draw);
  vk::Extent2D traceExtent(ViewportHandle viewport);
  // The textures of a render target's entries, paired by position with the entries kept;
  // entries naming no texture are left out (and logged).
  void gatherAttachments(const RenderTargetProperties& properties, RenderTargetProperties& kept,
                         std::vector<Texture*>& textures);
  // Views: made, re-pointed and destroyed with the counted reference to their buffer.
  template <typename View, typename C, typename Properties>
  void setView(const Handle<C>& handle, const Properties& properties,
               std::unordered_map<Handle_t, std::shared_ptr<Buffer>>& references, bool create, const char* what);
  template <typename View, typename C>
  void destroyView(Handle<C>& handle, std::unordered_map<Handle_t, std::shared_ptr<Buffer>>& references,
                   const char* what);

  std::unique_ptr<RenderDocAPI> m_renderDocAPI;
  ResourcePool m_resources;
  std::unique_ptr<FramebufferParameterVkEventArg> m_renderedFramebufferParameter;
  std::unique_ptr<PresentFrame> m_presentFrame;
  std::unique_ptr<ReversePresentFrame> m_reversePresentFrame;
  vk::Instance m_instance;
  vk::PhysicalDevice m_physicalDevice;
  vk::Device m_device;
  std::set<std::string> m_extensions;
  vk::PhysicalDeviceProperties2 m_vkProps2;
  vk::PhysicalDeviceRayTracingPipelinePropertiesKHR m_rtProperties;
  vk::PhysicalDeviceAccelerationStructurePropertiesKHR m_asProperties;
  bool m_canDoRayTracing = false;
  FrameManager m_frameManager;
  vk::PipelineCache m_pipelineCache;
  bool m_canDoMultiDraw = false;
  MultiDrawLimits m_multiDrawLimits;
  PipelineStateCache m_pipelineStates;
  bool m_canUseExternalMemory = false;
  bool m_canDoLineStipple = false;
  MemoryAllocator m_memoryAllocator;
  RenderingState m_renderingState = RenderingState::FINISHED;
  std::unique_ptr<CommandState> m_commandState;
  mutable std::map<TargetBuffer, TextureInfos> m_defaultFramebufferTextureInfos;
  CommandRenderCache m_commandRenderCache;
  std::shared_ptr<GraphicsQueue> m_graphicsQueue;

  // The buffers the views refer to, kept alive per view index until the view is destroyed or
  // re-pointed (a destroyed buffer is then empty, never freed memory). Texture images and
  // render targets learn of their textures' deletion through the textures' callbacks.
  std::unordered_map<Handle_t, std::shared_ptr<Buffer>> m_vertexBufferRefs;
  std::unordered_map<Handle_t, std::shared_ptr<Buffer>> m_indexBufferRefs;
  std::unordered_map<Handle_t, std::shared_ptr<Buffer>> m_shaderBufferRefs;

  std::atomic<size_t> m_lastSubmittedSlot{0};
  bool m_started = false;
  bool m_frameOpen = false;   // between begin() and finish()
  bool m_pendingWork = false; // recorded resource work not yet submitted
};

template <typename C> auto Renderer::find(const Handle<C>& handle, const char* action, const char* what)
{
  auto object = m_resources.get(handle);
  if (!object)
    Logger::error("[Renderer] Trying to {} an invalid {}.", action, what);
  return object;
}

template <typename C, typename Destroy>
void Renderer::destroyObject(Handle<C>& handle, const char* what, Destroy destroy)
{
  bool live = false;
  auto object = m_resources.getLive(handle, live);
  if (!live)
  {
    Logger::error("[Renderer] Trying to destroy an invalid {}.", what);
    return;
  }
  if (object)
    destroy(object.get());
  object.reset();
  m_resources.destroyHandle(handle);
  handle = Handle<C>();
}

} // namespace vulkan
} // namespace dazeridodeda
