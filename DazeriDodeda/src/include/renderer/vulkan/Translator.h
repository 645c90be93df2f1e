#pragma once
// Translation of the render engine's texture and buffer descriptions into Vulkan parameters,
// and small facts about Vulkan formats. Pure functions, except that translateImageUsage and
// translateBufferUsageFlags may log.

#include "renderer/vulkan/AllocationTypes.h"

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/TextureFormat.h>

#include <Quillon/SbDataType.h>
#include <Quillon/SbEnums.h>

#include <vulkan/vulkan.hpp>

#include <cstdint>

namespace dazeridodeda
{
namespace vulkan
{

vk::ImageCreateInfo translate(const TextureProperties& properties);
vk::ImageViewType translate(TextureType type);
vk::ComponentSwizzle translate(TextureSwizzle swizzle);
// Three-channel layouts and formats widened to four channels.
SbEnums::ImageDataFormat preTranslate(SbEnums::ImageDataFormat format);
TextureFormat preTranslate(TextureFormat format);

// The allocator's request for a texture image (always MemoryUsage::eAuto).
MemoryUsage translateMemoryUsage(uint32_t imageUsage);
// MEM_TYPE_CPY_TO_CPU: eHostAccessSequentialWrite; MEM_TYPE_EXTERNAL: eDedicatedMemory.
AllocationCreateFlags translateAllocationFlags(uint32_t memoryType);
vk::ImageTiling translateTiling(uint32_t memoryType);

uint32_t translateBaseLayer(vk::ImageViewType viewType, const TextureDataProperties& data);
uint32_t translateNumLayers(vk::ImageViewType viewType, uint32_t height, uint32_t depth);
uint32_t translateNumLayers(TextureType type, uint32_t height, uint32_t depth);
vk::Offset3D translateOffset(vk::ImageViewType viewType, uint32_t x, uint32_t y, uint32_t z);
vk::Extent3D translateExtent(vk::ImageViewType viewType, uint32_t width, uint32_t height, uint32_t depth);
vk::Extent3D translateExtent(TextureType type, uint32_t width, uint32_t height, uint32_t depth);
uint32_t getNumMipmapLevel(TextureType type, uint32_t width, uint32_t height, uint32_t depth);

TextureFormat getCompatibleFormatForBlitting(TextureFormat format);
SbDataType::DataType getDataType(vk::Format format);
bool isFloat16(vk::Format format);
bool isFloat32(vk::Format format);
bool isDepthStencil(vk::Format format);
bool isArray(vk::ImageViewType viewType);

class Translator
{
public:
  // Command execution: vertex inputs, fill modes, attachment aspects and memory barriers.
  // 'floatType': the shader reads the attribute as floating point; 'normalized': integers map to
  // [0, 1] or [-1, 1]. A component count other than 2, 3 or 4 gives the one-component format.
  static vk::Format translateVertexFormat(SbDataType dataType, uint8_t numComponents, bool floatType,
                                          bool normalized);
  static vk::PolygonMode translate(FillMode mode);
  static vk::ImageAspectFlags translateRTAttachmentToImageAspect(RenderTargetAttachment attachment);
  // The 16-, 32- and 64-bit signed float formats of one to four components.
  static bool isFloat(vk::Format format);
  // Destination masks of a barrier over the engine's barrier bits (-1: all of them).
  static vk::AccessFlags2 translateAccessFlags(MemoryBarrierBitField flagsBitfield);
  static vk::PipelineStageFlags2 translatePipelineStageFlags(MemoryBarrierBitField flagsBitfield);

  static vk::Format translateTextureFormat(TextureFormat format);
  // The depth aspect alone for combined depth-stencil formats.
  static vk::ImageAspectFlags translateTextureFormatToImageAspect(TextureFormat format);
  static vk::ImageUsageFlags translateImageUsage(uint32_t usage, SbEnums::ImageDataFormat imgFormat);
  static vk::SampleCountFlagBits translateSampleCount(uint8_t count);
  static vk::ImageCreateFlags translateToImageFlags(TextureType type, uint32_t usage);
  static vk::ImageType translateImageTexToImageType(TextureType type);
  static vk::BufferUsageFlags translateBufferUsageFlags(uint16_t bufferUsage);

  // Sampler state (Sampler.cpp). translateMipmapMode logs an unsupported filter code.
  static vk::Filter translateTextureFilter(TextureFilter filter);
  static vk::SamplerMipmapMode translateMipmapMode(TextureFilter filter);
  static vk::SamplerAddressMode translateTextureAddressMode(TextureAddressMode mode);
  static float translateMinLod(TextureFilter mipmapMode, float minLod);
  static float translateMaxLod(TextureFilter mipmapMode, float maxLod);
};

} // namespace vulkan
} // namespace dazeridodeda
