#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/elements/SoComplexityElement.h>
#include <Quillon/nodes/SoSimpleShapes.h>

#include <cmath>

#include "SoNodeClassSource.h"
#include "SoRoundShapes.h"

SO_NODE_SOURCE(SoCube)
SO_NODE_SOURCE(SoCone)
SO_NODE_SOURCE(SoCylinder)
SO_NODE_SOURCE(SoSphere)
SO_NODE_SOURCE(SoText2)

QLN_NODE_CLASS_FUNCTIONS(SoCube, SoShape, "Shape")
QLN_NODE_CLASS_FUNCTIONS(SoCone, SoShape, "Shape")
QLN_NODE_CLASS_FUNCTIONS(SoCylinder, SoShape, "Shape")
QLN_NODE_CLASS_FUNCTIONS(SoSphere, SoShape, "Shape")
QLN_NODE_CLASS_FUNCTIONS(SoText2, SoShape, "Shape")

namespace
{
// Segments around a round shape for the current complexity.
int numSegments(SoAction* action)
{
  const float complexity = SoComplexityElement::get(action->getState());
  return 8 + static_cast<int>(std::lround(std::max(0.f, std::min(1.f, complexity)) * 56.f));
}

SbVec3f onCircle(float radius, float y, int i, int n)
{
  const double angle = 2.0 * M_PI * i / n;
  return SbVec3f(static_cast<float>(radius * std::sin(angle)), y, static_cast<float>(radius * std::cos(angle)));
}
} // namespace

namespace quillon
{
// Polygons of the round shapes along y, centred on the origin, with smooth side normals; `emit`
// takes the points, the part index and the normals (null for the face normal).
void tessellateCone(int n, float r, float height, bool sides, bool bottom, const PolygonEmitter& emit)
{
  const float h = height / 2.f;
  const SbVec3f apex(0.f, h, 0.f);
  // Side normals lean up by the slope; the apex takes the mid direction of its triangle.
  const auto sideNormal = [&](double i) {
    const double angle = 2.0 * M_PI * i / n;
    SbVec3f normal(static_cast<float>(std::sin(angle) * 2.0 * h), r, static_cast<float>(std::cos(angle) * 2.0 * h));
    normal.normalize();
    return normal;
  };
  if (sides)
    for (int i = 0; i < n; ++i)
    {
      const std::vector<SbVec3f> normals = {sideNormal(i + 0.5), sideNormal(i), sideNormal(i + 1)};
      emit({apex, onCircle(r, -h, i, n), onCircle(r, -h, i + 1, n)}, 0, &normals);
    }
  if (bottom)
  {
    std::vector<SbVec3f> points;
    for (int i = n; i > 0; --i)
      points.push_back(onCircle(r, -h, i, n));
    emit(points, 1, nullptr);
  }
}

void tessellateCylinder(int n, float r, float height, bool sides, bool top, bool bottom, const PolygonEmitter& emit)
{
  const float h = height / 2.f;
  if (sides)
    for (int i = 0; i < n; ++i)
    {
      const SbVec3f a = onCircle(1.f, 0.f, i, n), b = onCircle(1.f, 0.f, i + 1, n);
      const std::vector<SbVec3f> normals = {a, a, b, b};
      emit({onCircle(r, h, i, n), onCircle(r, -h, i, n), onCircle(r, -h, i + 1, n), onCircle(r, h, i + 1, n)}, 0,
           &normals);
    }
  std::vector<SbVec3f> upper, lower;
  for (int i = 0; i < n; ++i)
  {
    upper.push_back(onCircle(r, h, i, n));
    lower.push_back(onCircle(r, -h, n - i, n));
  }
  if (top)
    emit(upper, 1, nullptr);
  if (bottom)
    emit(lower, 2, nullptr);
}

void tessellateSphere(int n, float r, const PolygonEmitter& emit)
{
  const int rings = std::max(4, n / 2);
  const auto point = [&](int ring, int i) {
    const double phi = M_PI * ring / rings;
    return onCircle(static_cast<float>(r * std::sin(phi)), static_cast<float>(r * std::cos(phi)), i, n);
  };
  const auto normal = [&](int ring, int i) {
    SbVec3f p = point(ring, i);
    p.normalize();
    return r < 0.f ? -p : p;
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int i = 0; i < n; ++i)
    {
      const std::vector<SbVec3f> normals = {normal(ring, i), normal(ring + 1, i), normal(ring + 1, i + 1),
                                            normal(ring, i + 1)};
      emit({point(ring, i), point(ring + 1, i), point(ring + 1, i + 1), point(ring, i + 1)}, 0, &normals);
    }
}
int roundSegments(SoAction* action) { return numSegments(action); }
} // namespace quillon

// Cube.

SoCube::SoCube()
{
  SO_NODE_CONSTRUCTOR(SoCube);
  SO_NODE_ADD_FIELD(width, (2.f));
  SO_NODE_ADD_FIELD(height, (2.f));
  SO_NODE_ADD_FIELD(depth, (2.f));
}

void SoCube::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  const float w = std::fabs(width.getValue()) / 2.f;
  const float h = std::fabs(height.getValue()) / 2.f;
  const float d = std::fabs(depth.getValue()) / 2.f;
  box.setBounds(-w, -h, -d, w, h, d);
  center = SbVec3f(0.f, 0.f, 0.f);
}

