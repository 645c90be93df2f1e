#pragma once
// Tessellation of the round shapes, shared by the simple and the algebraic shapes.
#include <Quillon/SbVec3f.h>

#include <functional>
#include <vector>

namespace quillon
{
using PolygonEmitter =
    std::function<void(const std::vector<SbVec3f>& points, int part, const std::vector<SbVec3f>* normals)>;

void tessellateCone(int n, float r, float height, bool sides, bool bottom, const PolygonEmitter& emit);
void tessellateCylinder(int n, float r, float height, bool sides, bool top, bool bottom, const PolygonEmitter& emit);
void tessellateSphere(int n, float r, const PolygonEmitter& emit);
// Segments around a round shape for the action's complexity.
int roundSegments(class SoAction* action);
} // namespace quillon
