#pragma once
// A draw of the OpenGL renderer and the batches it is drawn from. A draw holds one or more
// draw-property sets; the renderer groups them into batches, merging the vertex and index data
// of several sets (or several primitives of one set) into one multi-draw per primitive type.
// A batch is dirty-linked to the buffers it was built from, so that a change or destruction of
// one of them makes the draw rebuild before it is drawn again.

#include "renderer/GL/BaseResourceGL.h"
#include "renderer/GL/StateGL.h"

#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <Quillon/SoGLGlew.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace dazeridodeda
{

class ShaderProgramGL;

// Per shader-state slot (0 transform, 1 material): source shader-buffer handle to its slot in
// the merged buffer.
using IndirectTable = std::array<std::map<uint32_t, int>, 2>;

class Batch : public BaseResourceGL
{
public:
  struct PerPrimData
  {
    DrawPrimitive m_primitive;
    // One entry per range of a multi-draw; empty for a primitive drawn by one call.
    std::vector<int> m_count;
    std::vector<void*> m_indices;
    std::vector<int> m_baseVertex;
  };

  Batch() = default;
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch() override = default;

  bool hasMergedShaderBuffers() const
  {
    return m_mergedShaderBufferHandle[0].isValid() || m_mergedShaderBufferHandle[1].isValid();
  }

  void drawIndexed(const DrawPrimitive& primitive, GLenum indexDataType) const;
  void multiDrawIndexed(const PerPrimData& primData, GLenum indexDataType) const;
  // Constant values of the attributes that have no vertex buffer.
  void drawOverall(const ShaderProgramGL* program, const DrawProperties* drawProperties) const;

  std::vector<BufferHandle> m_buffers;
  std::vector<VertexBufferHandle> m_vertexBuffers;
  IndirectTable m_indirectTable;
  ShaderBufferHandle m_indirectShaderBuffer[2];
  ShaderBufferHandle m_mergedShaderBufferHandle[2];
  std::vector<PerPrimData> m_perPrimData;
  std::vector<DrawPropertiesHandle> m_drawProperties;
  bool m_isMerged = false;
  bool m_useMergedVertexBuffers = false;
  std::vector<IndexBufferHandle> m_mergedIndexBuffers;
  // Raw buffers of the shader-buffer merge, per slot: indirection then merged.
  BufferHandle m_mergedShaderRawBuffers[2][2];
};

// Sets a constant attribute value by component count and data type; other combinations do nothing.
void dispatchVertexAttrib(GLuint index, SbDataType::DataType dataType, char* data, int numComponents, bool normalize);

class DrawGL
{
public:
  void create(std::shared_ptr<const ShaderStateCoreProperties> shaderProperties,
              std::shared_ptr<const GfxStateProperties> gfxState)
  {
    update(std::move(shaderProperties), std::move(gfxState));
  }
  void update(std::shared_ptr<const ShaderStateCoreProperties> shaderProperties,
              std::shared_ptr<const GfxStateProperties> gfxState);

  void addDrawProperties(const DrawPropertiesHandle& handle);
  void removeDrawProperties(const DrawPropertiesHandle& handle);
  void removeAllDrawProperties();

  DrawPropertiesHandle getDrawProperties(size_t index) const { return m_drawProperties[index]; }
  size_t getNumDrawProperties() const { return m_drawProperties.size(); }
  const std::vector<DrawPropertiesHandle>& getDrawPropertiesList() const { return m_drawProperties; }
  StateGL& getState() { return m_gfxState; }
  std::shared_ptr<const ShaderStateCoreProperties> getShaderState() const { return m_shaderProperties; }
  // Replaces the graphics-state record (the draw path scales it by the viewport's render scale).
  void setGfxState(std::shared_ptr<const GfxStateProperties> gfxState) { m_gfxState = StateGL(std::move(gfxState)); }

  // Built, no batch dirty, and at least one batch.
  bool isValid() const;
  void setValid();
  // One batch with all the sets and copies of the indirect tables.
  Batch& addSingleBatch();
  Batch& addBatch();

  std::vector<std::unique_ptr<Batch>>& getBatches() { return m_batches; }
  IndirectTable& getIndirectTable() { return m_indirectTable; }

private:
  IndirectTable m_indirectTable;
  // Batches stay at their address: resources link to them by pointer.
  std::vector<std::unique_ptr<Batch>> m_batches;
  bool m_isValid = false;
  std::vector<DrawPropertiesHandle> m_drawProperties;
  std::shared_ptr<const ShaderStateCoreProperties> m_shaderProperties;
  StateGL m_gfxState;
};

} // namespace dazeridodeda
