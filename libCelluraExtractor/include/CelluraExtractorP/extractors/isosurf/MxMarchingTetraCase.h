#pragma once

#include <CelluraExtractorP/extractors/isosurf/MxMarchingCase.h>

// Marching case of the tetrahedron: 4 nodes, 6 edges, three thirds of a turn about axes through a node.
class MxMarchingTetraCase : public MxMarchingCaseOf<MxMarchingTetraCase>
{
public:
  using MxMarchingCaseOf::MxMarchingCaseOf;

  MxMarchingCase* getRotX(int num) const override { return turned(num, s_NodeRot0, s_EdgeRot0); }
  MxMarchingCase* getRotY(int num) const override { return turned(num, s_NodeRot1, s_EdgeRot1); }
  MxMarchingCase* getRotZ(int num) const override { return turned(num, s_NodeRot2, s_EdgeRot2); }

  static constexpr int NUM_NODES = 4;
  static constexpr int NUM_EDGES = 6;
  static constexpr int s_EdgeNod0[NUM_EDGES] = {0, 1, 0, 0, 1, 2};
  static constexpr int s_EdgeNod1[NUM_EDGES] = {1, 2, 2, 3, 3, 3};
  static constexpr int s_NodeRot0[NUM_NODES] = {0, 3, 1, 2};
  static constexpr int s_NodeRot1[NUM_NODES] = {2, 1, 3, 0};
  static constexpr int s_NodeRot2[NUM_NODES] = {3, 0, 2, 1};
  static constexpr int s_EdgeRot0[NUM_EDGES] = {3, 4, 0, 2, 5, 1};
  static constexpr int s_EdgeRot1[NUM_EDGES] = {1, 4, 5, 2, 0, 3};
  static constexpr int s_EdgeRot2[NUM_EDGES] = {3, 2, 5, 4, 0, 1};
};
