#pragma once

#include <CelluraExtractorP/extractors/isosurf/MxMarchingCase.h>

// Marching case of the pyramid: 5 nodes (base 0 to 3, apex 4), 8 edges, one quarter turn about the
// axis through the apex (X); no other turn.
class MxMarchingPyramidCase : public MxMarchingCaseOf<MxMarchingPyramidCase>
{
public:
  using MxMarchingCaseOf::MxMarchingCaseOf;

  MxMarchingCase* getRotX(int num) const override { return turned(num, s_NodeRot0, s_EdgeRot0); }
  MxMarchingCase* getRotY(int) const override { return nullptr; }
  MxMarchingCase* getRotZ(int) const override { return nullptr; }

  static constexpr int NUM_NODES = 5;
  static constexpr int NUM_EDGES = 8;
  static constexpr int s_EdgeNod0[NUM_EDGES] = {0, 1, 2, 3, 0, 1, 2, 3};
  static constexpr int s_EdgeNod1[NUM_EDGES] = {1, 2, 3, 0, 4, 4, 4, 4};
  static constexpr int s_NodeRot0[NUM_NODES] = {1, 2, 3, 0, 4};
  static constexpr int s_EdgeRot0[NUM_EDGES] = {1, 2, 3, 0, 5, 6, 7, 4};
};
