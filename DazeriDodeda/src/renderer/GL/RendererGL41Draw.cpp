// Draw execution of the OpenGL renderer: draws, computes, render tasks, clears, blits,
// transform feedback and debug markers, with the state cache that keeps OpenGL calls to what
// changed between consecutive draws.

#include "renderer/GL/RendererGL41.h"

#include "renderer/GL/DebugGroupGL.h"
#include "renderer/GL/StateGL.h"

#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{
namespace
{
// Without a sampler the texture's own parameters apply.
void useSampler(SamplerGL* sampler, unsigned unit)
{
  if (sampler)
    sampler->use(unit);
  else
    glBindSampler(unit, 0);
}

// Without a known texture every target of the unit is cleared.
void unbindTextureAndSampler(TextureGL* texture, unsigned unit)
{
  if (texture)
    texture->unbind(unit);
  else
    TextureGL::unbindAllTargets(unit);
  glBindSampler(unit, 0);
}
} // namespace

// State set-up.

void RendererGL41::setupShaderState(const ShaderStateCoreProperties& shaderState, bool setupGL3StateOnly)
{
  static_cast<void>(setupGL3StateOnly);
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  std::shared_ptr<ShaderProgramGL> program = m_shaderProgramResources.get(shaderState.shaderProgram);
  if (!shaderState.shaderProgram.isValid() || !program)
  {
    glUseProgram(0);
    m_currentShaderState.shaderProgram = ShaderProgramHandle();
    return;
  }
  const bool mustApplyState =
      m_dirtyState || shaderState.shaderProgram != m_currentShaderState.shaderProgram || !m_enableDifferentialState;
  if (mustApplyState || shaderState.patchVertices != m_currentShaderState.patchVertices)
  {
    program->use(shaderState.patchVertices);
    m_currentShaderState.shaderProgram = shaderState.shaderProgram;
    m_currentShaderState.patchVertices = shaderState.patchVertices;
  }
  if (mustApplyState ||
      shaderState.lighting.enableTwoSidedLighting != m_currentShaderState.lighting.enableTwoSidedLighting)
  {
    m_currentShaderState.lighting.enableLighting = shaderState.lighting.enableLighting;
    m_currentShaderState.lighting.enableTwoSidedLighting = shaderState.lighting.enableTwoSidedLighting;
  }
  if (mustApplyState || shaderState.clipPlanes != m_currentShaderState.clipPlanes)
  {
    for (GLenum i = 0; i < 8; ++i)
    {
      if (shaderState.clipPlanes.enabledMask & (1u << i))
        glEnable(GL_CLIP_DISTANCE0 + i);
      else
        glDisable(GL_CLIP_DISTANCE0 + i);
    }
    m_currentShaderState.clipPlanes = shaderState.clipPlanes;
  }
}

void RendererGL41::setupTextures(const TextureSamplerProperties& texProperties)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  for (unsigned unit = 0; unit < MAX_TEX_UNITS; ++unit)
  {
    if (!(texProperties.enabledMask & (1u << unit)))
      continue;
    if (std::shared_ptr<TextureGL> texture = m_textureResources.get(texProperties.textures[unit]))
      texture->use(unit);
    useSampler(m_samplerResources.get(texProperties.samplers[unit]).get(), unit);
  }
  glActiveTexture(GL_TEXTURE0);
}

void RendererGL41::unbindTextures(const TextureSamplerProperties& texProperties)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  for (unsigned unit = 0; unit < MAX_TEX_UNITS; ++unit)
  {
    if (!(texProperties.enabledMask & (1u << unit)))
      continue;
    unbindTextureAndSampler(m_textureResources.get(texProperties.textures[unit]).get(), unit);
  }
  glActiveTexture(GL_TEXTURE0);
}

void RendererGL41::setupTexturesDifferential(const TextureSamplerProperties& texProperties)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  const TextureSamplerProperties& current = m_currentShaderState.textures;
  for (unsigned unit = 0; unit < MAX_TEX_UNITS; ++unit)
  {
    const bool alreadyEnabled = (current.enabledMask & (1u << unit)) != 0;
    std::shared_ptr<TextureGL> currentTexture =
        alreadyEnabled ? m_textureResources.get(current.textures[unit]) : std::shared_ptr<TextureGL>();
    if (texProperties.enabledMask & (1u << unit))
    {
      std::shared_ptr<TextureGL> texture = m_textureResources.get(texProperties.textures[unit]);
      if (alreadyEnabled)
      {
        if (!currentTexture)
          TextureGL::unbindAllTargets(unit);
        else if (!texture || currentTexture->getTarget() != texture->getTarget())
          currentTexture->unbind(unit);
      }
      if (texture)
        texture->use(unit);
      useSampler(m_samplerResources.get(texProperties.samplers[unit]).get(), unit);
    }
    else if (alreadyEnabled)
      unbindTextureAndSampler(currentTexture.get(), unit);
  }
  glActiveTexture(GL_TEXTURE0);
}

