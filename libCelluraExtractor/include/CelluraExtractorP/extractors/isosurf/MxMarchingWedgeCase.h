#pragma once

#include <CelluraExtractorP/extractors/isosurf/MxMarchingCase.h>

// Marching case of the linear wedge: 6 nodes, 9 edges; a half turn that swaps the two triangles (Y)
// and a third of a turn about the prism's axis (Z). The wedge has no X turn.
class MxMarchingWedgeCase : public MxMarchingCaseOf<MxMarchingWedgeCase>
{
public:
  using MxMarchingCaseOf::MxMarchingCaseOf;

  MxMarchingCase* getRotX(int) const override { return nullptr; }
  MxMarchingCase* getRotY(int num) const override { return turned(num, s_NodeRot1, s_EdgeRot1); }
  MxMarchingCase* getRotZ(int num) const override { return turned(num, s_NodeRot2, s_EdgeRot2); }

  static int getNumEdges() { return NUM_EDGES; }

  static constexpr int NUM_NODES = 6;
  static constexpr int NUM_EDGES = 9;
  static constexpr int s_EdgeNod0[NUM_EDGES] = {0, 1, 2, 3, 4, 5, 0, 1, 2};
  static constexpr int s_EdgeNod1[NUM_EDGES] = {1, 2, 0, 4, 5, 3, 3, 4, 5};
  static constexpr int s_NodeRot1[NUM_NODES] = {4, 3, 5, 1, 0, 2};
  static constexpr int s_NodeRot2[NUM_NODES] = {1, 2, 0, 4, 5, 3};
  static constexpr int s_EdgeRot1[NUM_EDGES] = {3, 5, 4, 0, 2, 1, 7, 6, 8};
  static constexpr int s_EdgeRot2[NUM_EDGES] = {1, 2, 0, 4, 5, 3, 7, 8, 6};
};
