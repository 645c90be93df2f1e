#include <Quillon/SoDebugError.h>
#include <Quillon/SoPickedPoint.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/details/SoDetail.h>
#include <Quillon/elements/SoCoordinateElement.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoMaterialBinding.h>
#include <Quillon/nodes/SoDrawStyle.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoIndexedFaceSet.h>
#include <Quillon/nodes/SoTriangleStripSet.h>

#include "../draw/SoGLShapeDrawer.h"
#include "SoNodeClassSource.h"

SO_NODE_ABSTRACT_SOURCE(SoShape)
SO_NODE_ABSTRACT_SOURCE(SoVertexShape)
SO_NODE_ABSTRACT_SOURCE(SoNonIndexedShape)
SO_NODE_ABSTRACT_SOURCE(SoIndexedShape)
SO_NODE_SOURCE(SoVertexProperty)
SO_NODE_SOURCE(SoFaceSet)
SO_NODE_SOURCE(SoTriangleSet)
SO_NODE_SOURCE(SoLineSet)
SO_NODE_SOURCE(SoPointSet)
SO_NODE_SOURCE(SoIndexedFaceSet)
SO_NODE_SOURCE(SoIndexedLineSet)
SO_NODE_SOURCE(SoIndexedTriangleStripSet)

// Shape.

QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoShape, SoNode, "Node")

SoShape::SoShape()
{
  SO_NODE_CONSTRUCTOR(SoShape);
}

void SoShape::GLRender(SoGLRenderAction* action)
{
  if (!shouldGLRenderCore(action, FALSE))
    return;
  std::vector<SbVec4f> colors = getDrawColors(action);
  if (action->handleTransparency(quillon::draw::isTransparent(action->getState(), colors)))
    return; // drawn in the transparent pass
  quillon::draw::PrimitiveBatch batch;
  m_glBatch = &batch;
  generatePrimitives(action);
  m_glBatch = nullptr;
  batch.setColors(std::move(colors));
  batch.smoothNormals(SoCreaseAngleElement::get(action->getState()));
  batch.draw(action->getState());
}

void SoShape::callback(SoCallbackAction* action)
{
  if (action->shouldGeneratePrimitives(this))
    generatePrimitives(action);
}

void SoShape::getBoundingBox(SoGetBoundingBoxAction* action)
{
  if (SoBBoxTypeElement::get(action->getState()).mode != SoBBoxTypeValues().mode)
    return; // an SoBBox gave the box of the shapes that follow it
  SbBox3f box;
  SbVec3f center;
  computeBBox(action, box, center);
  if (box.isEmpty())
    return;
  action->extendBy(box);
  action->setCenter(center, TRUE);
}

void SoShape::rayPick(SoRayPickAction* action)
{
  if (!shouldRayPick(action))
    return;
  computeObjectSpaceRay(action);
  generatePrimitives(action);
}

void SoShape::getPrimitiveCount(SoGetPrimitiveCountAction* action)
{
  generatePrimitives(action);
}

SbBool SoShape::shouldRayPick(SoRayPickAction* action)
{
  return SoPickStyleElement::get(action->getState()) != SoPickStyle::UNPICKABLE;
}

SbBool SoShape::shouldGLRenderCore(SoGLRenderAction* action, SbBool isPointsOrLines, SbBool checkCaches)
{
  (void)isPointsOrLines;
  (void)checkCaches;
  return SoDrawStyleElement::get(action->getState()) != SoDrawStyle::INVISIBLE;
}

void SoShape::getScreenSize(SoState* state, const SbBox3f& box, SbVec2s& rectSize)
{
  rectSize = SbVec2s(0, 0);
  if (box.isEmpty())
    return;
  const SbMatrix toClip = SoModelMatrixElement::get(state) * SoViewVolumeElement::get(state).getMatrix();
  SbBox3f projected = SbViewVolume::getProjectedBbox(toClip, box);
  if (projected.isEmpty())
    return;
  // The projected box is in normalised viewport coordinates (0 to 1).
  const SbVec2i32 pixels = SoViewportRegionElement::get(state).getViewportSizePixels_i32();
  const SbVec3f size = projected.getSize();
  const auto clampShort = [](float v) { return static_cast<short>(std::min(32767.f, std::max(0.f, v))); };
  rectSize = SbVec2s(clampShort(size[0] * static_cast<float>(pixels[0])),
                     clampShort(size[1] * static_cast<float>(pixels[1])));
}

