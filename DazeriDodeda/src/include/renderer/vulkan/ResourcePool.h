#pragma once
// The Vulkan renderer's seventeen typed resource tables. Handles are allocated on the caller's
// thread; objects are set into their slots, looked up and released on the render thread (a few
// look-ups come from the caller's thread, which the tables' slot locks make safe).
//
// The pool holds the only owning reference the renderer keeps to an object, except where a
// view, texture image or render target needs the object it refers to kept alive (the renderer
// keeps those references beside the pool).

#include "renderer/LockedResourceTable.h"

#include <DazeriDodeda/Handle.h>

#include <functional>
#include <memory>

namespace dazeridodeda
{
namespace vulkan
{

// Kinds of the pool, in member order: object class, handle concept, table member.
#define DAZERIDODEDA_VULKAN_RESOURCE_KINDS(X)                                                              \
  X(Buffer, BufferConcept, m_bufferResources)                                                              \
  X(IndexBuffer, IndexBufferConcept, m_indexBufferResources)                                               \
  X(VertexBuffer, VertexBufferConcept, m_vertexBufferResources)                                            \
  X(ShaderBuffer, ShaderBufferConcept, m_shaderBufferResources)                                            \
  X(Sampler, SamplerConcept, m_samplerResources)                                                           \
  X(Texture, TextureConcept, m_textureResources)                                                           \
  X(TextureImage, TextureImageConcept, m_textureImageResources)                                            \
  X(RenderTarget, RenderTargetConcept, m_renderTargets)                                                    \
  X(Viewport, ViewportConcept, m_viewportResources)                                                        \
  X(Draw, DrawConcept, m_drawResources)                                                                    \
  X(Compute, ComputeConcept, m_computeResources)                                                           \
  X(RayTracing, RayTracingConcept, m_rayTracingResources)                                                  \
  X(DrawProperties, DrawPropertiesConcept, m_drawPropertiesResources)                                      \
  X(ShaderParameter, ShaderParameterConcept, m_shaderParameterResources)                                   \
  X(ShaderObject, ShaderObjectConcept, m_shaderObjectResources)                                            \
  X(ShaderProgram, ShaderProgramConcept, m_shaderProgramResources)                                         \
  X(Query, QueryConcept, m_queryResources)

#define DAZERIDODEDA_VULKAN_DECLARE_CLASS(Class, Concept, member) class Class;
DAZERIDODEDA_VULKAN_RESOURCE_KINDS(DAZERIDODEDA_VULKAN_DECLARE_CLASS)
#undef DAZERIDODEDA_VULKAN_DECLARE_CLASS

class ResourcePool
{
public:
  static constexpr unsigned int s_reservedSize = 0x10000;

  ResourcePool();
  ~ResourcePool();

  ResourcePool(const ResourcePool&) = delete;
  ResourcePool& operator=(const ResourcePool&) = delete;

#define DAZERIDODEDA_VULKAN_TABLE_ACCESS(Class, Concept, member)                                           \
  using Class##Table = LockedResourceTable<Class, concept::Concept>;                                       \
  Class##Table& table(concept::Concept) { return member; }                                                 \
  const Class##Table& table(concept::Concept) const { return member; }
  DAZERIDODEDA_VULKAN_RESOURCE_KINDS(DAZERIDODEDA_VULKAN_TABLE_ACCESS)
#undef DAZERIDODEDA_VULKAN_TABLE_ACCESS

  // The object under a handle; null for the invalid handle and for empty or absent slots.
  template <typename C> auto get(const Handle<C>& handle) { return table(C{}).get(handle); }
  // The object of a handle that is in use (allocated and not yet released); 'live' tells
  // whether it is. A released, never allocated or invalid handle is not live.
  template <typename C> auto getLive(const Handle<C>& handle, bool& live) { return table(C{}).getLive(handle, live); }
  // Stores an object, replacing (and releasing) what the slot held.
  template <typename C, typename T> void set(const Handle<C>& handle, std::shared_ptr<T> object)
  {
    table(C{}).set(handle, std::move(object));
  }
  // Empties the slot and returns the index to the free list.
  template <typename C> void destroyHandle(const Handle<C>& handle) { table(C{}).destroyHandle(handle); }
  template <typename C> Handle<C> allocateHandle() { return table(C{}).allocateHandle(); }
  // Calls 'destroy' with every object in index order, then empties the table; numbering
  // starts again at 0.
  template <typename C, typename Destroy> void destroyTable(Destroy destroy)
  {
    table(C{}).destroyTable(destroy);
  }

private:
#define DAZERIDODEDA_VULKAN_TABLE_MEMBER(Class, Concept, member) Class##Table member;
  DAZERIDODEDA_VULKAN_RESOURCE_KINDS(DAZERIDODEDA_VULKAN_TABLE_MEMBER)
#undef DAZERIDODEDA_VULKAN_TABLE_MEMBER
};

} // namespace vulkan
} // namespace dazeridodeda
