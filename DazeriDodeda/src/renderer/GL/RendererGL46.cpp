#include "renderer/GL/RendererGL46.h"

#include "renderer/GL/DebugGroupGL.h"

#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace dazeridodeda
{

DebugMarkerPushPop::DebugMarkerPushPop(const char* label)
{
  if (!DebugGroupGL::isEnabled())
    return;
  const std::string message = std::string("DebugMarkerPushPop::DebugMarkerPushPop(const char*) ") + label;
  glPushDebugGroup(GL_DEBUG_SOURCE_THIRD_PARTY, 1, static_cast<GLsizei>(message.size()), message.c_str());
}

DebugMarkerPushPop::~DebugMarkerPushPop()
{
  if (DebugGroupGL::isEnabled())
    glPopDebugGroup();
}

RendererGL46::RendererGL46(bool debug)
  : RendererGL41(debug), m_mergeShaderBuffers(SoPreferences::getBool("QLN_ENABLE_SHADER_BUFFERS_MERGING", true)),
    m_mergeShaderUBO(m_mergeShaderBuffers && SoPreferences::getBool("QLN_SHADER_BUFFERS_MERGING_USE_UBO", true))
{
}

void RendererGL46::begin()
{
  RendererGL41::begin();
  glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &m_uboMaxSize);
  if (m_uboSizeLimit > 0)
    m_uboMaxSize = std::min(m_uboMaxSize, m_uboSizeLimit);
  const auto* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  if (vendor && std::strncmp(vendor, "ATI", 3) == 0)
    m_mergeShaderUBO = false;
}

void RendererGL46::setUniformBlockSizeLimit(GLint bytes)
{
  m_uboSizeLimit = bytes;
  m_indirectBufferMaxSize = -1;
  m_mergeBufferMaxSize = -1;
}

int RendererGL46::computeIndirectBufferMaxSize(GLint uboMaxSize)
{
  return uboMaxSize / 16;
}

int RendererGL46::computeMergeBufferMaxSize(GLint uboMaxSize, intptr_t transformSize, intptr_t materialSize)
{
  const intptr_t largest = std::max(transformSize, materialSize);
  // Empty buffers take no room: nothing limits how many of them one batch merges.
  if (largest <= 0)
    return INT_MAX;
  return static_cast<int>(uboMaxSize / largest);
}

ShaderBufferHandle RendererGL46::stateBuffer(const DrawProperties& set, int slot)
{
  const size_t position = static_cast<size_t>(slot) + 1;
  return position < set.shaderStateBuffers.size() ? set.shaderStateBuffers[position] : ShaderBufferHandle();
}

intptr_t RendererGL46::shaderBufferSize(const ShaderBufferHandle& handle)
{
  std::shared_ptr<ShaderBufferGL> buffer = m_shaderBufferResources.get(handle);
  return buffer ? buffer->getSize() : 0;
}

void RendererGL46::buildShaderTable(DrawGL& draw)
{
  if (!m_mergeShaderBuffers)
    return;
  IndirectTable& table = draw.getIndirectTable();
  for (int slot = 0; slot < 2; ++slot)
  {
    table[slot].clear();
    for (const DrawPropertiesHandle& handle : draw.getDrawPropertiesList())
    {
      std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(handle);
      if (!set)
        continue;
      const uint32_t source = stateBuffer(*set, slot).index;
      if (table[slot].count(source) == 0)
        table[slot].emplace(source, static_cast<int>(table[slot].size()));
    }
  }
}