void SoShape::computeObjectSpaceRay(SoRayPickAction* action)
{
  action->setObjectSpace();
}

void SoShape::beginShape(SoAction* action, TriangleShape shapeType, SoDetail* detail)
{
  (void)detail;
  m_action = action;
  m_shapeType = shapeType;
  m_vertices.clear();
}

void SoShape::shapeVertex(const SoPrimitiveVertex* v)
{
  m_vertices.push_back(*v);
}

void SoShape::endShape()
{
  const auto& v = m_vertices;
  const size_t n = v.size();
  switch (m_shapeType)
  {
  case TRIANGLES:
    for (size_t i = 0; i + 2 < n; i += 3)
      invokeTriangleCallbacks(m_action, &v[i], &v[i + 1], &v[i + 2]);
    break;
  case TRIANGLE_STRIP:
    for (size_t i = 0; i + 2 < n; ++i)
    {
      // Alternate the winding so that every triangle keeps the strip's orientation.
      if (i % 2 == 0)
        invokeTriangleCallbacks(m_action, &v[i], &v[i + 1], &v[i + 2]);
      else
        invokeTriangleCallbacks(m_action, &v[i + 1], &v[i], &v[i + 2]);
    }
    break;
  case TRIANGLE_FAN:
  case POLYGON:
    for (size_t i = 1; i + 1 < n; ++i)
      invokeTriangleCallbacks(m_action, &v[0], &v[i], &v[i + 1]);
    break;
  case QUADS:
    for (size_t i = 0; i + 3 < n; i += 4)
    {
      invokeTriangleCallbacks(m_action, &v[i], &v[i + 1], &v[i + 2]);
      invokeTriangleCallbacks(m_action, &v[i], &v[i + 2], &v[i + 3]);
    }
    break;
  case QUAD_STRIP:
    for (size_t i = 0; i + 3 < n; i += 2)
    {
      invokeTriangleCallbacks(m_action, &v[i], &v[i + 1], &v[i + 3]);
      invokeTriangleCallbacks(m_action, &v[i], &v[i + 3], &v[i + 2]);
    }
    break;
  case POINTS:
    for (size_t i = 0; i < n; ++i)
      invokePointCallbacks(m_action, &v[i]);
    break;
  case LINES:
    for (size_t i = 0; i + 1 < n; i += 2)
      invokeLineSegmentCallbacks(m_action, &v[i], &v[i + 1]);
    break;
  case LINE_STRIP:
    for (size_t i = 0; i + 1 < n; ++i)
      invokeLineSegmentCallbacks(m_action, &v[i], &v[i + 1]);
    break;
  }
  m_vertices.clear();
  m_action = nullptr;
}

void SoShape::invokeTriangleCallbacks(SoAction* action, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2,
                                      const SoPrimitiveVertex* v3)
{
  if (m_glBatch != nullptr && m_shapeType != POLYGON)
  {
    // Strips, fans and lists carry no normals: each triangle takes its face's.
    SbVec3f normal = (v2->getPoint() - v1->getPoint()).cross(v3->getPoint() - v1->getPoint());
    normal.normalize();
    SoPrimitiveVertex a = *v1, b = *v2, c = *v3;
    a.setNormal(normal);
    b.setNormal(normal);
    c.setNormal(normal);
    m_glBatch->addTriangle(&a, &b, &c, true);
  }
  else if (m_glBatch != nullptr)
  {
    m_glBatch->addTriangle(v1, v2, v3, m_flatNormals);
  }
  else if (action->isOfType(SoCallbackAction::getClassTypeId()))
  {
    static_cast<SoCallbackAction*>(action)->invokeTriangleCallbacks(this, v1, v2, v3);
  }
  else if (action->isOfType(SoGetPrimitiveCountAction::getClassTypeId()))
  {
    static_cast<SoGetPrimitiveCountAction*>(action)->addNumTriangles(1);
  }
  else if (action->isOfType(SoRayPickAction::getClassTypeId()))
  {
    auto* pick = static_cast<SoRayPickAction*>(action);
    SbVec3f point, barycentric;
    SbBool front;
    if (!pick->intersect(v1->getPoint(), v2->getPoint(), v3->getPoint(), point, barycentric, front))
      return;
    SoPickedPoint* picked = pick->addIntersection(point);
    if (!picked)
      return;
    SbVec3f objectNormal = (v2->getPoint() - v1->getPoint()).cross(v3->getPoint() - v1->getPoint());
    objectNormal.normalize();
    SbVec3f worldNormal;
    SoModelMatrixElement::get(action->getState()).inverse().transpose().multDirMatrix(objectNormal, worldNormal);
    worldNormal.normalize();
    picked->setNormal(worldNormal, objectNormal);
    if (v1->getDetail())
      picked->setDetail(v1->getDetail()->copy());
  }
}

