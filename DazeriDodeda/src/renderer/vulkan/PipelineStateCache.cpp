#include "renderer/vulkan/PipelineStateCache.h"

#include "renderer/vulkan/ShaderProgram.h"

namespace dazeridodeda
{
namespace vulkan
{

SharedPipeline::~SharedPipeline()
{
  if (m_device && m_pipeline)
    m_device.destroyPipeline(m_pipeline);
}

PipelineStateKey& PipelineStateKey::addGfxState(const GfxStateProperties& s)
{
  const RasterizerProperties& r = s.rasterizerState;
  add(r.depthBias).add(r.depthBiasSlopeScale).add(r.lineWidth).add(r.pointSize).add(r.renderScale);
  add(r.lineStipple.pattern).add(r.lineStipple.factor);
  add(uint8_t(r.fillMode)).add(uint8_t(r.cullMode)).add(uint8_t(r.offsetMode)).add(uint8_t(r.frontFaceWinding));
  add(r.enableMSAA);
  const ColorOutputProperties& c = s.colorOutputState;
  for (const TargetOutputProperties& t : c.target)
  {
    add(uint8_t(t.colorBlendFunc)).add(uint8_t(t.srcColorBlendFactor)).add(uint8_t(t.destColorBlendFactor));
    add(uint8_t(t.alphaBlendFunc)).add(uint8_t(t.srcAlphaBlendFactor)).add(uint8_t(t.destAlphaBlendFactor));
    for (bool channel : t.colorWriteMask)
      add(channel);
    add(bool(t.enableBlend));
  }
  add(c.blendConstColor[0]).add(c.blendConstColor[1]).add(c.blendConstColor[2]).add(c.blendConstAlpha);
  add(uint8_t(c.logicOp)).add(bool(c.enableLogicOp));
  const DepthStencilProperties& d = s.depthStencilTest;
  add(d.enableDepthTest).add(d.enableDepthWrite).add(d.depthFunc).add(d.enableStencilTest);
  for (const StencilProperties* f : {&d.frontStencilState, &d.backStencilState})
    add(f->stencilFunc).add(f->stencilRefValue).add(f->stencilReadMask).add(f->stencilWriteMask);
  for (const StencilProperties* f : {&d.frontStencilState, &d.backStencilState})
    add(f->stencilFailOp).add(f->depthFailOp).add(f->depthPassOp);
  return *this;
}

void PipelineStateCache::purge()
{
  for (auto program = m_entries.begin(); program != m_entries.end();)
  {
    auto& states = program->second;
    for (auto state = states.begin(); state != states.end();)
      state = state->second.expired() ? states.erase(state) : std::next(state);
    program = states.empty() ? m_entries.erase(program) : std::next(program);
  }
}

std::shared_ptr<SharedPipeline> PipelineStateCache::acquire(vk::Device device,
                                                            const std::shared_ptr<ShaderProgram>& program,
                                                            const PipelineStateKey& key, const Build& build,
                                                            bool* created)
{
  if (created)
    *created = false;
  purge();
  auto& states = m_entries[ProgramRef(program)];
  auto& entry = states[key.bytes()];
  if (auto live = entry.lock())
    return live;
  const vk::Pipeline pipeline = build();
  if (!pipeline)
    return nullptr;
  ++m_builds;
  if (created)
    *created = true;
  auto shared = std::make_shared<SharedPipeline>(device, pipeline);
  entry = shared;
  return shared;
}

size_t PipelineStateCache::size()
{
  purge();
  size_t count = 0;
  for (const auto& program : m_entries)
    count += program.second.size();
  return count;
}

} // namespace vulkan
} // namespace dazeridodeda