unsigned RendererGL41::bindShaderBuffer(ShaderBufferGL* buffer, const ShaderProgramGL* program, unsigned bindingPoint)
{
  if (!buffer)
    return bindingPoint;
  buffer->bind(bindingPoint);
  if (program)
    program->setShaderBufferBlockBinding(buffer, bindingPoint);
  return bindingPoint + 1;
}

unsigned RendererGL41::bindShaderBuffers(const ShaderStateCoreProperties& shaderState)
{
  std::shared_ptr<ShaderProgramGL> program = m_shaderProgramResources.get(shaderState.shaderProgram);
  unsigned bindingPoint = 0;
  for (const ShaderBufferHandle& handle : shaderState.shaderBuffers)
    bindingPoint = bindShaderBuffer(m_shaderBufferResources.get(handle).get(), program.get(), bindingPoint);
  return bindingPoint;
}

unsigned RendererGL41::bindShaderBuffers(Batch& batch, const ShaderProgramGL* program, unsigned bindingPoint)
{
  if (batch.m_drawProperties.empty())
    return bindingPoint;
  std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(batch.m_drawProperties.front());
  if (!set)
    return bindingPoint;
  for (const ShaderBufferHandle& handle : set->shaderStateBuffers)
    bindingPoint = bindShaderBuffer(m_shaderBufferResources.get(handle).get(), program, bindingPoint);
  return bindingPoint;
}

void RendererGL41::enablePrimitiveRestart(bool enable, uint32_t restartIndex)
{
  if (enable)
  {
    if (!m_primitiveRestartEnabled)
    {
      glEnable(GL_PRIMITIVE_RESTART);
      m_primitiveRestartEnabled = true;
    }
    glPrimitiveRestartIndex(restartIndex);
  }
  else if (m_primitiveRestartEnabled)
  {
    glDisable(GL_PRIMITIVE_RESTART);
    m_primitiveRestartEnabled = false;
  }
}

void RendererGL41::sendShaderParameters(const ShaderStateCoreProperties& shaderState, const ShaderProgramGL* program)
{
  if (!program)
    return;
  for (const ShaderParameterHandle& handle : shaderState.shaderParameters)
  {
    std::shared_ptr<ShaderParameterGL> parameter = m_shaderParameterResources.get(handle);
    if (!parameter)
      continue;
    const int location = program->getUniformLocation(parameter->getName());
    if (location != -1)
      parameter->send(location);
  }
}

// Draws.