void SoShape::invokeLineSegmentCallbacks(SoAction* action, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2)
{
  if (m_glBatch != nullptr)
    m_glBatch->addLine(v1, v2);
  else if (action->isOfType(SoCallbackAction::getClassTypeId()))
    static_cast<SoCallbackAction*>(action)->invokeLineSegmentCallbacks(this, v1, v2);
  else if (action->isOfType(SoGetPrimitiveCountAction::getClassTypeId()))
    static_cast<SoGetPrimitiveCountAction*>(action)->addNumLines(1);
}

void SoShape::invokePointCallbacks(SoAction* action, const SoPrimitiveVertex* v)
{
  if (m_glBatch != nullptr)
    m_glBatch->addPoint(v);
  else if (action->isOfType(SoCallbackAction::getClassTypeId()))
    static_cast<SoCallbackAction*>(action)->invokePointCallbacks(this, v);
  else if (action->isOfType(SoGetPrimitiveCountAction::getClassTypeId()))
    static_cast<SoGetPrimitiveCountAction*>(action)->addNumPoints(1);
}

void SoShape::emitPolygon(SoAction* action, const std::vector<SbVec3f>& points, int faceIndex,
                          const std::vector<SbVec4f>* texCoords, const std::vector<SbVec3f>* normals,
                          const std::vector<int>* vertexIndices)
{
  if (normals != nullptr && normals->size() < points.size())
    normals = nullptr;
  m_flatNormals = normals == nullptr;
  const int binding = getColorBinding(action);
  if (points.size() < 3)
    return;
  // Drawn as lines or points, a polygon shows its edges or corners, not its triangles.
  const int drawStyle = m_glBatch != nullptr ? SoDrawStyleElement::get(action->getState()) : SoDrawStyle::FILLED;
  if (drawStyle == SoDrawStyle::LINES || drawStyle == SoDrawStyle::POINTS)
  {
    const int binding = getColorBinding(action);
    beginShape(action, drawStyle == SoDrawStyle::LINES ? LINES : POINTS);
    for (size_t i = 0; i < points.size(); ++i)
      for (size_t k = 0; k < (drawStyle == SoDrawStyle::LINES ? 2u : 1u); ++k)
      {
        const size_t j = (i + k) % points.size();
        SoPrimitiveVertex v;
        v.setPoint(points[j]);
        if (texCoords != nullptr && j < texCoords->size())
          v.setTextureCoords((*texCoords)[j]);
        if (vertexIndices != nullptr && j < vertexIndices->size())
          v.setVertexIndex((*vertexIndices)[j]);
        v.setMaterialIndex(materialIndexFor(binding, v.getVertexIndex(), faceIndex));
        shapeVertex(&v);
      }
    endShape();
    return;
  }
  SoFaceDetail detail;
  detail.setFaceIndex(faceIndex);
  SbVec3f normal = (points[1] - points[0]).cross(points[2] - points[0]);
  normal.normalize();
  beginShape(action, POLYGON);
  for (size_t i = 0; i < points.size(); ++i)
  {
    const SbVec3f& p = points[i];
    SoPrimitiveVertex v;
    if (texCoords != nullptr && i < texCoords->size())
      v.setTextureCoords((*texCoords)[i]);
    v.setPoint(p);
    v.setNormal(normals != nullptr ? (*normals)[i] : normal);
    if (vertexIndices != nullptr && i < vertexIndices->size())
      v.setVertexIndex((*vertexIndices)[i]);
    v.setMaterialIndex(materialIndexFor(binding, v.getVertexIndex(), faceIndex));
    v.setDetail(&detail);
    shapeVertex(&v);
  }
  endShape();
}

int SoShape::getColorBinding(SoAction* action) const { return SoMaterialBindingElement::get(action->getState()); }

std::vector<SbVec4f> SoShape::getDrawColors(SoAction* action) const
{
  return SoDiffuseColorElement::get(action->getState());
}

