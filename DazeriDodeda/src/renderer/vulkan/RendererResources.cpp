// Resource commands of the Vulkan renderer for buffers, textures, shader objects and programs,
// and the two read-back queries of the caller's thread.

#include "renderer/vulkan/Renderer.h"

#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/ShaderObject.h"
#include "renderer/vulkan/ShaderProgram.h"
#include "renderer/vulkan/Texture.h"

#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

// Read afresh each time: tools switch it on while the application runs.
bool keepsCompilerLogs()
{
  return SoPreferences::getBool("QLN_GLSL_DEBUG", false);
}

} // namespace

// Buffers.

void Renderer::execute(CommandCreateBuffer& c)
{
  // The data block passes to the renderer and goes after the upload.
  helper::OwnedBlock data = c.releaseData();
  BufferProperties properties = c.properties;
  properties.data = data.get();
  auto buffer = std::make_shared<Buffer>();
  buffer->create(m_memoryAllocator, m_frameManager, properties);
  m_resources.set(c.handle, buffer);
  noteRecordedWork();
}

void Renderer::execute(CommandUpdateBuffer& c)
{
  helper::OwnedBlock data = c.releaseData();
  auto buffer = find(c.handle, "update", "buffer");
  if (!buffer)
    return;
  BufferProperties properties = c.properties;
  properties.data = data.get();
  buffer->update(m_memoryAllocator, m_frameManager, properties);
  noteRecordedWork();
}

void Renderer::execute(CommandResizeBuffer& c)
{
  if (auto buffer = find(c.handle, "resize", "buffer"))
    buffer->resize(m_memoryAllocator, m_frameManager, c.size > 0 ? static_cast<size_t>(c.size) : 0);
}

void Renderer::execute(CommandMapBuffer& c)
{
  auto buffer = find(c.handle, "map", "buffer");
  if (!buffer)
    return;
  buffer->map(m_memoryAllocator, m_frameManager, c.offset, c.length > 0 ? static_cast<size_t>(c.length) : 0,
              c.access);
}

void Renderer::execute(CommandUnmapBuffer& c)
{
  if (auto buffer = find(c.handle, "unmap", "buffer"))
  {
    buffer->unmap(m_memoryAllocator, m_frameManager);
    noteRecordedWork();
  }
}

void Renderer::execute(CommandCopyBuffer& c)
{
  auto source = m_resources.get(c.srcHandle);
  auto destination = m_resources.get(c.destHandle);
  if (!source || !destination)
  {
    Logger::error("[Renderer] Trying to copy data between invalid buffers.");
    return;
  }
  if (c.size <= 0)
    return;
  // Outside a pass: a copy may not be recorded inside one.
  interruptRendering();
  // Uploads and copies recorded before (staging copies included) finish before this copy reads
  // its source or overwrites its destination.
  using S = vk::PipelineStageFlagBits2;
  using A = vk::AccessFlagBits2;
  const vk::MemoryBarrier2 barrier(S::eAllTransfer, A::eTransferWrite, S::eAllTransfer,
                                   A::eTransferRead | A::eTransferWrite);
  const vk::CommandBuffer commandBuffer = m_frameManager.getCommandBuffer();
  commandBuffer.pipelineBarrier2(vk::DependencyInfo().setMemoryBarriers(barrier));
  source->copyToBuffer(*destination, c.srcOffset, c.destOffset, static_cast<size_t>(c.size), commandBuffer);
  noteRecordedWork();
}

void Renderer::execute(CommandDestroyBuffer& c)
{
  destroyObject(c.handle, "buffer", [this](Buffer* buffer) { buffer->destroy(m_memoryAllocator, m_frameManager); });
}

// Textures.

void Renderer::execute(CommandCreateTexture& c)
{
  auto texture = std::make_shared<Texture>();
  texture->create(m_device, m_memoryAllocator, m_frameManager, c.properties);
  m_resources.set(c.handle, texture);
  noteRecordedWork();
}

void Renderer::execute(CommandResizeTexture& c)
{
  // A Vulkan texture changes size through an update only.
  if (auto texture = find(c.handle, "resize", "texture"))
    texture->resize(c.width, c.height, c.depth);
}

void Renderer::execute(CommandUpdateTexture& c)
{
  auto texture = find(c.handle, "update", "texture");
  leavePassFor(texture.get());
  if (texture)
  {
    texture->update(m_device, m_memoryAllocator, m_frameManager, c.properties);
    noteRecordedWork();
  }
}

