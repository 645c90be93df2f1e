#include "command/Commands.h"

#include "command/DataBlock.h"
#include "command/TextureValidation.h"
#include "renderer/RendererBase.h"

#include <algorithm>
#include <cstring>

namespace dazeridodeda
{

#define DAZERIDODEDA_DEFINE_ACCEPT(Class)                                                                  \
  void Class::accept(RendererBase& renderer) { renderer.execute(*this); }
DAZERIDODEDA_COMMANDS_BEFORE_SHADER_PARAMETERS(DAZERIDODEDA_DEFINE_ACCEPT)
DAZERIDODEDA_COMMANDS_AFTER_SHADER_PARAMETERS(DAZERIDODEDA_DEFINE_ACCEPT, DAZERIDODEDA_DEFINE_ACCEPT)
#undef DAZERIDODEDA_DEFINE_ACCEPT

template <typename P> void CommandCreateShaderParameter<P>::accept(RendererBase& renderer)
{
  renderer.execute(*this);
}

template <typename P> void CommandUpdateShaderParameter<P>::accept(RendererBase& renderer)
{
  renderer.execute(*this);
}

#define DAZERIDODEDA_INSTANTIATE_SHADER_PARAMETER_COMMANDS(Kind)                                           \
  template struct CommandCreateShaderParameter<ShaderParameter##Kind>;                                     \
  template struct CommandUpdateShaderParameter<ShaderParameter##Kind>;
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_INSTANTIATE_SHADER_PARAMETER_COMMANDS, )
#undef DAZERIDODEDA_INSTANTIATE_SHADER_PARAMETER_COMMANDS

// Buffers.

namespace
{

void* takeBufferData(BufferProperties& properties)
{
  void* data = properties.data;
  properties.data = nullptr;
  return data;
}

} // namespace

// The block of both buffer commands: freed with the command unless a renderer took it.
#define DAZERIDODEDA_DEFINE_BUFFER_DATA_OWNERSHIP(Class)                                                   \
  Class::~Class() { helper::freeBlock(properties.data); }                                                \
  helper::OwnedBlock Class::releaseData() { return helper::OwnedBlock(takeBufferData(properties)); }
DAZERIDODEDA_DEFINE_BUFFER_DATA_OWNERSHIP(CommandCreateBuffer)
DAZERIDODEDA_DEFINE_BUFFER_DATA_OWNERSHIP(CommandUpdateBuffer)
#undef DAZERIDODEDA_DEFINE_BUFFER_DATA_OWNERSHIP

void CommandCreateBuffer::init(BufferHandle h, const BufferProperties& bufferProperties)
{
  handle = h;
  properties.usageFlag = bufferProperties.usageFlag;
  properties.size = bufferProperties.size;
  properties.bufferHandle = bufferProperties.bufferHandle;
  helper::freeBlock(takeBufferData(properties));
  if (bufferProperties.data && bufferProperties.size > 0)
    properties.data = helper::duplicateBlock(bufferProperties.data, static_cast<size_t>(bufferProperties.size));
}

void CommandUpdateBuffer::init(BufferHandle h, const BufferProperties& bufferProperties)
{
  handle = h;
  properties.usageFlag = bufferProperties.usageFlag;
  properties.size = bufferProperties.size;
  helper::freeBlock(takeBufferData(properties));
  const size_t size = bufferProperties.size > 0 ? static_cast<size_t>(bufferProperties.size) : 0;
  // Without source data the buffer is cleared rather than filled with stale heap bytes.
  properties.data = bufferProperties.data ? helper::duplicateBlock(bufferProperties.data, size)
                                          : helper::allocateBlock(size, true);
}

// Textures.

namespace
{

void freeImages(TextureProperties& properties)
{
  for (void* block : properties.imgData)
    helper::freeBlock(block);
  properties.imgData.clear();
}

// Copies 'source' into 'copy' with private copies of the first 'numLevels' levels of images.
// An entry missing from, or null in, the caller's list stays null.
void copyTexture(TextureProperties& copy, const TextureProperties& source, size_t numLevels)
{
  freeImages(copy);
  copy = source;
  copy.width = std::max(copy.width, 1u);
  copy.height = std::max(copy.height, 1u);
  copy.depth = std::max(copy.depth, 1u);
  copy.imgData.clear();

  const size_t numFaces = source.getNumFaces();
  copy.imgData.reserve(numLevels * numFaces);
  for (size_t level = 0; level < numLevels; ++level)
  {
    const size_t blockSize = source.compressedImage ? source.compressedImgSize[level]
                                                    : source.imageSize(static_cast<uint8_t>(level));
    for (size_t face = 0; face < numFaces; ++face)
    {
      const size_t index = level * numFaces + face;
      const void* image = index < source.imgData.size() ? source.imgData[index] : nullptr;
      copy.imgData.push_back(image ? helper::duplicateBlock(image, blockSize) : nullptr);
    }
  }
}

// A compressed update brings level 0 only.
size_t updatedLevels(const TextureProperties& source)
{
  return source.compressedImage ? std::min<size_t>(1, source.compressedImgSize.size()) : source.getNumLevels();
}

} // namespace

