#pragma once
// One engine texture on OpenGL: storage and images from a TextureProperties record, resize,
// sub-region uploads, mipmaps, and a client copy of level 0 read back for the caller. And a
// texture level bound to an image unit for shader image load/store.

#include "renderer/GL/BaseResourceGL.h"
#include "renderer/GL/ShaderParameterGL.h"

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SoGLGlew.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace dazeridodeda
{

class TextureGL : public BaseResourceGL
{
public:
  TextureGL() = default;
  TextureGL(const TextureGL&) = delete;
  TextureGL& operator=(const TextureGL&) = delete;
  ~TextureGL() override = default;

  void create(const TextureProperties& properties) { setup(properties); }
  void update(const TextureProperties& properties) { setup(properties); }
  // New empty level-0 storage; refused for immutable storage.
  void resize(unsigned width, unsigned height, unsigned depth);
  void updateData(const TextureDataProperties& region);
  void updateBatchData(const TextureUpdateBatchDataProperties& properties);
  void generateMipmap();
  // Reads level 0 into the client copy.
  void readbackData();
  // Bytes of level 0 in the client format.
  size_t computeTextureSize() const;

  void destroy() override;
  void deleteTexture();

  void use(unsigned unit) { bind(unit, true); }
  void unbind(unsigned unit) { bind(unit, false); }
  static void unbindAllTargets(unsigned unit);

  GLuint getId() const { return m_id; }
  GLenum getTarget() const { return m_target; }
  GLenum getInternalFormat() const { return m_internalFormat; }
  GLenum getExternalFormat() const { return m_externalFormat; }
  GLenum getDataType() const { return m_dataType; }
  // The client copy, or null; its size in bytes.
  const unsigned char* getData() const { return m_data.get(); }
  size_t getDataSize() const { return m_dataSize; }
  // Copies at most 'size' bytes of the client copy (fewer when it is shorter) into 'destination'
  // and returns the bytes copied; safe against a read-back running on another thread.
  size_t copyData(void* destination, size_t size) const;
  uint32_t getWidth() const { return m_width; }
  uint32_t getHeight() const { return m_height; }
  uint32_t getDepth() const { return m_depth; }

  // Binding query that belongs to a texture target (GL_TEXTURE_BINDING_2D for unknown targets).
  static GLenum bindingOf(GLenum target);

private:
  void setup(const TextureProperties& properties);
  void translate(const TextureProperties& properties);
  void allocateEmptyTexture(unsigned width, unsigned height, unsigned depth);
  void specifyMutable(const TextureProperties& properties, size_t levels);
  void specifyImmutable(const TextureProperties& properties, size_t levels);
  void specifyCompressed(const TextureProperties& properties, size_t levels);
  void bind(unsigned unit, bool on);
  void freeData();

  bool m_immutable = false;
  bool m_isCompressed = false;
  uint8_t m_sampleCount = 0;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_depth = 0;
  GLuint m_id = 0;
  GLenum m_target = 0;
  GLenum m_binding = 0;
  GLenum m_internalFormat = 0;
  GLenum m_externalFormat = 0;
  GLenum m_dataType = 0;
  GLint m_swizzleMask[4] = {0, 0, 0, 0};
  std::unique_ptr<unsigned char[]> m_data;
  size_t m_dataSize = 0;
  mutable std::mutex m_dataMutex;
};

class TextureImageGL
{
public:
  void create(const TextureImageProperties& properties, TextureGL* texture);
  void update(const TextureImageProperties& properties, TextureGL* texture) { create(properties, texture); }
  bool matches(const TextureImageProperties& properties, const TextureGL* texture) const;
  void bind();
  static void unbind(unsigned unit);
  void destroy() {}

  const std::shared_ptr<ShaderParameterGL1i>& getParameter() const { return m_parameter; }
  unsigned getUnit() const { return m_unit; }
  bool isValid() const { return m_isValid; }
  int getLevel() const { return m_level; }
  bool isLayered() const { return m_layered == GL_TRUE; }
  int getLayer() const { return m_layer; }
  GLenum getAccess() const { return m_access; }

private:
  std::shared_ptr<ShaderParameterGL1i> m_parameter;
  TextureGL* m_texture = nullptr;
  unsigned m_unit = 0;
  int m_level = 0;
  GLboolean m_layered = GL_FALSE;
  int m_layer = 0;
  GLenum m_access = GL_READ_ONLY;
  bool m_isValid = false;
};

} // namespace dazeridodeda
