#include "renderer/vulkan/Draw.h"

#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Translator.h"

#include <algorithm>
#include <cmath>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{
// Every draw pipeline takes these as dynamic state; everything else is baked in.
const vk::DynamicState s_dynamicStates[] = {vk::DynamicState::eViewport, vk::DynamicState::eScissor,
                                            vk::DynamicState::ePolygonModeEXT, vk::DynamicState::ePrimitiveTopology,
                                            vk::DynamicState::ePrimitiveRestartEnable};

vk::ColorComponentFlags writeMask(const bool (&mask)[4])
{
  using C = vk::ColorComponentFlagBits;
  vk::ColorComponentFlags flags;
  const C bits[4] = {C::eR, C::eG, C::eB, C::eA};
  for (int i = 0; i < 4; ++i)
    if (mask[i])
      flags |= bits[i];
  return flags;
}

bool sameScale(float a, float b)
{
  return !std::isnan(a) && !std::isnan(b) && a == b;
}
} // namespace

vk::CullModeFlags translate(CullMode mode)
{
  using C = vk::CullModeFlagBits;
  static const vk::CullModeFlags table[4] = {C::eNone, C::eFront, C::eBack, C::eFrontAndBack};
  return table[mode & 3];
}

vk::BlendFactor translateBlendFactor(unsigned factor)
{
  // The engine's and Vulkan's orders coincide.
  return factor <= 18 ? static_cast<vk::BlendFactor>(factor) : vk::BlendFactor::eOne;
}

vk::BlendOp translateBlendOp(unsigned function)
{
  using B = vk::BlendOp;
  static const B table[5] = {B::eAdd, B::eSubtract, B::eReverseSubtract, B::eMin, B::eMax};
  return function < 5 ? table[function] : B::eAdd;
}

vk::CompareOp translate(SbEnums::ComparisonFunction function)
{
  using C = vk::CompareOp;
  static const C table[8] = {C::eNever,          C::eLess,  C::eLessOrEqual, C::eGreater,
                             C::eGreaterOrEqual, C::eEqual, C::eNotEqual,    C::eAlways};
  return static_cast<unsigned>(function) < 8 ? table[function] : C::eAlways;
}

vk::StencilOp translate(StencilOperation operation)
{
  using S = vk::StencilOp;
  static const S table[8] = {S::eKeep,           S::eZero,           S::eReplace,          S::eIncrementAndClamp,
                             S::eIncrementAndWrap, S::eDecrementAndClamp, S::eDecrementAndWrap, S::eInvert};
  return static_cast<unsigned>(operation) < 8 ? table[operation] : S::eKeep;
}

vk::LogicOp translateLogicOp(unsigned operation)
{
  using L = vk::LogicOp;
  static const L table[16] = {L::eNoOp,        L::eClear,        L::eSet,  L::eCopy,
                              L::eCopyInverted, L::eInvert,       L::eAnd,  L::eNand,
                              L::eAndReverse,  L::eAndInverted,  L::eOr,   L::eNor,
                              L::eXor,         L::eOrReverse,    L::eOrInverted, L::eEquivalent};
  return table[operation & 15];
}

Draw::PipelineInfos::PipelineInfos()
{
  rasterizer.polygonMode = vk::PolygonMode::eFill;
  rasterizer.cullMode = vk::CullModeFlagBits::eNone;
  rasterizer.frontFace = vk::FrontFace::eCounterClockwise;
  depthStencil.depthCompareOp = vk::CompareOp::eNever;
}

Draw::Draw()
{
  m_pipelineInfos.dynamicState.setDynamicStates(s_dynamicStates);
  ShaderParameterProperties<float> pointSize;
  pointSize.name = "QlnPointSize";
  pointSize.value = 1.0f;
  m_pointSizeParam.create(pointSize);
}

Draw::~Draw()
{
  onDelete.trigger();
}

void Draw::update(std::shared_ptr<const ShaderStateCoreProperties> shader, std::shared_ptr<const GfxStateProperties> gfx)
{
  m_shaderProperties = std::move(shader);
  m_gfxState = std::move(gfx);
  m_isValid = false;
}

