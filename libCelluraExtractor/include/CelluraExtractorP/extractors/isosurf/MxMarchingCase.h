#pragma once

#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

// One marching case of a linear volume cell: the isosurface piece inside the cell for one pattern of
// flagged nodes (bit i of the id set when local node i is flagged).
//
// The piece is written by hand as triangle strips of local edge ids (-1 separates strips), with
// optional polygons given as positions of edge points in the strip set. Everything else is derived:
// the node pairs of the strips, the strips in polygon order, and the polygon edge list that the
// extractors consume. A concrete class per cell type supplies the node count, the edge table, the
// rotations and the reverted id.
class MxMarchingCase
{
public:
  using Edge = std::pair<size_t, size_t>;

  MxMarchingCase(unsigned char baseCaseId, unsigned char caseId);
  MxMarchingCase(const MxMarchingCase& other) = default;
  MxMarchingCase& operator=(const MxMarchingCase&) = delete;
  virtual ~MxMarchingCase() = default;

  // Copies of this case turned num quarter turns (or the cell type's elementary turn) about one of
  // three fixed axes; null when the cell type has no such turn. The caller owns the copy.
  virtual MxMarchingCase* getRotX(int num) const = 0;
  virtual MxMarchingCase* getRotY(int num) const = 0;
  virtual MxMarchingCase* getRotZ(int num) const = 0;
  // Copy with flagged and unflagged nodes swapped (each polygon runs the other way).
  virtual MxMarchingCase* getReverse() const = 0;
  virtual unsigned char getRevertId() const = 0;
  virtual int getNumNodes() const = 0;
  virtual int getEdgeNode0(int edge) const = 0;
  virtual int getEdgeNode1(int edge) const = 0;

  // Separator entries of the polygon edge list: a required polygon follows, an optional one follows.
  static const Edge& requiredPolygon();
  static const Edge& optionalPolygon();

  unsigned char getId() const { return m_caseID; }
  void setId(unsigned char id) { m_caseID = id; }
  unsigned char getBaseCaseId() const { return m_baseCaseId; }

  // Sets the strip set and derives the other lists.
  void setStripSet(const std::vector<int>& trianglePts);
  void setStripSet(const std::vector<int>& trianglePts, const std::vector<int>& optQuadPts);

  const std::vector<int>& getStripSet() const { return m_edgeStripSet; }
  const std::vector<int>& getNodeStripSet() const { return m_nodeStripSet; }
  const std::vector<int>& getFaceSet() const { return m_edgeFaceSet; }
  const std::vector<int>& getOptQuad() const { return m_optQuad; }

  // Required polygons separated by requiredPolygon(); then, when there are optional polygons, each
  // preceded by optionalPolygon().
  const std::vector<Edge>& getPolygonEdgeList() const { return m_polygonEdgeList; }

protected:
  // Applies a permutation pair num times: node i moves to nodeRot[i], edge e to edgeRot[e].
  void rot(int num_rot, const int* nodeRot, const int* edgeRot);
  void revert();

private:
  void setNodeStripSet();
  void setFaceSet();
  void setPolygonEdgeList();
  void revertStripSet(std::vector<int>& strips) const;
  void revertOptQuad();
  void rotateIsoPts(std::vector<int>& pts, int num_rot, const int* edgeRot) const;

  unsigned char m_caseID;
  std::vector<int> m_edgeStripSet;
  unsigned char m_baseCaseId;
  std::vector<int> m_nodeStripSet;
  std::vector<int> m_edgeFaceSet;
  std::vector<int> m_optQuad;
  std::vector<Edge> m_polygonEdgeList;

  friend std::ostream& operator<<(std::ostream& s, const MxMarchingCase& c);
};

// Debug text of a case, five lines; leaves '.' as the stream's fill character.
std::ostream& operator<<(std::ostream& s, const MxMarchingCase& c);

// The common body of the concrete case classes: copies, turns and reversal over the static tables of
// _DerivedT (s_NodeRot0..2 and s_EdgeRot0..2 where the turn exists, s_EdgeNod0/1, NUM_NODES).
template <typename _DerivedT>
class MxMarchingCaseOf : public MxMarchingCase
{
public:
  using MxMarchingCase::MxMarchingCase;

  MxMarchingCase* getReverse() const override
  {
    auto* c = new _DerivedT(static_cast<const _DerivedT&>(*this));
    c->revert();
    return c;
  }
  unsigned char getRevertId() const override
  {
    return static_cast<unsigned char>(~getId() & ((1u << _DerivedT::NUM_NODES) - 1u));
  }
  int getNumNodes() const override { return _DerivedT::NUM_NODES; }
  int getEdgeNode0(int edge) const override { return _DerivedT::s_EdgeNod0[edge]; }
  int getEdgeNode1(int edge) const override { return _DerivedT::s_EdgeNod1[edge]; }

protected:
  // A turned copy, or null when the cell type has no turn of that index.
  MxMarchingCase* turned(int num, const int* nodeRot, const int* edgeRot) const
  {
    if (nodeRot == nullptr)
      return nullptr;
    auto* c = new _DerivedT(static_cast<const _DerivedT&>(*this));
    c->rot(num, nodeRot, edgeRot);
    return c;
  }
};
