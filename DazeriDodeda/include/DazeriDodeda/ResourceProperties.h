#pragma once
// Records describing the resources created and updated through the context: buffers, vertex and
// index streams, shader buffers, textures, samplers, render targets, viewports, queries, shader
// objects and programs, computes and ray tracing. Plain values, copied member by member; data
// pointers refer to the caller's memory and are never owned by a record.

#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/TextureFormat.h>

#include <Quillon/SbColorRGBA.h>
#include <Quillon/SbDataType.h>
#include <Quillon/SbEnums.h>
#include <Quillon/SbString.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/SbVec3i32.h>
#include <Quillon/SbVec4i32.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dazeridodeda
{

using Vec2i32 = SbVec2i32;
using Vec4i32 = SbVec4i32;

enum VertexAttribBinding : unsigned int
{
  ATTRIB_POSITION = 0,
  ATTRIB_NORMAL = 1,
  ATTRIB_TANGENT = 2,
  ATTRIB_COLOR0 = 3,
  ATTRIB_COLOR1 = 4,
  ATTRIB_TEXCOORD0 = 5,
  ATTRIB_TEXCOORD1 = 6,
  ATTRIB_TEXCOORD2 = 7,
  ATTRIB_TEXCOORD3 = 8,
  ATTRIB_TEXCOORD4 = 9,
  ATTRIB_TEXCOORD5 = 10,
  ATTRIB_TEXCOORD6 = 11,
  ATTRIB_TEXCOORD7 = 12,
  ATTRIB_CUSTOM = 13
};

// Bit flags.
enum BufferUsageFlag : unsigned int
{
  DYNAMIC_USAGE = 1,
  DEVICE_MEMORY = 2,
  HOST_VISIBLE = 4,
  TRANSFER_SRC = 8,
  TRANSFER_DST = 16,
  INDEX_BUFFER = 32,
  VERTEX_BUFFER = 64,
  STORAGE_BUFFER = 128,
  UNIFORM_BUFFER = 256,
  USAGE_SHADER_BINDING_TABLE = 512,
  USAGE_ACCELERATION_STRUCTURE = 1024,
  USAGE_ACCELERATION_STRUCTURE_INSTANCES = 2048
};

enum TextureType : unsigned int
{
  TEXTURE_1D = 0,
  TEXTURE_1D_ARRAY = 1,
  TEXTURE_2D = 2,
  TEXTURE_2D_MULTISAMPLE = 3,
  TEXTURE_2D_ARRAY = 4,
  TEXTURE_2D_MULTISAMPLE_ARRAY = 5,
  TEXTURE_3D = 6,
  TEXTURE_CUBE_MAP = 7,
  TEXTURE_CUBE_MAP_ARRAY = 8,
  TEXTURE_BUFFER = 9
};

// Blue is 1 and green 2.
enum TextureSwizzle : unsigned int
{
  TEX_SWIZZLE_RED = 0,
  TEX_SWIZZLE_BLUE = 1,
  TEX_SWIZZLE_GREEN = 2,
  TEX_SWIZZLE_ALPHA = 3,
  TEX_SWIZZLE_ZERO = 4,
  TEX_SWIZZLE_ONE = 5
};

enum TextureAddressMode : unsigned int
{
  TEX_ADDRESS_MIRROR_CLAMP = 0,
  TEX_ADDRESS_CLAMP = 1,
  TEX_ADDRESS_REPEAT = 2,
  TEX_ADDRESS_CLAMP_BORDER = 3,
  TEX_ADDRESS_CLAMP_TO_EDGE = 4,
  TEX_ADDRESS_MIRROR_REPEAT = 5
};

enum TextureFilter : unsigned int
{
  TEX_FILTER_NONE = 0,
  TEX_FILTER_NEAREST = 1,
  TEX_FILTER_LINEAR = 2
};

enum RenderTargetAttachment : unsigned int
{
  COLOR_ATTACHMENT0 = 0,
  COLOR_ATTACHMENT1,
  COLOR_ATTACHMENT2,
  COLOR_ATTACHMENT3,
  COLOR_ATTACHMENT4,
  COLOR_ATTACHMENT5,
  COLOR_ATTACHMENT6,
  COLOR_ATTACHMENT7,
  COLOR_ATTACHMENT8,
  COLOR_ATTACHMENT9,
  COLOR_ATTACHMENT10,
  COLOR_ATTACHMENT11,
  COLOR_ATTACHMENT12,
  COLOR_ATTACHMENT13,
  COLOR_ATTACHMENT14,
  COLOR_ATTACHMENT15,
  MAX_COLOR_ATTACHMENT = 16,
  DEPTH_ATTACHMENT = 17,
  STENCIL_ATTACHMENT = 18,
  DEPTH_STENCIL_ATTACHMENT = 19
};

// A raw GPU buffer.
struct BufferProperties
{
  uint16_t usageFlag = 0;       // BufferUsageFlag bits
  intptr_t size = 0;            // bytes
  void* data = nullptr;         // initial or new contents, 'size' bytes, or null
  BufferHandle bufferHandle;    // an existing buffer where the record designates one
};

// One vertex attribute stream read from a buffer.
struct VertexBufferProperties
{
  VertexAttribBinding attribIndex = ATTRIB_POSITION;
  SbDataType attribType = SbDataType::FLOAT;
  bool attribNormalized = false;
  uint8_t attribComponentsCount = 3;
  uint32_t stride = 0;          // 0: tightly packed
  uint32_t offset = 0;
  uint32_t divisor = 0;         // 0: per vertex
  BufferHandle bufferHandle;
  std::string name;             // attribute name in the shader program
};

struct IndexBufferProperties
{
  SbDataType dataType = SbDataType::UNSIGNED_INT32;
  BufferHandle bufferHandle;
};

struct ShaderBufferProperties
{
  SbEnums::ShaderBufferType type = SbEnums::SHADER_STORAGE_BUFFER;
  BufferHandle bufferHandle;
  std::string name;             // block name in the shader program
};

// A texture and, optionally, its initial pixel data.
//
// Layout of imgData: one block per mipmap level from level 0. Cube maps and cube-map arrays
// hold six blocks per level, level after level (block level * 6 + face, faces +X, -X, +Y,
// -Y, +Z, -Z). A cube-map array block holds its face for every layer, layer after layer
// (imageSize(level) bytes); gatherCubeMapArrayLevel() turns the six blocks of a level into
// the layer-face order of the graphics APIs.
struct TextureProperties
{
  TextureProperties();

  TextureType texType;
  bool immutableStorage;
  bool compressedImage;
  uint32_t imageUsage;          // SbEnums::ImageUsage bits
  uint32_t memoryType;          // SbEnums::MemoryType
  uint32_t width;
  uint32_t height;
  uint32_t depth;
  uint16_t baseLevel;
  uint16_t maxLevel;
  uint8_t sampleCount;
  SbEnums::ImageDataFormat imgFormat;
  TextureFormat texFormat;
  TextureSwizzle swizzleMask[4];
  SbDataType imgDataType;
  std::vector<void*> imgData;
  std::vector<unsigned int> compressedImgSize;
  SbString label;

  // Bytes of one image (one face) of the given level; for a compressed texture the entry of
  // compressedImgSize, 0 past its end.
  size_t imageSize(uint8_t level) const;
  // Images per level supplied in imgData.
  size_t getNumFaces() const;
  // Levels supplied in imgData (8 bits: counts above 255 wrap).
  uint8_t getNumLevels() const;

  static int numComponents(SbEnums::ImageDataFormat format);
  int numComponents() const { return numComponents(imgFormat); }
  static size_t voxelSizeBytes(SbEnums::ImageDataFormat format, SbDataType type);
  size_t voxelSizeBytes() const { return voxelSizeBytes(imgFormat, imgDataType); }

  static size_t imageSize(uint32_t width, uint32_t height, uint32_t depth, uint8_t level, size_t voxelSize);
  static size_t imageSize(uint32_t width, uint32_t height, uint32_t depth, uint8_t level,
                          SbEnums::ImageDataFormat format, SbDataType type);

  // Layer-faces of one level of a cube-map array (depth layers of six faces, layer-major) written
  // to 'dst', which holds 6 * imageSize(level) bytes. Needs the level's six blocks in imgData.
  void gatherCubeMapArrayLevel(uint8_t level, void* dst) const;

  bool operator==(const TextureProperties& other) const;
  bool operator!=(const TextureProperties& other) const { return !(*this == other); }
};

// A texture level bound as a shader image.
struct TextureImageProperties
{
  TextureImageProperties() : layer(-1), unit(0), mipmap(0), access(SbEnums::READ) {}

  TextureHandle handle;
  std::string name;             // image uniform in the shader program
  int16_t layer;                // negative: all layers
  uint8_t unit;
  uint8_t mipmap : 5;
  uint8_t access : 2;           // SbEnums::BufferAccess

  bool operator==(const TextureImageProperties& other) const;
  bool operator!=(const TextureImageProperties& other) const { return !(*this == other); }
};

// One attachment of a render target.
struct RenderTextureProperty
{
  TextureHandle handle;
  uint16_t layer = 0;
  uint8_t attachment = COLOR_ATTACHMENT0; // RenderTargetAttachment
  uint8_t mipLevel = 0;

  bool operator==(const RenderTextureProperty& other) const;
  bool operator!=(const RenderTextureProperty& other) const { return !(*this == other); }
};

struct RenderTargetProperties
{
  RenderTargetProperties() { renderTargets.reserve(2); }

  std::vector<RenderTextureProperty> renderTargets;
  bool sRGB = false;

  // Compares the attachments only; sRGB takes no part.
  bool operator==(const RenderTargetProperties& other) const { return renderTargets == other.renderTargets; }
  bool operator!=(const RenderTargetProperties& other) const { return !(*this == other); }
};

// One sub-image of a batched texture update.
struct TextureDataProperties
{
  TextureDataProperties() : copyData(true), deleteData(true) {}

  uint32_t xOffset = 0, yOffset = 0, zOffset = 0;
  uint32_t width = 0, height = 0, depth = 0;
  uint8_t face = 0;
  SbEnums::ImageDataFormat imgFormat = SbEnums::IMG_FORMAT_RGBA;
  SbDataType imgDataType = SbDataType::UNSIGNED_BYTE;
  uint32_t rowLength = 0;       // texels per source row, 0: width
  uint32_t imageHeight = 0;     // rows per source image, 0: height
  uint32_t compressedSize = 0;  // bytes of compressed data
  int mipLevel = 0;
  void* imgData = nullptr;
  bool copyData : 1;            // the command copies the sub-image when it is made
  bool deleteData : 1;          // the command frees imgData (operator delete) when it goes

  size_t subImageSize() const;
  size_t texelSize() const;
};

struct TextureUpdateBatchDataProperties
{
  std::vector<TextureDataProperties> subImages;
};

struct SamplerProperties
{
  SamplerProperties();

  SbColorRGBA borderColor;
  float maxAnisotropy;
  uint8_t sAddressMode : 3;
  uint8_t tAddressMode : 3;
  uint8_t rAddressMode : 3;
  uint8_t minFilter : 2;
  uint8_t magFilter : 2;
  uint8_t mipmapFilter : 2;

  bool operator==(const SamplerProperties& other) const;
  bool operator!=(const SamplerProperties& other) const { return !(*this == other); }
};

struct ViewportProperties
{
  Vec4i32 region{0, 0, 0, 0};   // x, y, width, height
  Vec2i32 windowSize{0, 0};
  float nearClipMapping = 0.0f;
  float farClipMapping = 1.0f;
  float renderScale = 1.0f;

  bool operator==(const ViewportProperties& other) const;
  bool operator!=(const ViewportProperties& other) const { return !(*this == other); }
};

struct QueryProperties
{
  SbEnums::QueryType type = SbEnums::QUERY_SAMPLES_PASSED;
};

// Eight bytes read according to the query's type.
struct QueryResult
{
  QueryResult() : timeStamp(0) {}

  union
  {
    uint32_t samplesPassed;
    bool anySamplesPassed;
    bool anySamplesPassedConservative;
    uint32_t primitivesGenerated;
    uint32_t transformFeedbackPrimitivesWritten;
    uint64_t timeElapsed;
    uint64_t timeStamp;
  };
};

struct ShaderObjectProperties
{
  SbEnums::ShaderType type = SbEnums::SHADER_TYPE_VERTEX;
  std::string sourceCode;       // GLSL
};

struct ShaderProgramProperties
{
  std::vector<ShaderObjectHandle> shaderObjects;
  SbString cacheFilePath;       // compiled-program cache of the Vulkan back end; empty: none
};

struct ComputeProperties
{
  SbVec3i32 numGroups{1, 1, 1};
  bool oneShot = false;         // runs once after each create or update
};

// Vulkan back end only.
struct RayTracingParameters
{
  ShaderProgramHandle rayGenAndMissShader;
  ViewportHandle viewport;
  std::vector<ShaderParameterHandle> shaderParameters;
  std::vector<ShaderBufferHandle> shaderBuffers;
  std::vector<TextureImageHandle> textureImages;
  uint32_t maxRayRecursionDepth = 1;
};

} // namespace dazeridodeda