void Draw::destroy(vk::Device, const MemoryAllocator& allocator, FrameManager& frameManager)
{
  m_defaultUniformBlockBuffer.destroy(allocator, frameManager);
  setPipeline(frameManager, nullptr);
}

void Draw::addDrawProperties(DrawPropertiesHandle handle)
{
  m_drawProperties.push_back(handle);
  m_isValid = false;
}

void Draw::removeDrawProperties(DrawPropertiesHandle handle)
{
  auto found = std::find(m_drawProperties.begin(), m_drawProperties.end(), handle);
  if (found == m_drawProperties.end())
    return;
  std::swap(*found, m_drawProperties.back());
  m_drawProperties.pop_back();
  m_isValid = false;
}

void Draw::removeAllDrawProperties()
{
  if (m_drawProperties.empty())
    return;
  m_drawProperties.clear();
  m_isValid = false;
}

const Draw::PipelineInfos& Draw::getPipelineInfos(int numColorAttachments)
{
  const GfxStateProperties& gfx = *m_gfxState;
  const RasterizerProperties& r = gfx.rasterizerState;
  const auto fill = static_cast<FillMode>(r.fillMode);
  const unsigned offsetBit = fill == FILL_SOLID ? 1u : fill == FILL_WIREFRAME ? 2u : 4u;
  const bool depthBias = (r.offsetMode & offsetBit) != 0 && r.depthBias > 0.0f;

  auto& rasterizer = m_pipelineInfos.rasterizer;
  rasterizer.depthClampEnable = false;
  rasterizer.rasterizerDiscardEnable = false;
  rasterizer.polygonMode = Translator::translate(fill);
  rasterizer.depthBiasEnable = depthBias;
  rasterizer.depthBiasConstantFactor = r.depthBias;
  rasterizer.depthBiasSlopeFactor = r.depthBiasSlopeScale;
  rasterizer.depthBiasClamp = 0.0f;
  rasterizer.lineWidth = r.lineWidth * r.renderScale;
  rasterizer.cullMode = translate(static_cast<CullMode>(r.cullMode));
  // The engine's winding is that of OpenGL's lower-left origin.
  rasterizer.frontFace = r.frontFaceWinding == FRONT_FACE_CCW ? vk::FrontFace::eClockwise : vk::FrontFace::eCounterClockwise;

  auto& line = m_pipelineInfos.lineRasterizer;
  line.lineRasterizationMode =
      r.enableMSAA ? vk::LineRasterizationModeEXT::eDefault : vk::LineRasterizationModeEXT::eBresenham;
  line.stippledLineEnable = r.lineStipple.pattern != 0xFFFF;
  line.lineStippleFactor = r.lineStipple.factor + 1u;
  line.lineStipplePattern = r.lineStipple.pattern;

  const ColorOutputProperties& c = gfx.colorOutputState;
  m_colorBlendAttachments.resize(static_cast<size_t>(std::max(0, std::min(numColorAttachments, 8))));
  for (size_t i = 0; i < m_colorBlendAttachments.size(); ++i)
  {
    const TargetOutputProperties& t = c.target[i];
    auto& a = m_colorBlendAttachments[i];
    a.colorWriteMask = writeMask(t.colorWriteMask);
    a.blendEnable = t.enableBlend;
    a.srcColorBlendFactor = translateBlendFactor(t.srcColorBlendFactor);
    a.dstColorBlendFactor = translateBlendFactor(t.destColorBlendFactor);
    a.colorBlendOp = translateBlendOp(t.colorBlendFunc);
    a.srcAlphaBlendFactor = translateBlendFactor(t.srcAlphaBlendFactor);
    a.dstAlphaBlendFactor = translateBlendFactor(t.destAlphaBlendFactor);
    a.alphaBlendOp = translateBlendOp(t.alphaBlendFunc);
  }
  auto& blend = m_pipelineInfos.colorBlending;
  blend.logicOpEnable = c.enableLogicOp;
  blend.logicOp = translateLogicOp(c.logicOp);
  blend.setAttachments(m_colorBlendAttachments);
  blend.blendConstants = std::array<float, 4>{c.blendConstColor[0], c.blendConstColor[1], c.blendConstColor[2],
                                              c.blendConstAlpha};

  const DepthStencilProperties& d = gfx.depthStencilTest;
  auto& ds = m_pipelineInfos.depthStencil;
  ds.depthTestEnable = d.enableDepthTest;
  ds.depthWriteEnable = d.enableDepthWrite;
  ds.depthCompareOp = translate(d.depthFunc);
  ds.depthBoundsTestEnable = false;
  ds.stencilTestEnable = d.enableStencilTest;
  const auto face = [](const StencilProperties& s) {
    return vk::StencilOpState(translate(s.stencilFailOp), translate(s.depthPassOp), translate(s.depthFailOp),
                              translate(s.stencilFunc), s.stencilReadMask, s.stencilWriteMask, s.stencilRefValue);
  };
  ds.front = face(d.frontStencilState);
  ds.back = face(d.backStencilState);

  ShaderParameterProperties<float> pointSize;
  pointSize.value = r.pointSize * r.renderScale;
  m_pointSizeParam.update(pointSize);
  return m_pipelineInfos;
}

