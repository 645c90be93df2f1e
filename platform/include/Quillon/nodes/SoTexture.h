#pragma once
#include <cstdint>
#include <Quillon/SbBox3i32.h>
#include <Quillon/SbDataType.h>
#include <Quillon/SbVec3i32.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFilePathString.h>
#include <Quillon/fields/SoSFImage.h>
#include <Quillon/fields/SoSFImage3.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/nodes/SoSubNode.h>

#include <map>
#include <vector>

class SoState;
struct SoTextureBinding;

// Base of texture nodes: formats, filters and wrapping, the image data and its OpenGL texture
// for each context. Traversal binds the texture on the current texture unit
// (SoTextureUnitElement) for the following shapes.
class SoTexture : public SoNode
{
  SO_NODE_ABSTRACT_HEADER(SoTexture)
public:
  enum InternalFormat
  {
    AUTO_INTERNAL_FORMAT = 0,
    ALPHA8 = 3,
    ALPHA12 = 4,
    ALPHA16 = 5,
    LUMINANCE8 = 11,
    R8 = 20,
    R16 = 21,
    RG8 = 22,
    RG16 = 23,
    RGB8 = 30,
    RGB16 = 31,
    RGBA8 = 36,
    RGBA16 = 38,
    COMPRESSED_RGBA = 57,
    R16F = 70,
    R32F = 71,
    RG16F = 72,
    RG32F = 73,
    RGB16F = 74,
    RGB32F = 75,
    RGBA16F = 76,
    RGBA_FLOAT32 = 77,
    R32I = 80,
    R32UI = 81,
    DEPTH24 = 90,
    DEPTH32F = 91,
    DEPTH24_STENCIL8 = 92
  };
  // Values are the OpenGL ones.
  enum Filter
  {
    AUTO = 0,
    NEAREST = 0x2600,
    LINEAR = 0x2601,
    NEAREST_MIPMAP_NEAREST = 0x2700,
    LINEAR_MIPMAP_NEAREST = 0x2701,
    NEAREST_MIPMAP_LINEAR = 0x2702,
    LINEAR_MIPMAP_LINEAR = 0x2703
  };
  enum Wrap
  {
    CLAMP = 0x2900,
    REPEAT = 0x2901,
    CLAMP_TO_BORDER = 0x812D,
    CLAMP_TO_EDGE = 0x812F,
    MIRRORED_REPEAT = 0x8370
  };
  enum Model
  {
    MODULATE = 0x2100,
    DECAL = 0x2101,
    BLEND = 0x0BE2,
    REPLACE = 0x1E01
  };
  enum HW_Feature
  {
    HW_NPOT = 0,
    HW_FLOATFORMAT = 1,
    HW_DEPTHFORMAT = 2,
    HW_AUTOMIPMAP = 3,
    HW_BORDER_CLAMP = 4,
    HW_EDGE_CLAMP = 5,
    HW_MIRRORED_REPEAT = 6,
    HW_COMPRESSION_S3TC = 7,
    HW_COMPRESSION_CONVERSION = 8
  };

  SoSFEnum internalFormat;
  SoSFEnum minFilter;
  SoSFEnum magFilter;
  SoSFEnum wrapS;
  SoSFEnum wrapT;
  SoSFEnum model;

  static void initClass();
  static void exitClass();

  static SbBool isSupported(HW_Feature feature, SoState* state = nullptr);
  int getNumSamples(SoState* state = nullptr) const
  {
    (void)state;
    return 1;
  }
  void addInternalUsage(int usage) { m_internalUsage |= usage; }
  int getInternalUsage() const { return m_internalUsage; }

  // Image given directly in memory: size (z = 1 for 2D), components (1 to 4) and sample type.
  // Replaces the whole image.
  void setImageData(const SbVec3i32& size, int numComponents, SbDataType type, const void* data);
  // Replaces the texels of a region of the current image (the box's bounds are inclusive).
  // FALSE when the region leaves the image.
  SbBool setSubImage(const SbBox3i32& region, const void* data);
  const SbVec3i32& getImageSize() const { return m_image.size; }
  // The memory image (null when the texture has none), its components and sample type.
  const void* getImageData() const { return m_image.bytes.empty() ? nullptr : m_image.bytes.data(); }
  int getImageNumComponents() const { return m_image.numComponents; }
  SbDataType getImageDataType() const { return m_image.type; }