int SoShape::materialIndexFor(int binding, int vertexIndex, int partIndex)
{
  switch (binding)
  {
  case SoMaterialBinding::PER_VERTEX:
  case SoMaterialBinding::PER_VERTEX_INDEXED:
    return std::max(0, vertexIndex);
  case SoMaterialBinding::PER_PART:
  case SoMaterialBinding::PER_PART_INDEXED:
  case SoMaterialBinding::PER_FACE:
  case SoMaterialBinding::PER_FACE_INDEXED:
    return std::max(0, partIndex);
  default:
    return 0;
  }
}

// Vertex property.

QLN_NODE_CLASS_FUNCTIONS(SoVertexProperty, SoNode, "Node")

SoVertexProperty::SoVertexProperty()
{
  SO_NODE_CONSTRUCTOR(SoVertexProperty);
  SO_NODE_ADD_FIELD(vertex, (SbVec3f(0.f, 0.f, 0.f)));
  SO_NODE_ADD_FIELD(normal, (SbVec3f(0.f, 0.f, 0.f)));
  SO_NODE_ADD_FIELD(texCoord, (SbVec2f(0.f, 0.f)));
  SO_NODE_ADD_FIELD(orderedRGBA, (0u));
  SO_NODE_ADD_FIELD(materialBinding, (OVERALL));
  SO_NODE_ADD_FIELD(normalBinding, (PER_VERTEX_INDEXED));
  vertex.setNum(0);
  normal.setNum(0);
  texCoord.setNum(0);
  orderedRGBA.setNum(0);
  vertex.setDefault(TRUE);
  normal.setDefault(TRUE);
  texCoord.setDefault(TRUE);
  orderedRGBA.setDefault(TRUE);
  QLN_DEFINE_BINDING_ENUM_VALUES();
  SO_NODE_SET_SF_ENUM_TYPE(materialBinding, Binding);
  SO_NODE_SET_SF_ENUM_TYPE(normalBinding, Binding);
}

void SoVertexProperty::doAction(SoAction* action)
{
  if (vertex.getNum() > 0)
    SoCoordinateElement::set3(action->getState(), this, vertex.getNum(), vertex.getValues(0));
}

void SoVertexProperty::callback(SoCallbackAction* action) { doAction(action); }
void SoVertexProperty::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoVertexProperty::rayPick(SoRayPickAction* action) { doAction(action); }

// Vertex shapes.

QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoVertexShape, SoShape, "Shape")

SoVertexShape::SoVertexShape()
{
  SO_NODE_CONSTRUCTOR(SoVertexShape);
  SO_NODE_ADD_FIELD(vertexProperty, (nullptr));
}

void SoVertexShape::getCoordinates(SoAction* action, const SbVec3f*& coords, int& numCoords) const
{
  auto* vp = static_cast<SoVertexProperty*>(vertexProperty.getValue());
  if (vp && vp->isOfType(SoVertexProperty::getClassTypeId()) && vp->vertex.getNum() > 0)
  {
    coords = vp->vertex.getValues(0);
    numCoords = vp->vertex.getNum();
    return;
  }
  const SoCoordinateElement* element = SoCoordinateElement::getInstance(action->getState());
  if (!element)
  {
    coords = nullptr;
    numCoords = 0;
    return;
  }
  coords = &element->get3(0);
  numCoords = element->getNum();
}

std::vector<SbVec4f> SoVertexShape::getTextureCoordinates(SoAction* action) const
{
  std::vector<SbVec4f> result;
  auto* vp = static_cast<SoVertexProperty*>(vertexProperty.getValue());
  if (vp && vp->isOfType(SoVertexProperty::getClassTypeId()) && vp->texCoord.getNum() > 0)
  {
    for (int i = 0; i < vp->texCoord.getNum(); ++i)
      result.emplace_back(vp->texCoord[i][0], vp->texCoord[i][1], 0.f, 1.f);
    return result;
  }
  return SoTextureCoordinateElement::get(action->getState());
}

int SoVertexShape::getColorBinding(SoAction* action) const
{
  auto* vp = static_cast<SoVertexProperty*>(vertexProperty.getValue());
  if (vp && vp->isOfType(SoVertexProperty::getClassTypeId()) && vp->orderedRGBA.getNum() > 0 &&
      !SoColorOverrideElement::get(action->getState()))
    return vp->materialBinding.getValue();
  return SoShape::getColorBinding(action);
}