void RendererGL41::execute(CommandRender& c)
{
  std::shared_ptr<DrawGL> draw = m_drawResources.get(c.drawHandle);
  if (!draw || draw->getNumDrawProperties() == 0 || !draw->getShaderState())
    return;
  DAZERIDODEDA_GL_DEBUG_GROUP("CommandRender");
  const std::shared_ptr<const ShaderStateCoreProperties> shaderStatePtr = draw->getShaderState();
  const ShaderStateCoreProperties& shaderState = *shaderStatePtr;
  std::shared_ptr<const GfxStateProperties> gfxState = draw->getState().getGfxStateProperties();
  if (!gfxState)
  {
    gfxState = std::make_shared<const GfxStateProperties>();
    draw->setGfxState(gfxState);
  }

  // The draw keeps its record scaled by its viewport's render scale; the shared record is
  // never written.
  if (std::shared_ptr<ViewportGL> viewport = m_viewportResources.get(shaderState.viewport))
  {
    const float renderScale = viewport->getProperties().renderScale;
    if (gfxState->rasterizerState.renderScale != renderScale)
    {
      auto scaled = std::make_shared<GfxStateProperties>(*gfxState);
      scaled->rasterizerState.renderScale = renderScale;
      gfxState = scaled;
      draw->setGfxState(gfxState);
    }
  }
  const StateGL& state = draw->getState();

  if (m_dirtyState || !m_enableDifferentialState)
  {
    setupRenderTarget(shaderState.renderTarget);
    m_currentRenderTarget = shaderState.renderTarget;
    setupViewport(shaderState.viewport);
    m_currentViewport = shaderState.viewport;
    state.apply();
    m_currentGfxState = *gfxState;
    unbindTextures(m_currentShaderState.textures);
    setupTextures(shaderState.textures);
    m_currentShaderState.textures = shaderState.textures;
    setupShaderState(shaderState, true);
    m_dirtyState = false;
  }
  else
  {
    // A target whose texture got a new name or went must be rebuilt even when it is bound.
    std::shared_ptr<RenderTargetGL> renderTarget = m_renderTargetResources.get(shaderState.renderTarget);
    if (m_currentRenderTarget != shaderState.renderTarget || (renderTarget && renderTarget->needRecreate()))
    {
      setupRenderTarget(shaderState.renderTarget);
      m_currentRenderTarget = shaderState.renderTarget;
    }
    if (m_currentViewport != shaderState.viewport)
    {
      setupViewport(shaderState.viewport);
      m_currentViewport = shaderState.viewport;
    }
    if (m_currentGfxState != *gfxState)
    {
      state.applyDifferential(m_currentGfxState);
      m_currentGfxState = *gfxState;
    }
    if (m_currentShaderState.textures != shaderState.textures)
    {
      setupTexturesDifferential(shaderState.textures);
      m_currentShaderState.textures = shaderState.textures;
    }
    setupShaderState(shaderState, true);
  }

  // Without a program nothing can be bound to attributes or uniforms: the draw draws nothing.
  std::shared_ptr<ShaderProgramGL> program = m_shaderProgramResources.get(shaderState.shaderProgram);
  if (program)
  {
    const unsigned bindingPoint = bindShaderBuffers(shaderState);
    glUniform1f(program->getUniformLocation("QlnPointSize"),
                gfxState->rasterizerState.pointSize * gfxState->rasterizerState.renderScale);
    sendShaderParameters(shaderState, program.get());

    const bool invalidDraw = !draw->isValid();
    if (invalidDraw)
      destroyBatches(*draw);
    const bool useMergedBuffers = canMerge(*draw);
    if (useMergedBuffers)
    {
      if (invalidDraw)
      {
        buildShaderTable(*draw);
        splitToBatch(*draw);
        for (const std::unique_ptr<Batch>& batch : draw->getBatches())
        {
          batch->m_useMergedVertexBuffers = batch->m_drawProperties.size() > 1;
          if (batch->m_useMergedVertexBuffers)
          {
            mergeVertexBuffers(*batch);
            unrollOverallProperties(*batch);
          }
          else if (std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(batch->m_drawProperties.front()))
          {
            batch->m_vertexBuffers = set->vertexBuffers;
            // A change or destruction of the set's buffers rebuilds the draw.
            for (const VertexBufferHandle& handle : set->vertexBuffers)
              if (std::shared_ptr<VertexBufferGL> vertexBuffer = m_vertexBufferResources.get(handle))
                batch->addChild(vertexBuffer.get());
          }
          mergeIndexBuffers(*batch);
          batch->m_isMerged = true;
        }
      }
      for (const std::unique_ptr<Batch>& batch : draw->getBatches())
      {
        mergeShaderBuffers(*batch, invalidDraw);
        batch->setDirty(false);
      }
    }
    else if (invalidDraw || draw->getBatches().empty())
    {
      draw->getBatches().clear();
      Batch& batch = draw->addSingleBatch();
      if (std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(draw->getDrawProperties(0)))
      {
        batch.m_vertexBuffers = set->vertexBuffers;
        for (const VertexBufferHandle& handle : set->vertexBuffers)
          if (std::shared_ptr<VertexBufferGL> vertexBuffer = m_vertexBufferResources.get(handle))
            batch.addChild(vertexBuffer.get());
        for (const DrawPrimitive& primitive : set->primitives)
        {
          Batch::PerPrimData primData;
          primData.m_primitive = primitive;
          if (!primitive.indexBuffer.isValid())
            primData.m_primitive.indexBuffer =
                getGlobalIndexBuffer(static_cast<uint32_t>(primitive.startIndexOffset) + primitive.elementsCount);
          if (std::shared_ptr<IndexBufferGL> indexBuffer = m_indexBufferResources.get(primData.m_primitive.indexBuffer))
            batch.addChild(indexBuffer.get());
          batch.m_perPrimData.push_back(primData);
        }
      }
    }
    draw->setValid();

    for (const std::unique_ptr<Batch>& batch : draw->getBatches())
      drawBatch(*batch, program.get(), bindingPoint, useMergedBuffers);
  }

  if (m_dirtyState || !m_enableDifferentialState)
  {
    unbindTextures(m_currentShaderState.textures);
    m_currentShaderState.textures = TextureSamplerProperties();
  }
}

