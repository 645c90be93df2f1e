#include <Quillon/SoGLGlew.h>
#include <Quillon/misc/SoRendererContext.h>
#include <Quillon/nodes/SoTexture.h>

#include "../draw/SoGLTargetFormat.h"

#include <mutex>
#include "../draw/SoGLContextId.h"

namespace quillon
{
namespace renderer
{
struct RendererContext::ReadbackData
{
  SbVec3i32 size;
  int numComponents = 0;
  SbDataType type;
  std::vector<unsigned char> bytes;
};

RendererContext* RendererContext::getRendererContext(SoState* state)
{
  (void)state;
  const uint64_t native = quillon::draw::currentContextId();
  if (native == 0)
    return nullptr;
  static std::mutex mutex;
  static std::map<uint64_t, std::unique_ptr<RendererContext>> contexts;
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<RendererContext>& context = contexts[native];
  if (!context)
    context.reset(new RendererContext);
  return context.get();
}

RendererContext::~RendererContext()
{
  for (const Readback& r : m_pendingReadbacks)
    r.texture->unref();
  for (auto& r : m_readbacks)
    r.first->unref();
}

void RendererContext::closeOpenList()
{
  if (m_compiling)
    glEndList();
  m_compiling = false;
}

void RendererContext::discardList()
{
  for (const auto& slot : m_slots)
    for (unsigned list : slot)
      glDeleteLists(list, 1);
  m_slots.clear();
}

void RendererContext::beginDrawCommandList(SoState* state, size_t numSlots)
{
  if (m_recording)
    endDrawCommandList(state);
  m_slots.assign(numSlots, {});
  m_recording = true;
}

void RendererContext::setDrawCommandListIndex(SoState* state, size_t index)
{
  (void)state;
  if (!m_recording || index >= m_slots.size())
    return;
  closeOpenList();
  const GLuint list = glGenLists(1);
  if (list == 0)
    return;
  m_slots[index].push_back(list);
  glNewList(list, GL_COMPILE);
  m_compiling = true;
}

void RendererContext::endDrawCommandList(SoState* state)
{
  (void)state;
  if (!m_recording)
    return;
  closeOpenList();
  m_recording = false;
  for (const auto& slot : m_slots)
    for (unsigned list : slot)
      glCallList(list);
  discardList();
}

void RendererContext::addMemoryBarrier(SoState* state, unsigned barrierBits)
{
  (void)state;
  glMemoryBarrier(barrierBits);
}

void RendererContext::addReadbackCommand(SoState* state, SoTexture* texture)
{
  if (texture == nullptr)
    return;
  const unsigned name = texture->getGLTexture(state);
  if (name == 0)
    return;
  texture->ref();
  m_pendingReadbacks.push_back({texture, name});
}

void RendererContext::flush(SoState* state, bool wait)
{
  (void)state;
  if (wait)
    glFinish();
  else
    glFlush();
  GLint previous2D = 0;
  GLint previous3D = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous2D);
  glGetIntegerv(GL_TEXTURE_BINDING_3D, &previous3D);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (const Readback& r : m_pendingReadbacks)
  {
    SoTexture* texture = r.texture;
    const SbVec3i32 size = texture->getImageSize();
    const bool is3D = size[2] > 1 || texture->isOfType(SoTexture3::getClassTypeId());
    const GLenum target = is3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    unsigned internal = texture->getRenderTargetFormat();
    if (internal == 0)
      internal = texture->getGLInternalFormat();
    const draw::TargetPixelFormat pixel = draw::targetPixelFormat(internal);
    auto data = std::make_unique<ReadbackData>();
    data->size = size;
    data->numComponents = pixel.numComponents;
    data->type = pixel.dataType;
    const size_t texel = static_cast<size_t>(pixel.numComponents) * pixel.dataType.getSize();
    data->bytes.resize(static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]) *
                       static_cast<size_t>(std::max(1, size[2])) * texel);
    glBindTexture(target, r.name);
    glGetTexImage(target, 0, pixel.format, pixel.type, data->bytes.data());
    auto it = m_readbacks.find(texture);
    if (it != m_readbacks.end())
    {
      it->second = std::move(data);
      texture->unref(); // one reference per texture with data
    }
    else
      m_readbacks.emplace(texture, std::move(data));
  }
  m_pendingReadbacks.clear();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous2D));
  glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(previous3D));
}

SbBool RendererContext::copyTextureData(SoTexture* texture)
{
  auto it = m_readbacks.find(texture);
  if (it == m_readbacks.end())
    return FALSE;
  ReadbackData& data = *it->second;
  texture->setRenderedImage(data.size, data.numComponents, data.type, std::move(data.bytes));
  m_readbacks.erase(it);
  texture->unref();
  return TRUE;
}
} // namespace renderer
} // namespace quillon
