#pragma once
// One engine render target: an OpenGL framebuffer whose attachments are levels or layers of
// textures. It is rebuilt lazily, at its next use, when its description changes or an attached
// texture gets a new name; an attached texture that is destroyed is dropped from it.

#include "renderer/GL/BaseResourceGL.h"

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SoGLGlew.h>

#include <array>
#include <cstdint>
#include <vector>

namespace dazeridodeda
{

class TextureGL;

class RenderTargetGL : public BaseResourceGL
{
public:
  struct AttachmentInfos
  {
    GLenum target = GL_INVALID_ENUM;
    GLenum attachment = GL_INVALID_ENUM;
    uint16_t layer = 0;
    uint8_t mipLevel = 0;
  };
  // Entries of the attachment table, the end mark included.
  static constexpr size_t MaxAttachmentEntries = 19;
  static constexpr size_t MaxDrawBuffers = 8;

  RenderTargetGL() = default;
  RenderTargetGL(const RenderTargetGL&) = delete;
  RenderTargetGL& operator=(const RenderTargetGL&) = delete;
  ~RenderTargetGL() override;

  // 'textures' holds the texture of each attachment of 'properties', null where there is none.
  void update(const RenderTargetProperties& properties, const std::vector<TextureGL*>& textures);
  // Rebuilds when needed, then binds the framebuffer.
  void use();
  void destroy() override;

  GLuint getId() const { return m_id; }
  bool isColorTargetAttached(unsigned i) const { return i < 32 && (m_colorTargetAttached & (1u << i)) != 0; }
  bool isDepthTargetAttached() const { return m_depthTargetAttached; }
  bool isStencilTargetAttached() const { return m_stencilTargetAttached; }
  bool isDepthStencilTargetAttached() const { return m_depthStencilTargetAttached; }
  const RenderTargetProperties& getProperties() const { return m_properties; }
  const std::vector<TextureGL*>& getTextures() const { return m_textures; }
  const AttachmentInfos& getAttachment(size_t i) const { return m_targetAttached[i]; }
  bool needRecreate() const { return m_id == 0 || isDirty(); }

protected:
  void onChildDestroyed(BaseResourceGL* child) override;

private:
  void create();
  void update();
  void deleteFramebuffer();
  void detachAll();
  static void setupFramebufferTexture(GLuint textureId, const AttachmentInfos& entry);

  GLuint m_id = 0;
  uint32_t m_colorTargetAttached = 0;
  std::array<AttachmentInfos, MaxAttachmentEntries> m_targetAttached{};
  bool m_depthTargetAttached = false;
  bool m_stencilTargetAttached = false;
  bool m_depthStencilTargetAttached = false;
  RenderTargetProperties m_properties;
  std::vector<TextureGL*> m_textures;
  // The same textures as links, taken while they are alive, to recognise one that is going.
  std::vector<BaseResourceGL*> m_textureLinks;
};

} // namespace dazeridodeda