void Renderer::execute(CommandReadbackTexture& c)
{
  auto texture = find(c.handle, "read back", "texture");
  leavePassFor(texture.get());
  if (texture)
  {
    texture->readbackData(m_memoryAllocator, m_frameManager);
    noteRecordedWork();
  }
}

void Renderer::execute(CommandUpdateTextureBatchData& c)
{
  auto texture = find(c.handle, "update", "texture");
  leavePassFor(texture.get());
  if (texture)
  {
    texture->updateBatchData(m_device, m_memoryAllocator, m_frameManager, c.properties);
    noteRecordedWork();
  }
}

void Renderer::execute(CommandDestroyTexture& c)
{
  destroyObject(c.handle, "texture",
                [this](Texture* texture) { texture->destroy(m_device, m_memoryAllocator, m_frameManager); });
}

void Renderer::execute(CommandGenerateMipmap& c)
{
  if (!c.handle.isValid())
  {
    interruptRendering();
    return;
  }
  auto texture = find(c.handle, "generate the mipmaps of", "texture");
  leavePassFor(texture.get());
  if (texture)
  {
    texture->generateMipmaps(m_device, m_memoryAllocator, m_frameManager);
    noteRecordedWork();
  }
}

// Shader objects and programs: a failed parse or link is stored like a successful one, with
// its text for the caller.

void Renderer::execute(CommandCreateShaderObject& c)
{
  auto object = std::make_shared<ShaderObject>();
  const bool parsed = object->create(c.properties);
  if (!parsed || keepsCompilerLogs())
  {
    ErrorText error = shaderObjectError(c.handle);
    object->getErrorMessage(error.text);
  }
  m_resources.set(c.handle, object);
}

void Renderer::execute(CommandDestroyShaderObject& c)
{
  if (c.handle.isValid())
    clearShaderObjectError(c.handle);
  destroyObject(c.handle, "shader object", [](ShaderObject* object) { object->destroy(); });
}

void Renderer::execute(CommandCreateShaderProgram& c)
{
  std::vector<ShaderObject*> objects;
  objects.reserve(c.properties.shaderObjects.size());
  for (const ShaderObjectHandle& handle : c.properties.shaderObjects)
  {
    auto object = m_resources.get(handle);
    if (!object)
    {
      // Linking without one of the stages would build a different program.
      ErrorText error = shaderProgramError(c.handle);
      error.text = "Shader object " + std::to_string(handle.index) + " does not exist.";
      Logger::error("[Renderer] Trying to link an invalid shader object.");
      m_resources.set(c.handle, std::make_shared<ShaderProgram>());
      return;
    }
    objects.push_back(object.get());
  }
  auto program = std::make_shared<ShaderProgram>();
  const bool linked = program->create(m_device, m_frameManager, objects, c.properties.cacheFilePath);
  if (!linked || keepsCompilerLogs())
  {
    ErrorText error = shaderProgramError(c.handle);
    program->getErrorMessage(error.text);
  }
  m_resources.set(c.handle, program);
}

void Renderer::execute(CommandDestroyShaderProgram& c)
{
  if (c.handle.isValid())
    clearShaderProgramError(c.handle);
  destroyObject(c.handle, "shader program",
                [this](ShaderProgram* program) { program->destroy(m_device, m_frameManager); });
}

void Renderer::execute(CommandDestroyShaderParameter& c)
{
  destroyObject(c.handle, "shader parameter");
}

// No transform feedback on this back end.
void Renderer::execute(CommandBeginTransformFeedback&) {}
void Renderer::execute(CommandEndTransformFeedback&) {}

// Caller's thread.

void* Renderer::getMappedBuffer(const BufferHandle& handle)
{
  if (!handle.isValid())
    return nullptr;
  auto buffer = m_resources.get(handle);
  return buffer ? buffer->getMappedAddress() : nullptr;
}

void Renderer::getTextureData(const TextureHandle& handle, void* data, size_t texSize)
{
  // Not while the render thread records: a destroy or a new read-back replaces the buffer.
  std::lock_guard<std::mutex> lock(m_mutex);
  auto texture = handle.isValid() ? m_resources.get(handle) : nullptr;
  if (!texture)
  {
    Logger::error("[Renderer] Trying to readback an invalid texture.");
    return;
  }
  texture->getData(m_memoryAllocator, m_frameManager, data, texSize);
}

} // namespace vulkan
} // namespace dazeridodeda
