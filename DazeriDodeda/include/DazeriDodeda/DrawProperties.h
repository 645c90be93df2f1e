#pragma once
// Geometry of a draw: attribute streams, shader buffers, primitive runs and constant attributes.

#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SbDataType.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dazeridodeda
{

enum PrimitiveType : unsigned int
{
  PRIM_POINT = 0,
  PRIM_LINE = 1,
  PRIM_LINE_LOOP = 2,
  PRIM_LINE_STRIP = 3,
  PRIM_TRIANGLE = 4,
  PRIM_TRIANGLE_STRIP = 5,
  PRIM_TRIANGLE_FAN = 6,
  PRIM_PATCH = 7,
  PRIM_QUAD = 8,
  PRIM_QUAD_STRIP = 9,
  PRIM_POLYGON = 10,
  NB_PRIMITIVES = 11
};

// One run of primitives.
struct DrawPrimitive
{
  IndexBufferHandle indexBuffer;    // invalid: not indexed
  PrimitiveType type = PRIM_TRIANGLE;
  uint32_t startVertex = 0;
  size_t startIndexOffset = 0;
  uint32_t elementsCount = 0;
  uint32_t numInstances = 1;
  uint32_t instanceOffset = 0;
  bool enablePrimitiveRestart = false;
  uint32_t primitiveRestartIndex = 0xFFFFFFFF;
};

// An attribute with one value for every vertex of the draw; copies share the value bytes.
struct VertexOverallProperty
{
  std::shared_ptr<char> value;
  VertexAttribBinding attribIndex = ATTRIB_POSITION;
  std::string name;
  SbDataType::DataType dataType = SbDataType::FLOAT;
  uint8_t attribComponentsCount = 0;
  bool attribNormalized = false;
};

// One set of geometry; a draw refers to a list of them.
struct DrawProperties
{
  std::vector<VertexBufferHandle> vertexBuffers;
  std::vector<ShaderBufferHandle> shaderStateBuffers;
  std::vector<DrawPrimitive> primitives;
  std::vector<VertexOverallProperty> overallProperties;
};

} // namespace dazeridodeda