void RendererGL46::splitToBatch(DrawGL& draw)
{
  for (const std::unique_ptr<Batch>& batch : draw.getBatches())
    if (batch->m_isMerged)
      destroyMergedBuffers(*batch);
  draw.getBatches().clear();
  if (draw.getNumDrawProperties() == 1)
  {
    draw.addSingleBatch();
    return;
  }
  if (m_indirectBufferMaxSize < 0 || m_mergeBufferMaxSize < 0)
  {
    std::shared_ptr<DrawProperties> first = m_drawPropertiesResources.get(draw.getDrawProperties(0));
    const intptr_t transformSize = first ? shaderBufferSize(stateBuffer(*first, 0)) : 0;
    const intptr_t materialSize = first ? shaderBufferSize(stateBuffer(*first, 1)) : 0;
    m_indirectBufferMaxSize = computeIndirectBufferMaxSize(m_uboMaxSize);
    m_mergeBufferMaxSize = computeMergeBufferMaxSize(m_uboMaxSize, transformSize, materialSize);
  }
  const IndirectTable& table = draw.getIndirectTable();
  const size_t sets = draw.getNumDrawProperties();
  const bool fits = sets <= static_cast<size_t>(std::max(m_indirectBufferMaxSize, 0)) &&
                    table[0].size() <= static_cast<size_t>(m_mergeBufferMaxSize) &&
                    table[1].size() <= static_cast<size_t>(m_mergeBufferMaxSize);
  if (!m_mergeShaderUBO || fits)
  {
    draw.addSingleBatch();
    return;
  }
  // At least one set per batch, whatever the limits.
  const size_t indirectLimit = static_cast<size_t>(std::max(m_indirectBufferMaxSize, 1));
  const size_t mergeLimit = static_cast<size_t>(std::max(m_mergeBufferMaxSize, 1));
  Batch* current = &draw.addBatch();
  for (const DrawPropertiesHandle& handle : draw.getDrawPropertiesList())
  {
    if (current->m_drawProperties.size() >= indirectLimit || current->m_indirectTable[0].size() >= mergeLimit ||
        current->m_indirectTable[1].size() >= mergeLimit)
      current = &draw.addBatch();
    std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(handle);
    for (int slot = 0; slot < 2; ++slot)
    {
      const uint32_t source = set ? stateBuffer(*set, slot).index : invalidHandle;
      if (current->m_indirectTable[slot].count(source) == 0)
        current->m_indirectTable[slot].emplace(source, static_cast<int>(current->m_indirectTable[slot].size()));
    }
    current->m_drawProperties.push_back(handle);
  }
}

void RendererGL46::releaseMergedShaderBuffers(Batch& batch, int slot)
{
  ShaderBufferHandle* handles[2] = {&batch.m_mergedShaderBufferHandle[slot], &batch.m_indirectShaderBuffer[slot]};
  BufferHandle* raws[2] = {&batch.m_mergedShaderRawBuffers[slot][1], &batch.m_mergedShaderRawBuffers[slot][0]};
  for (int k = 0; k < 2; ++k)
  {
    if (handles[k]->isValid())
    {
      destroyInternalShaderBuffer(*handles[k]);
      *handles[k] = ShaderBufferHandle();
    }
    if (raws[k]->isValid())
    {
      destroyInternalBuffer(*raws[k]);
      batch.m_buffers.erase(std::remove(batch.m_buffers.begin(), batch.m_buffers.end(), *raws[k]), batch.m_buffers.end());
      *raws[k] = BufferHandle();
    }
  }
}

void RendererGL46::mergeShaderBuffers(Batch& batch, bool forceMerge)
{
  if (!m_mergeShaderBuffers || batch.m_drawProperties.size() == 1)
    return;
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  bool needsMerge = forceMerge;
  for (int slot = 0; slot < 2 && !needsMerge; ++slot)
  {
    std::shared_ptr<ShaderBufferGL> merged = m_shaderBufferResources.get(batch.m_mergedShaderBufferHandle[slot]);
    needsMerge = merged && merged->isDirty();
  }
  if (!needsMerge)
    return;
  releaseMergedShaderBuffers(batch, 1);
  releaseMergedShaderBuffers(batch, 0);

  const SbEnums::ShaderBufferType type = m_mergeShaderUBO ? SbEnums::UNIFORM_BUFFER : SbEnums::SHADER_STORAGE_BUFFER;
  for (int slot = 0; slot < 2; ++slot)
  {
    std::shared_ptr<DrawProperties> first = m_drawPropertiesResources.get(batch.m_drawProperties.front());
    std::shared_ptr<ShaderBufferGL> firstSource =
        first ? m_shaderBufferResources.get(stateBuffer(*first, slot)) : nullptr;
    // Nothing to merge without a source buffer with contents.
    if (!firstSource || firstSource->getSize() <= 0)
      continue;
    std::map<uint32_t, int>& table = batch.m_indirectTable[slot];
    std::vector<int32_t> entries;
    for (const DrawPropertiesHandle& handle : batch.m_drawProperties)
    {
      std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(handle);
      const uint32_t source = set ? stateBuffer(*set, slot).index : invalidHandle;
      auto found = table.find(source);
      if (found == table.end())
        found = table.emplace(source, 0).first;
      entries.push_back(found->second);
      if (m_mergeShaderUBO)
        entries.insert(entries.end(), {0, 0, 0});
    }
    const intptr_t sourceSize = firstSource->getSize();
    const intptr_t mergedSize = static_cast<intptr_t>(table.size()) * sourceSize;
    const std::string name = firstSource->getName();

    const BufferHandle indirectRaw =
        createInternalBuffer(static_cast<intptr_t>(entries.size() * sizeof(int32_t)), entries.data());
    batch.m_buffers.push_back(indirectRaw);
    batch.m_mergedShaderRawBuffers[slot][0] = indirectRaw;
    ShaderBufferProperties indirectDescription;
    indirectDescription.type = type;
    indirectDescription.bufferHandle = indirectRaw;
    indirectDescription.name = name + "IndirectBuffer";
    batch.m_indirectShaderBuffer[slot] = createInternalShaderBuffer(indirectDescription);

    const BufferHandle mergedRaw = createInternalBuffer(mergedSize, nullptr);
    batch.m_buffers.push_back(mergedRaw);
    batch.m_mergedShaderRawBuffers[slot][1] = mergedRaw;
    ShaderBufferProperties mergedDescription;
    mergedDescription.type = type;
    mergedDescription.bufferHandle = mergedRaw;
    mergedDescription.name = name + "MergedBuffer";
    const ShaderBufferHandle mergedHandle = createInternalShaderBuffer(mergedDescription);
    std::shared_ptr<ShaderBufferGL> merged = m_shaderBufferResources.get(mergedHandle);
    batch.addChild(merged.get());
    batch.m_mergedShaderBufferHandle[slot] = mergedHandle;
    BufferGL* mergedBuffer = m_bufferResources.get(mergedRaw).get();

    for (const auto& entry : table)
    {
      std::shared_ptr<ShaderBufferGL> source = m_shaderBufferResources.get(ShaderBufferHandle(entry.first));
      if (!source || !source->getBuffer())
        continue;
      merged->addChild(source.get());
      // Each slot holds at most the first source's size.
      const intptr_t bytes = std::min(source->getBuffer()->getSize(), sourceSize);
      if (bytes > 0)
        source->getBuffer()->copyToBufferGL(mergedBuffer, 0, entry.second * sourceSize, bytes);
    }
    merged->setDirty(false);
  }
}