void RendererGL41::drawBatch(Batch& batch, const ShaderProgramGL* program, unsigned bindingPoint, bool merged)
{
  bindShaderBuffers(batch, program, bindingPoint);
  program->setShaderBufferMerged(batch.hasMergedShaderBuffers());
  if (batch.m_drawProperties.size() == 1)
  {
    std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(batch.m_drawProperties.front());
    batch.drawOverall(program, set.get());
  }

  std::vector<int> vertexBufferIndices(batch.m_vertexBuffers.size(), -1);
  for (size_t i = 0; i < batch.m_vertexBuffers.size(); ++i)
    if (std::shared_ptr<VertexBufferGL> vertexBuffer = m_vertexBufferResources.get(batch.m_vertexBuffers[i]))
      vertexBufferIndices[i] = vertexBuffer->bind(program);

  for (Batch::PerPrimData& primData : batch.m_perPrimData)
  {
    convertPrimitive(batch, primData);
    const DrawPrimitive& primitive = primData.m_primitive;
    enablePrimitiveRestart(primitive.enablePrimitiveRestart, primitive.primitiveRestartIndex);
    std::shared_ptr<IndexBufferGL> indexBuffer = m_indexBufferResources.get(primitive.indexBuffer);
    if (!indexBuffer)
      continue;
    indexBuffer->bind();
    if (merged)
      batch.multiDrawIndexed(primData, indexBuffer->getType());
    else
      batch.drawIndexed(primitive, indexBuffer->getType());
    indexBuffer->unbind();
  }

  for (size_t i = 0; i < batch.m_vertexBuffers.size(); ++i)
    if (std::shared_ptr<VertexBufferGL> vertexBuffer = m_vertexBufferResources.get(batch.m_vertexBuffers[i]))
      vertexBuffer->unbind(program, vertexBufferIndices[i]);
}

// Computes.

void RendererGL41::execute(CommandCompute& c)
{
  std::shared_ptr<ComputeGL> compute = m_computeResources.get(c.handle);
  if (!compute || !compute->shouldExecute())
    return;
  const ShaderStateCoreProperties& shaderState = compute->getShaderState();
  std::shared_ptr<ShaderProgramGL> program = m_shaderProgramResources.get(shaderState.shaderProgram);
  if (!program)
    return;
  DAZERIDODEDA_GL_DEBUG_GROUP("CommandCompute");
  if (m_currentShaderState.textures != shaderState.textures)
  {
    setupTexturesDifferential(shaderState.textures);
    m_currentShaderState.textures = shaderState.textures;
  }
  setupShaderState(shaderState, true);
  bindShaderBuffers(shaderState);
  sendShaderParameters(shaderState, program.get());
  compute->dispatch();
}

// Render tasks: caller code drawing with OpenGL directly inside the frame.

void RendererGL41::execute(CommandRenderTask& c)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("CommandRenderTask");
  const ShaderStateCoreProperties& core = c.shaderState.core;
  setupRenderTarget(core.renderTarget);
  m_currentRenderTarget = core.renderTarget;
  setupViewport(core.viewport);
  m_currentViewport = core.viewport;

  GfxStateProperties gfxState = c.gfxState ? *c.gfxState : GfxStateProperties();
  if (std::shared_ptr<ViewportGL> viewport = m_viewportResources.get(core.viewport))
    gfxState.rasterizerState.renderScale = viewport->getProperties().renderScale;
  StateGL::apply(gfxState);
  setupShaderState(core, !c.legacy);

  std::shared_ptr<ShaderProgramGL> program = m_shaderProgramResources.get(core.shaderProgram);
  if (program)
  {
    for (size_t i = 0; i < core.shaderBuffers.size(); ++i)
    {
      std::shared_ptr<ShaderBufferGL> buffer = m_shaderBufferResources.get(core.shaderBuffers[i]);
      if (!buffer)
        continue;
      buffer->bind(static_cast<unsigned>(i));
      program->setShaderBufferBlockBinding(buffer.get(), static_cast<unsigned>(i));
    }
    sendShaderParameters(core, program.get());
  }
  if (m_enableDifferentialState)
  {
    unbindTextures(m_currentShaderState.textures);
    m_currentShaderState.textures = TextureSamplerProperties();
  }
  setupTextures(core.textures);
  if (c.legacy)
  {
    const ShaderStateLegacyProperties& legacy = c.shaderState.legacy;
    StateGL::applyState(legacy.matricesTransform, legacy.matricesView);
    StateGL::applyState(legacy.material, core.lighting, legacy.lightParameters);
    StateGL::applyState(legacy.texGenParameters);
    StateGL::applyState(legacy.texEnv);
  }
  static const bool coreProfile = SoPreferences::getBool("QLN_DAZERIDODEDA_USE_GLCORE", false);
  // The attribute stack is a compatibility-profile feature.
  if (!coreProfile)
    glPushAttrib(0xFFFFF);
  RendererBase::execute(static_cast<CommandTask&>(c));
  if (!coreProfile)
    glPopAttrib();
  unbindTextures(core.textures);
  m_dirtyState = true;
}

