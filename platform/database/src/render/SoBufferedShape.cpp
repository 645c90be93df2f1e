#include <Quillon/SoPrimitiveVertex.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/details/SoDetail.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/nodes/SoBufferedShape.h>
#include <Quillon/nodes/SoMaterialBinding.h>
#include <Quillon/nodes/SoPropertyNodes.h>

#include "../nodes/SoNodeClassSource.h"

#include <cstring>

SO_NODE_SOURCE(SoBufferedShape)
QLN_NODE_CLASS_FUNCTIONS(SoBufferedShape, SoShape, "Shape")

struct SoBufferedShape::Geometry
{
  std::vector<SbVec3f> points;
  std::vector<SbVec3f> normals;
  std::vector<SbVec4f> colors;
  std::vector<SbVec4f> texCoords;
  std::vector<int> order;  // vertex of each emitted position (the indices, or 0..n-1)
  std::vector<int> counts; // vertices of each primitive
};

namespace
{
// A buffer mapped for reading while it lives.
class MappedBuffer
{
public:
  explicit MappedBuffer(SoBufferObject* buffer) : m_buffer(buffer)
  {
    if (m_buffer != nullptr && m_buffer->getSize() > 0)
      m_data = static_cast<const unsigned char*>(m_buffer->map(SoBufferObject::READ_ONLY));
  }
  ~MappedBuffer()
  {
    if (m_data != nullptr)
      m_buffer->unmap();
  }
  MappedBuffer(const MappedBuffer&) = delete;
  MappedBuffer& operator=(const MappedBuffer&) = delete;
  const unsigned char* data() const { return m_data; }
  size_t size() const { return m_data != nullptr ? m_buffer->getSize() : 0; }

private:
  SoBufferObject* m_buffer;
  const unsigned char* m_data = nullptr;
};

// Elements of `components` values of `valueBytes` each, from offset with stride (0: packed).
template <typename Read>
void readElements(SoBufferObject* buffer, int offset, int stride, size_t elementBytes, Read read)
{
  MappedBuffer mapped(buffer);
  if (mapped.data() == nullptr || offset < 0)
    return;
  const size_t step = stride > 0 ? static_cast<size_t>(stride) : elementBytes;
  for (size_t at = static_cast<size_t>(offset); at + elementBytes <= mapped.size(); at += step)
    read(mapped.data() + at);
}

float readFloat(const unsigned char* p)
{
  float v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

SoShape::TriangleShape kindOf(int type)
{
  switch (type)
  {
  case SoBufferedShape::POINTS:
    return SoShape::POINTS;
  case SoBufferedShape::LINE_STRIP:
  case SoBufferedShape::LINE_LOOP:
    return SoShape::LINE_STRIP;
  case SoBufferedShape::LINES:
    return SoShape::LINES;
  case SoBufferedShape::TRIANGLE_STRIP:
    return SoShape::TRIANGLE_STRIP;
  case SoBufferedShape::TRIANGLE_FAN:
    return SoShape::TRIANGLE_FAN;
  case SoBufferedShape::QUAD_STRIP:
    return SoShape::QUAD_STRIP;
  case SoBufferedShape::QUADS:
    return SoShape::QUADS;
  case SoBufferedShape::POLYGON:
    return SoShape::POLYGON;
  default:
    return SoShape::TRIANGLES;
  }
}
} // namespace

SoBufferedShape::SoBufferedShape()
{
  SO_NODE_CONSTRUCTOR(SoBufferedShape);
  SO_NODE_ADD_FIELD(shapeType, (TRIANGLES));
  SO_NODE_ADD_FIELD(numVertices, (0));
  numVertices.setNum(0);
  SO_NODE_ADD_FIELD(vertexBuffer, (nullptr));
  SO_NODE_ADD_FIELD(vertexOffset, (0));
  SO_NODE_ADD_FIELD(vertexStride, (0));
  SO_NODE_ADD_FIELD(vertexComponentsCount, (3));
  SO_NODE_ADD_FIELD(normalBuffer, (nullptr));
  SO_NODE_ADD_FIELD(normalOffset, (0));
  SO_NODE_ADD_FIELD(normalStride, (0));
  SO_NODE_ADD_FIELD(useNormalsGenerator, (TRUE));
  SO_NODE_ADD_FIELD(colorBuffer, (nullptr));
  SO_NODE_ADD_FIELD(colorOffset, (0));
  SO_NODE_ADD_FIELD(colorStride, (0));
  SO_NODE_ADD_FIELD(colorComponentsCount, (3));
  SO_NODE_ADD_FIELD(colorComponentsType, (COLOR_FLOAT));
  SO_NODE_ADD_FIELD(texCoordsBuffer, (nullptr));
  SO_NODE_ADD_FIELD(texCoordsOffset, (0));
  SO_NODE_ADD_FIELD(texCoordsStride, (0));
  SO_NODE_ADD_FIELD(texCoordsComponentsCount, (2));
  SO_NODE_ADD_FIELD(indexBuffer, (nullptr));
  SO_NODE_ADD_FIELD(indexOffset, (0));
  SO_NODE_ADD_FIELD(indexType, (UNSIGNED_INT32));
  SO_NODE_DEFINE_ENUM_VALUE(Type, POINTS);
  SO_NODE_DEFINE_ENUM_VALUE(Type, LINE_STRIP);
  SO_NODE_DEFINE_ENUM_VALUE(Type, LINE_LOOP);
  SO_NODE_DEFINE_ENUM_VALUE(Type, LINES);
  SO_NODE_DEFINE_ENUM_VALUE(Type, TRIANGLE_STRIP);
  SO_NODE_DEFINE_ENUM_VALUE(Type, TRIANGLE_FAN);
  SO_NODE_DEFINE_ENUM_VALUE(Type, TRIANGLES);
  SO_NODE_DEFINE_ENUM_VALUE(Type, QUAD_STRIP);
  SO_NODE_DEFINE_ENUM_VALUE(Type, QUADS);
  SO_NODE_DEFINE_ENUM_VALUE(Type, POLYGON);
  SO_NODE_SET_SF_ENUM_TYPE(shapeType, Type);
  SO_NODE_DEFINE_ENUM_VALUE(IndexType, UNSIGNED_BYTE);
  SO_NODE_DEFINE_ENUM_VALUE(IndexType, UNSIGNED_SHORT);
  SO_NODE_DEFINE_ENUM_VALUE(IndexType, UNSIGNED_INT32);
  SO_NODE_SET_SF_ENUM_TYPE(indexType, IndexType);
  SO_NODE_DEFINE_ENUM_VALUE(ColorType, COLOR_UNSIGNED_BYTE);
  SO_NODE_DEFINE_ENUM_VALUE(ColorType, COLOR_FLOAT);
  SO_NODE_SET_SF_ENUM_TYPE(colorComponentsType, ColorType);
}

void SoBufferedShape::notify(SoNotList* list)
{
  // Any change may move the vertices: the box is computed again at the next request.
  m_boxValid = false;
  SoShape::notify(list);
}

void SoBufferedShape::readGeometry(Geometry& g) const
{
  const int vertexComponents = std::min(3, std::max(1, vertexComponentsCount.getValue()));
  readElements(vertexBuffer.getValue(), vertexOffset.getValue(), vertexStride.getValue(),
               sizeof(float) * static_cast<size_t>(vertexComponents), [&](const unsigned char* p) {
                 SbVec3f v(0.f, 0.f, 0.f);
                 for (int c = 0; c < vertexComponents; ++c)
                   v[c] = readFloat(p + sizeof(float) * static_cast<size_t>(c));
                 g.points.push_back(v);
               });
  readElements(normalBuffer.getValue(), normalOffset.getValue(), normalStride.getValue(), 3 * sizeof(float),
               [&](const unsigned char* p) {
                 g.normals.emplace_back(readFloat(p), readFloat(p + 4), readFloat(p + 8));
               });
  const int colorComponents = std::min(4, std::max(3, colorComponentsCount.getValue()));
  const bool byteColors = colorComponentsType.getValue() == COLOR_UNSIGNED_BYTE;
  readElements(colorBuffer.getValue(), colorOffset.getValue(), colorStride.getValue(),
               (byteColors ? 1u : sizeof(float)) * static_cast<size_t>(colorComponents), [&](const unsigned char* p) {
                 SbVec4f c(0.f, 0.f, 0.f, 1.f);
                 for (int k = 0; k < colorComponents; ++k)
                   c[k] = byteColors ? p[k] / 255.f : readFloat(p + sizeof(float) * static_cast<size_t>(k));
                 g.colors.push_back(c);
               });
  const int texComponents = std::min(4, std::max(1, texCoordsComponentsCount.getValue()));
  readElements(texCoordsBuffer.getValue(), texCoordsOffset.getValue(), texCoordsStride.getValue(),
               sizeof(float) * static_cast<size_t>(texComponents), [&](const unsigned char* p) {
                 SbVec4f t(0.f, 0.f, 0.f, 1.f);
                 for (int k = 0; k < texComponents; ++k)
                   t[k] = readFloat(p + sizeof(float) * static_cast<size_t>(k));
                 g.texCoords.push_back(t);
               });
  if (indexBuffer.getValue() != nullptr)
  {
    const int type = indexType.getValue();
    const size_t bytes = type == UNSIGNED_BYTE ? 1 : type == UNSIGNED_SHORT ? 2 : 4;
    readElements(indexBuffer.getValue(), indexOffset.getValue(), 0, bytes, [&](const unsigned char* p) {
      uint32_t index = 0;
      if (bytes == 1)
        index = p[0];
      else if (bytes == 2)
      {
        uint16_t s;
        std::memcpy(&s, p, 2);
        index = s;
      }
      else
        std::memcpy(&index, p, 4);
      g.order.push_back(static_cast<int>(index));
    });
  }
  else
    for (size_t i = 0; i < g.points.size(); ++i)
      g.order.push_back(static_cast<int>(i));
  // Indices past the vertices are dropped with what follows them.
  for (size_t i = 0; i < g.order.size(); ++i)
    if (g.order[i] < 0 || static_cast<size_t>(g.order[i]) >= g.points.size())
    {
      g.order.resize(i);
      break;
    }
  if (numVertices.getNum() == 0)
    g.counts.push_back(static_cast<int>(g.order.size()));
  else
  {
    size_t used = 0;
    for (int i = 0; i < numVertices.getNum(); ++i)
    {
      const int n = numVertices[i];
      if (n < 0 || used + static_cast<size_t>(n) > g.order.size())
        break;
      g.counts.push_back(n);
      used += static_cast<size_t>(n);
    }
  }
}

void SoBufferedShape::generatePrimitives(SoAction* action)
{
  Geometry g;
  readGeometry(g);
  const int type = shapeType.getValue();
  const bool perVertexColors = !g.colors.empty();
  const bool generateNormals = g.normals.empty() && useNormalsGenerator.getValue();
  size_t first = 0;
  for (size_t primitive = 0; primitive < g.counts.size(); ++primitive)
  {
    const auto n = static_cast<size_t>(g.counts[primitive]);
    // Newell's normal of the primitive's vertices: its plane's normal when planar.
    SbVec3f faceNormal(0.f, 0.f, 0.f);
    if (generateNormals)
    {
      for (size_t i = 0; i < n; ++i)
      {
        const SbVec3f& a = g.points[static_cast<size_t>(g.order[first + i])];
        const SbVec3f& b = g.points[static_cast<size_t>(g.order[first + (i + 1) % n])];
        faceNormal += SbVec3f((a[1] - b[1]) * (a[2] + b[2]), (a[2] - b[2]) * (a[0] + b[0]), (a[0] - b[0]) * (a[1] + b[1]));
      }
      faceNormal.normalize();
    }
    SoFaceDetail detail;
    detail.setFaceIndex(static_cast<int>(primitive));
    beginShape(action, kindOf(type));
    const size_t emitted = type == LINE_LOOP && n > 1 ? n + 1 : n;
    for (size_t i = 0; i < emitted; ++i)
    {
      const int vertex = g.order[first + i % n];
      const auto k = static_cast<size_t>(vertex);
      SoPrimitiveVertex v;
      v.setPoint(g.points[k]);
      v.setNormal(k < g.normals.size() ? g.normals[k] : faceNormal);
      if (k < g.texCoords.size())
        v.setTextureCoords(g.texCoords[k]);
      v.setVertexIndex(vertex);
      v.setMaterialIndex(perVertexColors ? vertex : 0);
      v.setDetail(&detail);
      shapeVertex(&v);
    }
    endShape();
    first += n;
  }
}

int SoBufferedShape::getColorBinding(SoAction* action) const
{
  return colorBuffer.getValue() != nullptr ? static_cast<int>(SoMaterialBinding::PER_VERTEX_INDEXED)
                                           : SoShape::getColorBinding(action);
}

std::vector<SbVec4f> SoBufferedShape::getDrawColors(SoAction* action) const
{
  if (colorBuffer.getValue() == nullptr)
    return SoShape::getDrawColors(action);
  Geometry g;
  readGeometry(g);
  return g.colors;
}

void SoBufferedShape::GLRender(SoGLRenderAction* action)
{
  // Without normals to light with, the shape shows its base colours.
  if (!isLightingUsable(normalBuffer.getValue()))
  {
    SoState::PushPop scope(action->getState());
    SoLightModelElement::set(action->getState(), this, SoLightModel::BASE_COLOR);
    SoShape::GLRender(action);
    return;
  }
  SoShape::GLRender(action);
}

void SoBufferedShape::GLRenderBoundingBox(SoGLRenderAction* action) { (void)action; }

void SoBufferedShape::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  if (!m_boxValid)
  {
    Geometry g;
    readGeometry(g);
    m_box.makeEmpty();
    size_t used = 0;
    for (int n : g.counts)
      used += static_cast<size_t>(n);
    for (size_t i = 0; i < used; ++i)
      m_box.extendBy(g.points[static_cast<size_t>(g.order[i])]);
    m_boxValid = true;
  }
  box = m_box;
  center = m_box.isEmpty() ? SbVec3f(0.f, 0.f, 0.f) : m_box.getCenter();
}