void SoCube::generatePrimitives(SoAction* action)
{
  const float w = width.getValue() / 2.f;
  const float h = height.getValue() / 2.f;
  const float d = depth.getValue() / 2.f;
  // Faces front, back, left, right, top, bottom; counterclockwise seen from outside.
  const SbVec3f c[8] = {{-w, -h, d}, {w, -h, d}, {w, h, d}, {-w, h, d},
                        {-w, -h, -d}, {w, -h, -d}, {w, h, -d}, {-w, h, -d}};
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  const std::vector<SbVec4f> texCoords = {SbVec4f(0.f, 0.f, 0.f, 1.f), SbVec4f(1.f, 0.f, 0.f, 1.f),
                                          SbVec4f(1.f, 1.f, 0.f, 1.f), SbVec4f(0.f, 1.f, 0.f, 1.f)};
  for (int f = 0; f < 6; ++f)
    emitPolygon(action, {c[faces[f][0]], c[faces[f][1]], c[faces[f][2]], c[faces[f][3]]}, f, &texCoords);
}

// Cone.

SoCone::SoCone()
{
  SO_NODE_CONSTRUCTOR(SoCone);
  SO_NODE_ADD_FIELD(parts, (ALL));
  SO_NODE_ADD_FIELD(bottomRadius, (1.f));
  SO_NODE_ADD_FIELD(height, (2.f));
  SO_NODE_DEFINE_ENUM_VALUE(Part, SIDES);
  SO_NODE_DEFINE_ENUM_VALUE(Part, BOTTOM);
  SO_NODE_DEFINE_ENUM_VALUE(Part, ALL);
  SO_NODE_SET_SF_ENUM_TYPE(parts, Part);
}

void SoCone::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  const float r = std::fabs(bottomRadius.getValue());
  const float h = std::fabs(height.getValue()) / 2.f;
  box.setBounds(-r, -h, -r, r, h, r);
  center = SbVec3f(0.f, 0.f, 0.f);
}

void SoCone::generatePrimitives(SoAction* action)
{
  quillon::tessellateCone(numSegments(action), bottomRadius.getValue(), height.getValue(), parts.getValue() & SIDES,
                 parts.getValue() & BOTTOM,
                 [&](const std::vector<SbVec3f>& points, int part, const std::vector<SbVec3f>* normals) {
                   emitPolygon(action, points, part, nullptr, normals);
                 });
}

// Cylinder.

SoCylinder::SoCylinder()
{
  SO_NODE_CONSTRUCTOR(SoCylinder);
  SO_NODE_ADD_FIELD(parts, (ALL));
  SO_NODE_ADD_FIELD(radius, (1.f));
  SO_NODE_ADD_FIELD(height, (2.f));
  SO_NODE_DEFINE_ENUM_VALUE(Part, SIDES);
  SO_NODE_DEFINE_ENUM_VALUE(Part, TOP);
  SO_NODE_DEFINE_ENUM_VALUE(Part, BOTTOM);
  SO_NODE_DEFINE_ENUM_VALUE(Part, ALL);
  SO_NODE_SET_SF_ENUM_TYPE(parts, Part);
}

void SoCylinder::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  const float r = std::fabs(radius.getValue());
  const float h = std::fabs(height.getValue()) / 2.f;
  box.setBounds(-r, -h, -r, r, h, r);
  center = SbVec3f(0.f, 0.f, 0.f);
}

void SoCylinder::generatePrimitives(SoAction* action)
{
  quillon::tessellateCylinder(numSegments(action), radius.getValue(), height.getValue(), parts.getValue() & SIDES,
                     parts.getValue() & TOP, parts.getValue() & BOTTOM,
                     [&](const std::vector<SbVec3f>& points, int part, const std::vector<SbVec3f>* normals) {
                       emitPolygon(action, points, part, nullptr, normals);
                     });
}

// Sphere.

SoSphere::SoSphere()
{
  SO_NODE_CONSTRUCTOR(SoSphere);
  SO_NODE_ADD_FIELD(radius, (1.f));
}

void SoSphere::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  const float r = std::fabs(radius.getValue());
  box.setBounds(-r, -r, -r, r, r, r);
  center = SbVec3f(0.f, 0.f, 0.f);
}

void SoSphere::generatePrimitives(SoAction* action)
{
  quillon::tessellateSphere(numSegments(action), radius.getValue(),
                   [&](const std::vector<SbVec3f>& points, int part, const std::vector<SbVec3f>* normals) {
                     emitPolygon(action, points, part, nullptr, normals);
                   });
}

// Text.

SoText2::SoText2()
{
  SO_NODE_CONSTRUCTOR(SoText2);
  SO_NODE_ADD_FIELD(string, (SbString("")));
  SO_NODE_ADD_FIELD(spacing, (1.f));
  SO_NODE_ADD_FIELD(justification, (LEFT));
  SO_NODE_DEFINE_ENUM_VALUE(Justification, LEFT);
  SO_NODE_DEFINE_ENUM_VALUE(Justification, RIGHT);
  SO_NODE_DEFINE_ENUM_VALUE(Justification, CENTER);
  SO_NODE_SET_SF_ENUM_TYPE(justification, Justification);
}

void SoText2::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  // Screen-sized glyphs: only the anchor point is known here.
  box.setBounds(SbVec3f(0.f, 0.f, 0.f), SbVec3f(0.f, 0.f, 0.f));
  center = SbVec3f(0.f, 0.f, 0.f);
}

void SoText2::getPrimitiveCount(SoGetPrimitiveCountAction* action)
{
  action->incNumText();
}

void SoText2::generatePrimitives(SoAction* action)
{
  (void)action;
}

SbBool SoText2::shouldRayPick(SoRayPickAction* action)
{
  (void)action;
  return FALSE;
}
