#pragma once
// GPU side of a virtual texture: the tile cache texture (slots of tile size plus borders), the
// page-table texture (four floats per cell: slot position and sampling rate) and the buffer of
// uniform tile values, with the texture units they are bound on. The virtual-texture classes
// of the large-data library keep their properties here and drive the uploads.
#include <cstdint>
#include <Quillon/SbDataType.h>
#include <Quillon/SbEnums.h>
#include <Quillon/SbString.h>
#include <Quillon/SbVec3i32.h>
#include <Quillon/SbVec4f.h>
#include <Quillon/SoRef.h>
#include <Quillon/SoRefCounter.h>
#include <Quillon/nodes/SoTexture.h>

class SoBufferObject;
class SoNode;
class SoState;

class SoJZTVirtualTextureProxy : public SoRefCounter
{
public:
  SoJZTVirtualTextureProxy();

  // Properties kept for the virtual texture.
  void setInternalFormat(SoTexture::InternalFormat format) { m_internalFormat = format; }
  SoTexture::InternalFormat getInternalFormat() const { return m_internalFormat; }
  void setPageTableSize(const SbVec3i32& size) { m_pageTableSize = size; }
  const SbVec3i32& getPageTableSize() const { return m_pageTableSize; }
  void setTileSize(const SbVec3i32& size) { m_tileSize = size; }
  const SbVec3i32& getTileSize() const { return m_tileSize; }
  void setPhysicalSize(const SbVec3i32& size) { m_physicalSize = size; }
  const SbVec3i32& getPhysicalSize() const { return m_physicalSize; }
  void setBorderSize(int border) { m_borderSize = border; }
  int getBorderSize() const { return m_borderSize; }
  void setUniformBufferCapacity(size_t bytes) { m_uniformCapacity = bytes; }
  size_t getUniformBufferCapacity() const { return m_uniformCapacity; }
  // Uniform-buffer binding point of the uniform tile values.
  void setUniformBufferBinding(int binding) { m_uniformBinding = binding; }
  int getUniformBufferBinding() const { return m_uniformBinding; }
  // Slots per axis: physical size divided by the slot size (tile plus two borders).
  virtual SbVec3i32 getSlotGridDimensions() const;

  void setVolumeTextureUnit(int unit) { m_volumeUnit = unit; }
  int getVolumeTextureUnit() const { return m_volumeUnit; }
  // A reserved unit name followed by the unit in decimal; the unit is that number.
  void setPageTableTextureUnit(const SbString& nameAndUnit);
  int getPageTableTexUnit() const { return m_pageTableUnit; }
  void setMinFilter(SoTexture::Filter filter) { m_minFilter = filter; }
  void setMagFilter(SoTexture::Filter filter) { m_magFilter = filter; }
  void setWrap(SoTexture::Wrap wrap) { m_wrap = wrap; }
  SoTexture::Filter getMinFilter() const { return m_minFilter; }
  SoTexture::Filter getMagFilter() const { return m_magFilter; }
  SoTexture::Wrap getWrap() const { return m_wrap; }

  // Creates the GPU objects in the state's context at the current sizes (releasing older ones).
  SbBool create(SoState* state);
  // Releases the GPU objects (deleted when their context is current).
  void release();
  // Whether the GPU objects exist for the state's context.
  SbBool isValid(SoState* state) const;
  // Uploads the texels of one tile (tile size, `format` components of `type`) into a slot,
  // inside its borders. FALSE when the objects do not exist, the slot is outside the grid or
  // the buffer is too small.
  SbBool uploadTile(SoState* state, const SbVec3i32& slot, SbEnums::ImageDataFormat format, SbDataType type,
                    SoBufferObject* buffer);
  // Replaces the whole page table: page-table size cells, four floats each.
  void sendPageTable(SoState* state, const float* cells);
  // Replaces the first `count` uniform tile values.
  void sendUniformData(SoState* state, const SbVec4f* values, size_t count);
  // Binds the cache and page table on their units and the uniform values on their binding.
  void bind(SoState* state);
  void unbind(SoState* state);

  // OpenGL objects (0 before create).
  unsigned getCacheTexture() const { return m_cacheTexture; }
  unsigned getPageTableTexture() const { return m_pageTableTexture; }
  unsigned getUniformBuffer() const { return m_uniformBuffer; }
  unsigned getCacheTarget() const { return getTarget(); }
  // Node binding the cache texture on the current texture unit when traversed.
  SoNode* getVolumeTextureHolder();

  static int getDefaultBorderSize() { return 0; }

protected:
  ~SoJZTVirtualTextureProxy() override;
  // OpenGL target of the cache and page-table textures.
  virtual unsigned getTarget() const;

private:
  void applySampling(unsigned target) const;

  SoTexture::InternalFormat m_internalFormat = SoTexture::RGBA8;
  SbVec3i32 m_pageTableSize{1, 1, 1};
  SbVec3i32 m_tileSize{1, 1, 1};
  SbVec3i32 m_physicalSize{1, 1, 1};
  int m_borderSize = 0;
  size_t m_uniformCapacity = 16 * 1024;
  int m_uniformBinding = 1;
  int m_volumeUnit = 0;
  int m_pageTableUnit = 1;
  SoTexture::Filter m_minFilter = SoTexture::LINEAR;
  SoTexture::Filter m_magFilter = SoTexture::LINEAR;
  SoTexture::Wrap m_wrap = SoTexture::CLAMP_TO_EDGE;

  int m_context = -1;
  uint64_t m_contextId = 0;
  unsigned m_cacheTexture = 0;
  unsigned m_pageTableTexture = 0;
  unsigned m_uniformBuffer = 0;
  SoRef<SoNode> m_holder;
};

// Volume cache of 3D tiles with borders of one texel by default.
class SoJZTVirtualTexture3DProxy : public SoJZTVirtualTextureProxy
{
public:
  static int getDefaultBorderSize() { return 1; }

protected:
  ~SoJZTVirtualTexture3DProxy() override = default;
};

// 2D cache (height fields): slots and page table in one layer.
class SoJZTVirtualTexture2DProxy : public SoJZTVirtualTextureProxy
{
protected:
  ~SoJZTVirtualTexture2DProxy() override = default;
  unsigned getTarget() const override;
};

// Layered cache of T x T slots cut by an oblique slice.
class SoJZTVirtualTextureOblSliceProxy : public SoJZTVirtualTextureProxy
{
protected:
  ~SoJZTVirtualTextureOblSliceProxy() override = default;
};

// Cache of the skin faces' tiles; keeps the face being loaded.
class SoJZTVirtualTextureVSkinProxy : public SoJZTVirtualTextureProxy
{
public:
  void setCurrentFace(int face) { m_face = face; }
  int getCurrentFace() const { return m_face; }

protected:
  ~SoJZTVirtualTextureVSkinProxy() override = default;

private:
  int m_face = 0;
};
