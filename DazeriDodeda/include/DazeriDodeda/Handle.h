#pragma once
// Typed resource handles: a 32-bit index into one of the renderer's tables, with a distinct
// C++ type per resource kind so that one kind cannot be passed where another is expected.

#include <cstdint>

namespace dazeridodeda
{

using Handle_t = uint32_t;

// Never handed out by a table.
constexpr Handle_t invalidHandle = 0xFFFFFFFF;

// Tags naming the resource kinds; used only as template arguments of Handle.
namespace concept
{
struct ComputeConcept {};
struct DrawConcept {};
struct DrawPropertiesConcept {};
struct RayTracingConcept {};
struct BufferConcept {};
struct VertexBufferConcept {};
struct IndexBufferConcept {};
struct ShaderBufferConcept {};
struct TextureImageConcept {};
struct SamplerConcept {};
struct TextureConcept {};
struct RenderTargetConcept {};
struct ShaderObjectConcept {};
struct ShaderProgramConcept {};
struct ShaderParameterConcept {};
struct QueryConcept {};
struct ViewportConcept {};
} // namespace concept

template <typename Concept> struct Handle
{
  using concept_type = Concept;

  Handle() : index(invalidHandle) {}
  Handle(Handle_t value) : index(value) {}

  bool isValid() const { return index != invalidHandle; }
  bool operator==(const Handle& other) const { return index == other.index; }
  bool operator!=(const Handle& other) const { return index != other.index; }

  Handle_t index;
};

using ComputeHandle = Handle<concept::ComputeConcept>;
using DrawHandle = Handle<concept::DrawConcept>;
using DrawPropertiesHandle = Handle<concept::DrawPropertiesConcept>;
using RayTracingHandle = Handle<concept::RayTracingConcept>;
using BufferHandle = Handle<concept::BufferConcept>;
using VertexBufferHandle = Handle<concept::VertexBufferConcept>;
using IndexBufferHandle = Handle<concept::IndexBufferConcept>;
using ShaderBufferHandle = Handle<concept::ShaderBufferConcept>;
using TextureImageHandle = Handle<concept::TextureImageConcept>;
using SamplerHandle = Handle<concept::SamplerConcept>;
using TextureHandle = Handle<concept::TextureConcept>;
using RenderTargetHandle = Handle<concept::RenderTargetConcept>;
using ShaderObjectHandle = Handle<concept::ShaderObjectConcept>;
using ShaderProgramHandle = Handle<concept::ShaderProgramConcept>;
using ShaderParameterHandle = Handle<concept::ShaderParameterConcept>;
using QueryHandle = Handle<concept::QueryConcept>;
using ViewportHandle = Handle<concept::ViewportConcept>;

} // namespace dazeridodeda