  // Render targets: storage of an OpenGL internal format and size, without data, for the
  // state's context; returns the texture name. Rendering owns the texels until an image is set.
  unsigned allocateRenderTarget(SoState* state, const SbVec3i32& size, unsigned glInternalFormat);
  // OpenGL internal format of the render-target storage, 0 when the texture is not one.
  unsigned getRenderTargetFormat() const { return m_targetFormat; }
  // Keeps texels read back from the OpenGL texture as the memory image, without uploading them.
  void setRenderedImage(const SbVec3i32& size, int numComponents, SbDataType type, std::vector<unsigned char> bytes);

  // Creates or updates the texture of the state's context and binds it on the active unit.
  SoTextureBinding install(SoState* state);
  // OpenGL texture of the state's context (0 before the first install); with a null state,
  // that of the first context.
  unsigned getGLTexture(SoState* state) const;
  // OpenGL internal format the image is stored with.
  unsigned getGLInternalFormat() const;
  // OpenGL internal format of an InternalFormat value (0 for AUTO_INTERNAL_FORMAT), and the
  // OpenGL type of samples.
  static unsigned glInternalFormatOf(int format);
  static unsigned glTypeOf(SbDataType type);

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void notify(SoNotList* list) override;

protected:
  SoTexture();
  ~SoTexture() override;

  struct ImageData
  {
    SbVec3i32 size{0, 0, 0};
    int numComponents = 0;
    SbDataType type;
    std::vector<unsigned char> bytes;
  };
  // OpenGL target of the texture.
  virtual unsigned getTarget() const = 0;
  // The image to upload when the memory image is empty (SoTexture2's image field).
  virtual void getFieldImage(ImageData& image) const { (void)image; }
  virtual void setWrapParameters(unsigned target) const;

private:
  struct SubImage
  {
    SbBox3i32 region;
    std::vector<unsigned char> bytes;
  };
  struct ContextTexture
  {
    unsigned name = 0;
    uint64_t contextId = 0;
    bool dirty = true;
    std::vector<SubImage> pendingSubImages;
  };
  void upload(SoState* state, ContextTexture& texture);

  ImageData m_image;
  unsigned m_targetFormat = 0;
  std::map<int, ContextTexture> m_contexts;
  int m_internalUsage = 0;
};

// Two-dimensional texture: the image field (8-bit samples), else the image file named by
// `filename` (PNG, found through the scene-file directories), or an image in memory.
class SoTexture2 : public SoTexture
{
  SO_NODE_HEADER(SoTexture2)
public:
  SoSFFilePathString filename;
  SoSFImage image;
  // An SoRenderToTextureProperty: the image is the rendering of its scene.
  SoSFNode renderToTextureProperty;
  SoTexture2();
  static void initClass();
  static void exitClass();
  void GLRender(SoGLRenderAction* action) override;
  // 1 when the image file was read at the last upload, 0 when it could not be (or none is named).
  int getReadStatus() const { return m_readStatus; }

protected:
  ~SoTexture2() override = default;
  unsigned getTarget() const override;
  void getFieldImage(ImageData& data) const override;

private:
  mutable int m_readStatus = 0;
};

// Three-dimensional texture, of 8-bit, 16-bit or float samples: the images field, or an
// image given in memory.
class SoTexture3 : public SoTexture
{
  SO_NODE_HEADER(SoTexture3)
public:
  SoSFImage3 images;
  SoSFEnum wrapR;
  SoTexture3();
  static void initClass();
  static void exitClass();

protected:
  ~SoTexture3() override = default;
  unsigned getTarget() const override;
  void getFieldImage(ImageData& data) const override;
  void setWrapParameters(unsigned target) const override;
};

namespace quillon
{
namespace impl
{
// Capability queries of the texture implementation.
class SoTextureImpl
{
public:
  static SbBool isTextureFloatSupported(SoState* state)
  {
    (void)state;
    return TRUE;
  }
};
class SoTexture3Impl
{
public:
  static SbBool isTexture3DSupported(SoState* state)
  {
    (void)state;
    return TRUE;
  }
};
} // namespace impl
} // namespace quillon
