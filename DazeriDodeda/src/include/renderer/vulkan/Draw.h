#pragma once
// A draw of the Vulkan back end: a shader state and a fixed-function state bound to an ordered
// list of draw properties, and the graphics pipeline built from them (shared through the
// renderer's pipeline state cache). Changes only mark the pipeline out of date; the render
// command rebuilds it the next time the draw is rendered.
//
// Render thread only; a replaced pipeline is released after the frame that last used it.

#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/PipelineStateCache.h"
#include "renderer/vulkan/ShaderParameter.h"
#include "utils/Callback.h"

#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <vulkan/vulkan.hpp>

#include <memory>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;
class MemoryAllocator;
class RenderTarget;

class Draw
{
public:
  struct PipelineInfos
  {
    PipelineInfos();
    vk::PipelineRasterizationStateCreateInfo rasterizer;
    vk::PipelineRasterizationLineStateCreateInfoEXT lineRasterizer;
    vk::PipelineColorBlendStateCreateInfo colorBlending;
    vk::PipelineDepthStencilStateCreateInfo depthStencil;
    vk::PipelineDynamicStateCreateInfo dynamicState;
  };

  Draw();
  ~Draw();
  Draw(const Draw&) = delete;
  Draw& operator=(const Draw&) = delete;

  utils::Callback onDelete;

  void create(std::shared_ptr<const ShaderStateCoreProperties> shader, std::shared_ptr<const GfxStateProperties> gfx)
  {
    update(std::move(shader), std::move(gfx));
  }
  void update(std::shared_ptr<const ShaderStateCoreProperties> shader, std::shared_ptr<const GfxStateProperties> gfx);
  void destroy(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager);

  void addDrawProperties(DrawPropertiesHandle handle);
  void removeDrawProperties(DrawPropertiesHandle handle);
  void removeAllDrawProperties();

  const std::vector<DrawPropertiesHandle>& getDrawProperties() const { return m_drawProperties; }
  const std::shared_ptr<const ShaderStateCoreProperties>& getShaderState() const { return m_shaderProperties; }
  const std::shared_ptr<const GfxStateProperties>& getGfxState() const { return m_gfxState; }
  vk::Pipeline getPipeline() const { return m_pipeline ? m_pipeline->get() : vk::Pipeline(); }
  Buffer& getDefaultUniformBlockBuffer() { return m_defaultUniformBlockBuffer; }
  const ShaderParameterTyped<ShaderParameterProperties<float>>& getPointSizeParam() const { return m_pointSizeParam; }
  ShaderParameter& pointSizeParam() { return m_pointSizeParam; }
  // Vertex-input name to binding number, as the last pipeline build laid them out.
  std::vector<std::pair<std::string, uint32_t>>& attributeBindings() { return m_attributeBindings; }
  uint32_t getNumVertexBindings() const { return m_numVertexBindings; }
  void setNumVertexBindings(uint32_t count) { m_numVertexBindings = count; }

  bool isValid() const { return m_isValid; }
  void setValid() { m_isValid = true; }

  // Refills the create-info records from the fixed-function state and the point size.
  const PipelineInfos& getPipelineInfos(int numColorAttachments);
  // Installs a pipeline; the previous one is let go once the current frame has finished.
  void setPipeline(FrameManager& frameManager, std::shared_ptr<SharedPipeline> pipeline);
  void setRenderTarget(RenderTarget* renderTarget);
  RenderTarget* getRenderTarget() const { return m_renderTarget; }
  void setRenderScale(float scale);
  // Whether the image depends on the order of the primitives (blending, logic operations,
  // stencil, and depth tests other than a strict less or greater with writes).
  bool keepsPrimitiveOrder() const;

private:
  void unsubscribe();

  std::vector<DrawPropertiesHandle> m_drawProperties;
  std::shared_ptr<const ShaderStateCoreProperties> m_shaderProperties;
  std::shared_ptr<const GfxStateProperties> m_gfxState;
  std::vector<vk::PipelineColorBlendAttachmentState> m_colorBlendAttachments;
  PipelineInfos m_pipelineInfos;
  RenderTarget* m_renderTarget = nullptr;
  utils::Callback::Id m_renderingInfosUpdatedCBId = 0;
  utils::Callback::Id m_renderTargetDestroyedCBId = 0;
  utils::Callback::Id m_drawDestroyedRtCBId = 0;
  std::shared_ptr<SharedPipeline> m_pipeline;
  Buffer m_defaultUniformBlockBuffer;
  ShaderParameterTyped<ShaderParameterProperties<float>> m_pointSizeParam;
  std::vector<std::pair<std::string, uint32_t>> m_attributeBindings;
  uint32_t m_numVertexBindings = 0;
  bool m_isValid = false;
};

// Translations of the fixed-function state.
vk::CullModeFlags translate(CullMode mode);
vk::BlendFactor translateBlendFactor(unsigned factor);
vk::BlendOp translateBlendOp(unsigned function);
vk::CompareOp translate(SbEnums::ComparisonFunction function);
vk::StencilOp translate(StencilOperation operation);
vk::LogicOp translateLogicOp(unsigned operation);

} // namespace vulkan
} // namespace dazeridodeda