std::vector<SbVec4f> SoVertexShape::getDrawColors(SoAction* action) const
{
  auto* vp = static_cast<SoVertexProperty*>(vertexProperty.getValue());
  if (!vp || !vp->isOfType(SoVertexProperty::getClassTypeId()) || vp->orderedRGBA.getNum() == 0 ||
      SoColorOverrideElement::get(action->getState()))
    return SoShape::getDrawColors(action);
  std::vector<SbVec4f> colors;
  for (int i = 0; i < vp->orderedRGBA.getNum(); ++i)
    colors.push_back(SbColorRGBA().setPackedValue(vp->orderedRGBA[i]));
  return colors;
}

std::vector<SbVec3f> SoVertexShape::getVertexNormals(SoAction* action, int numCoords) const
{
  auto* vp = static_cast<SoVertexProperty*>(vertexProperty.getValue());
  std::vector<SbVec3f> result;
  if (vp && vp->isOfType(SoVertexProperty::getClassTypeId()) && vp->normal.getNum() > 0)
    result.assign(vp->normal.getValues(0), vp->normal.getValues(0) + vp->normal.getNum());
  else
    result = SoNormalElement::get(action->getState());
  if (static_cast<int>(result.size()) < numCoords)
    result.clear();
  return result;
}

void SoVertexShape::boxOfCoordinates(SoAction* action, const int32_t* indices, int numIndices, SbBox3f& box,
                                     SbVec3f& center) const
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  box.makeEmpty();
  SbVec3f sum(0.f, 0.f, 0.f);
  int count = 0;
  for (int i = 0; i < numIndices; ++i)
  {
    const int index = indices ? indices[i] : i;
    if (index < 0 || index >= numCoords)
      continue;
    box.extendBy(coords[index]);
    sum += coords[index];
    ++count;
  }
  center = count ? sum / static_cast<float>(count) : SbVec3f(0.f, 0.f, 0.f);
}

QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoNonIndexedShape, SoVertexShape, "VertexShape")

SoNonIndexedShape::SoNonIndexedShape()
{
  SO_NODE_CONSTRUCTOR(SoNonIndexedShape);
  SO_NODE_ADD_FIELD(startIndex, (0));
}

void SoNonIndexedShape::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  const int start = std::max(0, startIndex.getValue());
  std::vector<int32_t> indices;
  for (int i = start; i < numCoords; ++i)
    indices.push_back(i);
  boxOfCoordinates(action, indices.data(), static_cast<int>(indices.size()), box, center);
}

std::vector<int> SoNonIndexedShape::resolveCounts(const SoMFInt32& counts, int numCoords) const
{
  std::vector<int> result;
  int remaining = numCoords - std::max(0, startIndex.getValue());
  for (int i = 0; i < counts.getNum() && remaining > 0; ++i)
  {
    int n = counts[i] < 0 ? remaining : std::min(counts[i], remaining);
    result.push_back(n);
    remaining -= n;
  }
  return result;
}

QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoIndexedShape, SoVertexShape, "VertexShape")

SoIndexedShape::SoIndexedShape()
{
  SO_NODE_CONSTRUCTOR(SoIndexedShape);
  SO_NODE_ADD_FIELD(coordIndex, (0));
  SO_NODE_ADD_FIELD(materialIndex, (-1));
  SO_NODE_ADD_FIELD(normalIndex, (-1));
  SO_NODE_ADD_FIELD(textureCoordIndex, (-1));
}

void SoIndexedShape::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  boxOfCoordinates(action, coordIndex.getValues(0), coordIndex.getNum(), box, center);
}

std::vector<std::vector<int32_t>> SoIndexedShape::getIndexRuns(int numCoords, const char* source) const
{
  std::vector<std::vector<int32_t>> runs(1);
  bool bad = false;
  for (int i = 0; i < coordIndex.getNum(); ++i)
  {
    const int32_t index = coordIndex[i];
    if (index < 0)
    {
      if (bad)
        runs.back().clear();
      bad = false;
      if (!runs.back().empty())
        runs.emplace_back();
      continue;
    }
    if (index >= numCoords)
    {
      if (!bad)
        SoDebugError::post(source, "coordIndex[%d] = %d is out of range (%d coordinates)", i, index, numCoords);
      bad = true;
      continue;
    }
    runs.back().push_back(index);
  }
  if (bad)
    runs.back().clear();
  if (runs.back().empty())
    runs.pop_back();
  return runs;
}

// Non-indexed shapes.