void Draw::setPipeline(FrameManager& frameManager, std::shared_ptr<SharedPipeline> pipeline)
{
  if (pipeline == m_pipeline)
    return;
  if (m_pipeline)
  {
    // Let go once the frame being recorded has finished; the pipeline itself goes with its
    // last holder.
    auto previous = std::make_shared<std::shared_ptr<SharedPipeline>>(std::move(m_pipeline));
    utils::Callback& finished = frameManager.onFrameFinished();
    finished.connect([previous]() mutable { previous->reset(); });
  }
  m_pipeline = std::move(pipeline);
}

void Draw::unsubscribe()
{
  if (!m_renderTarget)
    return;
  m_renderTarget->onRenderingInfosUpdated.disconnect(m_renderingInfosUpdatedCBId);
  m_renderTarget->onDelete.disconnect(m_renderTargetDestroyedCBId);
  onDelete.disconnect(m_drawDestroyedRtCBId);
  m_renderTarget = nullptr;
  m_renderingInfosUpdatedCBId = m_renderTargetDestroyedCBId = m_drawDestroyedRtCBId = 0;
}

void Draw::setRenderTarget(RenderTarget* rt)
{
  if (rt == m_renderTarget)
    return;
  unsubscribe();
  const utils::Callback::Id a = rt->onRenderingInfosUpdated.connect([this]() { m_isValid = false; });
  const utils::Callback::Id c = onDelete.connect([]() {});
  const utils::Callback::Id b = rt->onDelete.connect([this, c]() {
    m_isValid = false;
    m_renderTarget = nullptr;
    m_renderingInfosUpdatedCBId = m_renderTargetDestroyedCBId = m_drawDestroyedRtCBId = 0;
    onDelete.disconnect(c);
  });
  onDelete.connect(c, [rt, a, b]() {
    rt->onRenderingInfosUpdated.disconnect(a);
    rt->onDelete.disconnect(b);
  });
  m_renderTarget = rt;
  m_renderingInfosUpdatedCBId = a;
  m_renderTargetDestroyedCBId = b;
  m_drawDestroyedRtCBId = c;
}

void Draw::setRenderScale(float scale)
{
  if (!m_gfxState || sameScale(scale, m_gfxState->rasterizerState.renderScale))
    return;
  // The shared record is changed in place: every holder sees the new scale.
  const_cast<GfxStateProperties&>(*m_gfxState).rasterizerState.renderScale = scale;
  m_isValid = false;
}

bool Draw::keepsPrimitiveOrder() const
{
  if (!m_gfxState)
    return true;
  const GfxStateProperties& gfx = *m_gfxState;
  for (const TargetOutputProperties& t : gfx.colorOutputState.target)
    if (t.enableBlend)
      return true;
  const DepthStencilProperties& d = gfx.depthStencilTest;
  const bool strictDepth = d.enableDepthTest && d.enableDepthWrite &&
                           (d.depthFunc == SbEnums::COMP_FUNC_LESS || d.depthFunc == SbEnums::COMP_FUNC_GREATER);
  return gfx.colorOutputState.enableLogicOp || d.enableStencilTest || !strictDepth;
}

} // namespace vulkan
} // namespace dazeridodeda