CommandCreateTexture::~CommandCreateTexture()
{
  freeImages(properties);
}

CommandUpdateTexture::~CommandUpdateTexture()
{
  freeImages(properties);
}

void CommandCreateTexture::init(TextureHandle h, const TextureProperties& texProperties)
{
  handle = h;
  copyTexture(properties, texProperties, texProperties.getNumLevels());
  // Entries past the supplied levels (a partial cube-map level, compressed images without sizes)
  // stay as null entries: the renderer then sees the list as the caller gave it and reports it.
  if (properties.imgData.size() < texProperties.imgData.size())
    properties.imgData.resize(texProperties.imgData.size(), nullptr);
}

void CommandUpdateTexture::init(TextureHandle h, const TextureProperties& texProperties)
{
  handle = h;
  copyTexture(properties, texProperties, updatedLevels(texProperties));
}

// Batched texture updates.

CommandUpdateTextureBatchData::~CommandUpdateTextureBatchData()
{
  for (TextureDataProperties& subImage : properties.subImages)
  {
    if (subImage.deleteData)
      helper::freeBlock(subImage.imgData);
  }
}

void CommandUpdateTextureBatchData::init(TextureHandle h, const TextureUpdateBatchDataProperties& texBatchDataProperties)
{
  handle = h;
  properties = texBatchDataProperties;
  for (TextureDataProperties& subImage : properties.subImages)
  {
    // A block the caller hands over (copyData off, deleteData on) is kept; every other one is
    // copied, so the command never reads the caller's memory after this call.
    if (!subImage.copyData && subImage.deleteData)
      continue;
    const void* source = subImage.imgData;
    subImage.imgData = nullptr;
    subImage.deleteData = false;
    // A sub-image whose sizes or pitches do not fit is dropped (logged), never read.
    if (!source || !isRecordableSubImage(subImage))
      continue;

    if (subImage.compressedSize > 0)
    {
      // Compressed blocks are opaque: copied whole, never by rows.
      subImage.imgData = helper::duplicateBlock(source, subImage.compressedSize);
    }
    else
    {
      const size_t texel = subImage.texelSize();
      const uint32_t rowLength = subImage.rowLength ? subImage.rowLength : subImage.width;
      const uint32_t imageHeight = subImage.imageHeight ? subImage.imageHeight : subImage.height;
      void* block = helper::allocateBlock(subImage.subImageSize());
      if (subImage.width > 0 && subImage.height > 0 && subImage.depth > 0)
      {
        const SbBox3i32 box(SbVec3i32(0, 0, 0),
                            SbVec3i32(static_cast<int32_t>(subImage.width) - 1, static_cast<int32_t>(subImage.height) - 1,
                                      static_cast<int32_t>(subImage.depth) - 1));
        copyBlock(block, source, box,
                  SbVec2i32(static_cast<int32_t>(texel * rowLength), static_cast<int32_t>(imageHeight)), texel);
      }
      subImage.imgData = block;
    }
    subImage.deleteData = true;
    subImage.rowLength = 0;
    subImage.imageHeight = 0;
  }
}

void CommandUpdateTextureBatchData::copyBlock(void* destMem, const void* srcMem, const SbBox3i32& blockSrcBox,
                                              const SbVec2i32& pitch, size_t elemSize)
{
  const SbVec3i32& lo = blockSrcBox.getMin();
  const SbVec3i32& hi = blockSrcBox.getMax();
  const size_t bytesPerRow = static_cast<size_t>(pitch[0]);
  const size_t rowsPerSlice = static_cast<size_t>(pitch[1]);
  const size_t rowSize = static_cast<size_t>(hi[0] - lo[0] + 1) * elemSize;

  const char* src = static_cast<const char*>(srcMem);
  char* dest = static_cast<char*>(destMem);
  size_t sliceStart = static_cast<size_t>(lo[0]) * elemSize +
                      (static_cast<size_t>(lo[1]) + static_cast<size_t>(lo[2]) * rowsPerSlice) * bytesPerRow;
  size_t destOffset = 0;
  for (int32_t z = lo[2]; z <= hi[2]; ++z)
  {
    size_t rowStart = sliceStart;
    for (int32_t y = lo[1]; y <= hi[1]; ++y)
    {
      std::memcpy(dest + destOffset, src + rowStart, rowSize);
      destOffset += rowSize;
      rowStart += bytesPerRow;
    }
    sliceStart += bytesPerRow * rowsPerSlice;
  }
}

} // namespace dazeridodeda