QLN_NODE_CLASS_FUNCTIONS(SoFaceSet, SoNonIndexedShape, "NonIndexedShape")
QLN_NODE_CLASS_FUNCTIONS(SoTriangleSet, SoNonIndexedShape, "NonIndexedShape")
QLN_NODE_CLASS_FUNCTIONS(SoLineSet, SoNonIndexedShape, "NonIndexedShape")
QLN_NODE_CLASS_FUNCTIONS(SoPointSet, SoNonIndexedShape, "NonIndexedShape")
QLN_NODE_CLASS_FUNCTIONS(SoIndexedFaceSet, SoIndexedShape, "IndexedShape")
QLN_NODE_CLASS_FUNCTIONS(SoIndexedLineSet, SoIndexedShape, "IndexedShape")
QLN_NODE_CLASS_FUNCTIONS(SoIndexedTriangleStripSet, SoIndexedShape, "IndexedShape")

SoFaceSet::SoFaceSet()
{
  SO_NODE_CONSTRUCTOR(SoFaceSet);
  SO_NODE_ADD_FIELD(numVertices, (-1));
}

void SoFaceSet::generatePrimitives(SoAction* action)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  const std::vector<SbVec4f> texCoords = getTextureCoordinates(action);
  const std::vector<SbVec3f> normals = getVertexNormals(action, numCoords);
  int next = std::max(0, startIndex.getValue());
  int face = 0;
  for (int count : resolveCounts(numVertices, numCoords))
  {
    std::vector<SbVec3f> points(coords + next, coords + next + count);
    std::vector<SbVec4f> faceTexCoords;
    for (int i = next; i < next + count && static_cast<size_t>(i) < texCoords.size(); ++i)
      faceTexCoords.push_back(texCoords[static_cast<size_t>(i)]);
    std::vector<SbVec3f> faceNormals;
    if (!normals.empty())
      faceNormals.assign(normals.begin() + next, normals.begin() + next + count);
    std::vector<int> indices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      indices[static_cast<size_t>(i)] = next + i;
    emitPolygon(action, points, face++, &faceTexCoords, &faceNormals, &indices);
    next += count;
  }
}

SoTriangleSet::SoTriangleSet()
{
  SO_NODE_CONSTRUCTOR(SoTriangleSet);
  SO_NODE_ADD_FIELD(numTriangles, (-1));
}

void SoTriangleSet::generatePrimitives(SoAction* action)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  const int start = std::max(0, startIndex.getValue());
  int available = (numCoords - start) / 3;
  if (numTriangles.getValue() >= 0)
    available = std::min(available, numTriangles.getValue());
  for (int t = 0; t < available; ++t)
  {
    const std::vector<int> indices = {start + 3 * t, start + 3 * t + 1, start + 3 * t + 2};
    emitPolygon(action, {coords[indices[0]], coords[indices[1]], coords[indices[2]]}, t, nullptr, nullptr, &indices);
  }
}

SoLineSet::SoLineSet()
{
  SO_NODE_CONSTRUCTOR(SoLineSet);
  SO_NODE_ADD_FIELD(numVertices, (-1));
}

SbBool SoLineSet::shouldRayPick(SoRayPickAction* action)
{
  (void)action;
  return FALSE; // lines have no area to hit
}

void SoLineSet::generatePrimitives(SoAction* action)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  int next = std::max(0, startIndex.getValue());
  const int binding = getColorBinding(action);
  int line = 0;
  for (int count : resolveCounts(numVertices, numCoords))
  {
    beginShape(action, LINE_STRIP);
    for (int i = 0; i < count; ++i)
    {
      SoPrimitiveVertex v;
      v.setPoint(coords[next + i]);
      v.setVertexIndex(next + i);
      v.setMaterialIndex(materialIndexFor(binding, next + i, line));
      shapeVertex(&v);
    }
    endShape();
    next += count;
    ++line;
  }
}

SoPointSet::SoPointSet()
{
  SO_NODE_CONSTRUCTOR(SoPointSet);
  SO_NODE_ADD_FIELD(numPoints, (-1));
}

SbBool SoPointSet::shouldRayPick(SoRayPickAction* action)
{
  (void)action;
  return FALSE;
}