// Clears and blits.

void RendererGL41::execute(CommandClearRT& c)
{
  std::shared_ptr<RenderTargetGL> renderTarget = m_renderTargetResources.get(c.renderTarget);
  if (!renderTarget)
    return;
  DAZERIDODEDA_GL_DEBUG_GROUP("CommandClearRT");
  if (m_currentRenderTarget != c.renderTarget || renderTarget->needRecreate())
  {
    setupRenderTarget(c.renderTarget);
    m_currentRenderTarget = c.renderTarget;
  }
  const ClearTargetProperties& prop = c.properties;

  bool scissorEnabled = m_currentGfxState.scissortTest.enableScissor;
  bool depthTestEnabled = m_currentGfxState.depthStencilTest.enableDepthTest;
  bool depthWriteEnabled = m_currentGfxState.depthStencilTest.enableDepthWrite;
  bool stencilTestEnabled = m_currentGfxState.depthStencilTest.enableStencilTest;
  GLuint stencilReadMask = stencilTestEnabled ? m_currentGfxState.depthStencilTest.frontStencilState.stencilReadMask : 0;
  GLuint stencilWriteMask = m_currentGfxState.depthStencilTest.frontStencilState.stencilWriteMask;
  bool colorWriteMask[8][4];
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 4; ++k)
      colorWriteMask[i][k] = m_currentGfxState.colorOutputState.target[i].colorWriteMask[k];
  if (m_dirtyState)
  {
    scissorEnabled = glIsEnabled(GL_SCISSOR_TEST);
    depthTestEnabled = glIsEnabled(GL_DEPTH_TEST);
    stencilTestEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    depthWriteEnabled = depthMask == GL_TRUE;
    GLint value = 0;
    if (stencilTestEnabled)
      glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    stencilReadMask = stencilTestEnabled ? static_cast<GLuint>(value) : 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    stencilWriteMask = static_cast<GLuint>(value);
    for (GLuint i = 0; i < 8; ++i)
    {
      GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
      glGetBooleani_v(GL_COLOR_WRITEMASK, i, mask);
      for (int k = 0; k < 4; ++k)
        colorWriteMask[i][k] = mask[k] == GL_TRUE;
    }
  }

  if (scissorEnabled)
  {
    glDisable(GL_SCISSOR_TEST);
    m_currentGfxState.scissortTest.enableScissor = false;
  }
  const auto differsFromCommand = [&prop](const bool* mask) {
    for (int k = 0; k < 4; ++k)
      if (mask[k] != prop.colorMask[k])
        return true;
    return false;
  };
  const auto setCommandColorMask = [&](GLuint i) {
    glColorMaski(i, prop.colorMask[0], prop.colorMask[1], prop.colorMask[2], prop.colorMask[3]);
    for (int k = 0; k < 4; ++k)
    {
      m_currentGfxState.colorOutputState.target[i].colorWriteMask[k] = prop.colorMask[k];
      colorWriteMask[i][k] = prop.colorMask[k];
    }
  };
  if (prop.clearFlags & COLOR_BUFFER)
    for (GLuint i = 0; i < 8; ++i)
    {
      if (!renderTarget->isColorTargetAttached(i))
        continue;
      if (differsFromCommand(colorWriteMask[i]))
        setCommandColorMask(i);
      glClearBufferfv(GL_COLOR, static_cast<GLint>(i), prop.clearColors[i].getValue());
    }

  const bool clearDepthMask = prop.depthMask || depthTestEnabled;
  if (clearDepthMask != depthWriteEnabled)
    glDepthMask(clearDepthMask ? GL_TRUE : GL_FALSE);
  const GLuint clearStencilMask = prop.stencilMask | stencilReadMask;
  if (clearStencilMask != stencilWriteMask)
    glStencilMaskSeparate(GL_FRONT, clearStencilMask);

  const bool clearDepth = (prop.clearFlags & DEPTH_BUFFER) != 0;
  const bool clearStencil = (prop.clearFlags & STENCIL_BUFFER) != 0;
  if (renderTarget->isDepthStencilTargetAttached() && (clearDepth || clearStencil))
    glClearBufferfi(GL_DEPTH_STENCIL, 0, prop.clearDepth, prop.clearStencil);
  else
  {
    if (renderTarget->isDepthTargetAttached() && clearDepth)
      glClearBufferfv(GL_DEPTH, 0, &prop.clearDepth);
    if (renderTarget->isStencilTargetAttached() && clearStencil)
    {
      const GLint stencil = prop.clearStencil;
      glClearBufferiv(GL_STENCIL, 0, &stencil);
    }
  }

  for (GLuint i = 0; i < 8; ++i)
    if (differsFromCommand(colorWriteMask[i]))
      setCommandColorMask(i);
  if (prop.depthMask != clearDepthMask)
    glDepthMask(prop.depthMask ? GL_TRUE : GL_FALSE);
  m_currentGfxState.depthStencilTest.enableDepthWrite = prop.depthMask;
  if (prop.stencilMask != clearStencilMask)
    glStencilMaskSeparate(GL_FRONT, prop.stencilMask);
  m_currentGfxState.depthStencilTest.frontStencilState.stencilWriteMask = prop.stencilMask;
}