unsigned RendererGL46::bindShaderBuffers(Batch& batch, const ShaderProgramGL* program, unsigned bindingPoint)
{
  bindingPoint = RendererGL41::bindShaderBuffers(batch, program, bindingPoint);
  if (!m_mergeShaderBuffers || !batch.m_isMerged || batch.m_drawProperties.size() <= 1)
    return bindingPoint;
  for (int slot = 0; slot < 2; ++slot)
  {
    std::shared_ptr<ShaderBufferGL> merged = m_shaderBufferResources.get(batch.m_mergedShaderBufferHandle[slot]);
    if (!merged)
      continue;
    bindingPoint = bindShaderBuffer(m_shaderBufferResources.get(batch.m_indirectShaderBuffer[slot]).get(), program,
                                    bindingPoint);
    bindingPoint = bindShaderBuffer(merged.get(), program, bindingPoint);
  }
  return bindingPoint;
}

void RendererGL46::setupShaderState(const ShaderStateCoreProperties& shaderState, bool setupGL3StateOnly)
{
  DebugMarkerPushPop marker("");
  std::shared_ptr<ShaderProgramGL> program = m_shaderProgramResources.get(shaderState.shaderProgram);
  if (!program)
  {
    glUseProgram(0);
    m_currentShaderState.shaderProgram = ShaderProgramHandle();
    return;
  }
  bool mustApplyState =
      m_dirtyState || shaderState.shaderProgram != m_currentShaderState.shaderProgram || !m_enableDifferentialState;
  RendererGL41::setupShaderState(shaderState, setupGL3StateOnly);
  if (shaderState.textureImages != m_currentShaderState.textureImages)
    mustApplyState = true;
  else
    for (const TextureImageHandle& handle : shaderState.textureImages)
    {
      std::shared_ptr<TextureImageGL> image = m_textureImageResources.get(handle);
      if (handle.isValid() && (!image || !image->isValid()))
        mustApplyState = true;
    }
  if (!mustApplyState)
    return;

  TextureImageHandle units[8];
  for (const TextureImageHandle& handle : m_currentShaderState.textureImages)
    if (std::shared_ptr<TextureImageGL> image = m_textureImageResources.get(handle))
      if (image->getUnit() < 8)
        units[image->getUnit()] = handle;
  for (const TextureImageHandle& handle : shaderState.textureImages)
  {
    std::shared_ptr<TextureImageGL> image = m_textureImageResources.get(handle);
    if (!image)
      continue;
    const unsigned unit = image->getUnit();
    if (unit >= 8 || units[unit] != handle || !image->isValid())
      image->bind();
    if (const std::shared_ptr<ShaderParameterGL1i>& parameter = image->getParameter())
    {
      const int location = program->getUniformLocation(parameter->getName());
      if (location != -1)
        parameter->send(location);
    }
    if (unit < 8)
      units[unit] = TextureImageHandle();
  }
  for (unsigned unit = 0; unit < 8; ++unit)
    if (units[unit].isValid())
      TextureImageGL::unbind(unit);
  m_currentShaderState.textureImages = shaderState.textureImages;
}

} // namespace dazeridodeda