void SoPointSet::generatePrimitives(SoAction* action)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  const int start = std::max(0, startIndex.getValue());
  int count = numCoords - start;
  if (numPoints.getValue() >= 0)
    count = std::min(count, numPoints.getValue());
  const int binding = getColorBinding(action);
  beginShape(action, POINTS);
  for (int i = 0; i < count; ++i)
  {
    SoPrimitiveVertex v;
    v.setPoint(coords[start + i]);
    v.setVertexIndex(start + i);
    v.setMaterialIndex(materialIndexFor(binding, start + i, start + i));
    shapeVertex(&v);
  }
  endShape();
}

// Indexed shapes.

SoIndexedFaceSet::SoIndexedFaceSet()
{
  SO_NODE_CONSTRUCTOR(SoIndexedFaceSet);
}

void SoIndexedFaceSet::generatePrimitives(SoAction* action)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  const std::vector<SbVec4f> texCoords = getTextureCoordinates(action);
  const std::vector<SbVec3f> normals = getVertexNormals(action, numCoords);
  int face = 0;
  for (const auto& run : getIndexRuns(numCoords, "SoIndexedFaceSet::generatePrimitives"))
  {
    std::vector<SbVec3f> points;
    std::vector<SbVec4f> faceTexCoords;
    std::vector<SbVec3f> faceNormals;
    for (int32_t index : run)
    {
      points.push_back(coords[index]);
      if (static_cast<size_t>(index) < texCoords.size())
        faceTexCoords.push_back(texCoords[static_cast<size_t>(index)]);
      if (!normals.empty())
        faceNormals.push_back(normals[static_cast<size_t>(index)]);
    }
    emitPolygon(action, points, face++, &faceTexCoords, &faceNormals, &run);
  }
}

SoIndexedLineSet::SoIndexedLineSet()
{
  SO_NODE_CONSTRUCTOR(SoIndexedLineSet);
}

SbBool SoIndexedLineSet::shouldRayPick(SoRayPickAction* action)
{
  (void)action;
  return FALSE;
}

void SoIndexedLineSet::generatePrimitives(SoAction* action)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  const int binding = getColorBinding(action);
  int line = 0;
  for (const auto& run : getIndexRuns(numCoords, "SoIndexedLineSet::generatePrimitives"))
  {
    beginShape(action, LINE_STRIP);
    for (int32_t index : run)
    {
      SoPrimitiveVertex v;
      v.setPoint(coords[index]);
      v.setVertexIndex(index);
      v.setMaterialIndex(materialIndexFor(binding, index, line));
      shapeVertex(&v);
    }
    endShape();
    ++line;
  }
}

SO_NODE_SOURCE(SoTriangleStripSet)
QLN_NODE_CLASS_FUNCTIONS(SoTriangleStripSet, SoNonIndexedShape, "NonIndexedShape")

SoTriangleStripSet::SoTriangleStripSet()
{
  SO_NODE_CONSTRUCTOR(SoTriangleStripSet);
  SO_NODE_ADD_FIELD(numVertices, (-1));
}

void SoTriangleStripSet::generatePrimitives(SoAction* action)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  const int binding = getColorBinding(action);
  int next = std::max(0, startIndex.getValue());
  int strip = 0;
  for (int count : resolveCounts(numVertices, numCoords))
  {
    SoFaceDetail detail;
    detail.setPartIndex(strip);
    beginShape(action, TRIANGLE_STRIP);
    for (int i = next; i < next + count; ++i)
    {
      SoPrimitiveVertex v;
      v.setPoint(coords[i]);
      v.setVertexIndex(i);
      v.setMaterialIndex(materialIndexFor(binding, i, strip));
      v.setDetail(&detail);
      shapeVertex(&v);
    }
    endShape();
    next += count;
    ++strip;
  }
}

SoIndexedTriangleStripSet::SoIndexedTriangleStripSet()
{
  SO_NODE_CONSTRUCTOR(SoIndexedTriangleStripSet);
}

void SoIndexedTriangleStripSet::generatePrimitives(SoAction* action)
{
  const SbVec3f* coords;
  int numCoords;
  getCoordinates(action, coords, numCoords);
  int strip = 0;
  for (const auto& run : getIndexRuns(numCoords, "SoIndexedTriangleStripSet::generatePrimitives"))
  {
    SoFaceDetail detail;
    detail.setPartIndex(strip++);
    beginShape(action, TRIANGLE_STRIP);
    for (int32_t index : run)
    {
      SoPrimitiveVertex v;
      v.setPoint(coords[index]);
      v.setVertexIndex(index);
      v.setDetail(&detail);
      shapeVertex(&v);
    }
    endShape();
  }
}