void RendererGL41::execute(CommandBlit& c)
{
  std::shared_ptr<RenderTargetGL> source = m_renderTargetResources.get(c.srcRenderTarget);
  std::shared_ptr<RenderTargetGL> destination = m_renderTargetResources.get(c.destRenderTarget);
  if (!source || !destination)
    return;
  // Make sure both framebuffers are built.
  if (source->needRecreate())
    source->use();
  if (destination->needRecreate())
    destination->use();
  const BlitProperties& prop = c.properties;
  GLbitfield mask = 0;
  if (prop.mask & COLOR_BUFFER)
    mask |= GL_COLOR_BUFFER_BIT;
  if (prop.mask & DEPTH_BUFFER)
    mask |= GL_DEPTH_BUFFER_BIT;
  if (prop.mask & STENCIL_BUFFER)
    mask |= GL_STENCIL_BUFFER_BIT;
  const GLenum filter = prop.blitFilter == TEX_FILTER_LINEAR ? GL_LINEAR : GL_NEAREST;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source->getId());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination->getId());
  glBlitFramebuffer(prop.srcRect[0], prop.srcRect[1], prop.srcRect[2], prop.srcRect[3], prop.destRect[0],
                    prop.destRect[1], prop.destRect[2], prop.destRect[3], mask, filter);
  m_currentRenderTarget = RenderTargetHandle();
}

// Transform feedback and debug markers.

void RendererGL41::execute(CommandBeginTransformFeedback& c)
{
  setupShaderState(c.shaderState.core, true);
  std::shared_ptr<ShaderProgramGL> program = m_shaderProgramResources.get(m_currentShaderState.shaderProgram);
  if (!program)
    return;
  TransformFeedbackProperties& properties = c.properties;
  program->registerFeedbackOutputs(properties.varyingNames, properties.feedbackType);
  program->link();
  for (size_t i = 0; i < properties.outputBuffers.size(); ++i)
  {
    if (std::shared_ptr<BufferGL> buffer = m_bufferResources.get(properties.outputBuffers[i].bufferHandle))
      buffer->bindBase(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<int>(i));
    if (properties.feedbackType == FEEDBACK_INTERLEAVED_ATTRIBS)
      break;
  }
  if (properties.disableRasterization)
    glEnable(GL_RASTERIZER_DISCARD);
  glBeginTransformFeedback(static_cast<GLenum>(properties.primitiveType));
}

void RendererGL41::execute(CommandEndTransformFeedback&)
{
  glEndTransformFeedback();
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 1, 0);
  glDisable(GL_RASTERIZER_DISCARD);
}

void RendererGL41::execute(CommandPushDebugMarker& c)
{
  glPushDebugGroup(GL_DEBUG_SOURCE_THIRD_PARTY, 1, -1, c.message.c_str());
}

void RendererGL41::execute(CommandPopDebugMarker&)
{
  glPopDebugGroup();
}

} // namespace dazeridodeda
