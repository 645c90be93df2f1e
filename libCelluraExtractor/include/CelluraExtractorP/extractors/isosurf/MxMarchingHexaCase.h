#pragma once

#include <CelluraExtractorP/extractors/isosurf/MxMarchingCase.h>

// Marching case of the linear hexahedron: 8 nodes, 12 edges, quarter turns about the v (X), u (Y)
// and w (Z) axes of the isoparametric cube.
class MxMarchingHexaCase : public MxMarchingCaseOf<MxMarchingHexaCase>
{
public:
  using MxMarchingCaseOf::MxMarchingCaseOf;

  MxMarchingCase* getRotX(int num) const override { return turned(num, s_NodeRot0, s_EdgeRot0); }
  MxMarchingCase* getRotY(int num) const override { return turned(num, s_NodeRot1, s_EdgeRot1); }
  MxMarchingCase* getRotZ(int num) const override { return turned(num, s_NodeRot2, s_EdgeRot2); }

  static constexpr int NUM_NODES = 8;
  static constexpr int NUM_EDGES = 12;
  static constexpr int s_EdgeNod0[NUM_EDGES] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3};
  static constexpr int s_EdgeNod1[NUM_EDGES] = {1, 2, 3, 0, 5, 6, 7, 4, 4, 5, 6, 7};
  static constexpr int s_NodeRot0[NUM_NODES] = {4, 0, 3, 7, 5, 1, 2, 6};
  static constexpr int s_NodeRot1[NUM_NODES] = {3, 2, 6, 7, 0, 1, 5, 4};
  static constexpr int s_NodeRot2[NUM_NODES] = {3, 0, 1, 2, 7, 4, 5, 6};
  static constexpr int s_EdgeRot0[NUM_EDGES] = {8, 3, 11, 7, 9, 1, 10, 5, 4, 0, 2, 6};
  static constexpr int s_EdgeRot1[NUM_EDGES] = {2, 10, 6, 11, 0, 9, 4, 8, 3, 1, 5, 7};
  static constexpr int s_EdgeRot2[NUM_EDGES] = {3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10};
};
