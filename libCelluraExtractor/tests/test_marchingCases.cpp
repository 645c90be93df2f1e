// Marching-case tables of the linear volume cells, checked as properties over every case of every
// table, plus the worked cases and the table's own bookkeeping.
#include <CelluraExtractorP/extractors/isosurf/MxMarchingHexaCase.h>
#include <CelluraExtractorP/extractors/isosurf/MxMarchingPyramidCase.h>
#include <CelluraExtractorP/extractors/isosurf/MxMarchingTetraCase.h>
#include <CelluraExtractorP/extractors/isosurf/MxMarchingWedgeCase.h>
#include <CelluraExtractorP/extractors/isosurf/MxTabOfMarchingCase.h>
#include <CelluraNexo/MiCellura.h>
#include <CelluraNexo/extractors/MxHexahedronCellExtract.h>
#include <CelluraNexo/extractors/MxPyramidCellExtract.h>
#include <CelluraNexo/extractors/MxTetrahedronCellExtract.h>
#include <CelluraNexo/extractors/MxWedgeCellExtract.h>

#include <Quillon/SoDebugError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace
{
using Edge = MxMarchingCase::Edge;
using EdgeList = std::vector<Edge>;

// What a test needs to know of a cell type: its table, its nodes in the isoparametric frame, its
// edges and its faces (local nodes in cyclic order).
struct CellType
{
  const char* name;
  std::function<const MxTabOfMarchingCase*()> table;
  std::function<void(unsigned char, EdgeList&)> isosurfTopology;
  std::vector<MbVec3d> nodes;
  std::vector<std::pair<int, int>> edges;
  std::vector<std::vector<int>> faces;
};

template <typename _CaseT>
std::vector<std::pair<int, int>> edgesOf()
{
  std::vector<std::pair<int, int>> edges;
  for (int e = 0; e < _CaseT::NUM_EDGES; ++e)
    edges.emplace_back(_CaseT::s_EdgeNod0[e], _CaseT::s_EdgeNod1[e]);
  return edges;
}

std::vector<CellType> cellTypes()
{
  return {
    {"hexahedron", MxHexahedronCellExtract::getMarchingCaseTable, MxHexahedronCellExtract::getIsosurfTopology,
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
     edgesOf<MxMarchingHexaCase>(),
     {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 2, 6, 7}}},
    {"wedge", MxWedgeCellExtract::getMarchingCaseTable, MxWedgeCellExtract::getIsosurfTopology,
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
     edgesOf<MxMarchingWedgeCase>(),
     {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}},
    {"pyramid", MxPyramidCellExtract::getMarchingCaseTable, MxPyramidCellExtract::getIsosurfTopology,
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
     edgesOf<MxMarchingPyramidCase>(),
     {{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}},
    {"tetrahedron", MxTetrahedronCellExtract::getMarchingCaseTable, MxTetrahedronCellExtract::getIsosurfTopology,
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     edgesOf<MxMarchingTetraCase>(),
     {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}}},
  };
}

bool isSeparator(const Edge& e)
{
  return e.first == SIZE_MAX;
}

Edge sorted(const Edge& e)
{
  return e.first < e.second ? e : Edge(e.second, e.first);
}

struct Polygon
{
  EdgeList corners;
  bool optional = false;
};

// Reads a polygon edge list the way its consumers do.
std::vector<Polygon> polygonsOf(const EdgeList& list)
{
  std::vector<Polygon> polygons(1);
  bool optional = false;
  for (const Edge& e : list)
  {
    if (isSeparator(e))
    {
      optional = optional || e.second != SIZE_MAX;
      polygons.push_back(Polygon{{}, optional});
      continue;
    }
    polygons.back().corners.push_back(e);
  }
  polygons.erase(std::remove_if(polygons.begin(), polygons.end(), [](const Polygon& p) { return p.corners.empty(); }),
                 polygons.end());
  return polygons;
}

bool isFlagged(unsigned id, size_t node)
{
  return (id >> node) & 1u;
}

bool faceHasEdge(const std::vector<int>& face, const Edge& e)
{
  for (size_t k = 0; k < face.size(); ++k)
  {
    const Edge side = sorted(Edge(size_t(face[k]), size_t(face[(k + 1) % face.size()])));
    if (side == sorted(e))
      return true;
  }
  return false;
}

bool isAmbiguous(const std::vector<int>& face, unsigned id)
{
  if (face.size() != 4)
    return false;
  for (size_t k = 0; k < 4; ++k)
    if (isFlagged(id, size_t(face[k])) == isFlagged(id, size_t(face[(k + 1) % 4])))
      return false;
  return true;
}

unsigned faceFlags(const std::vector<int>& face, unsigned id)
{
  unsigned flags = 0;
  for (size_t k = 0; k < face.size(); ++k)
    flags |= unsigned(isFlagged(id, size_t(face[k]))) << k;
  return flags;
}

class MarchingCaseTable : public ::testing::TestWithParam<CellType>
{
protected:
  const MxTabOfMarchingCase& table() const { return *GetParam().table(); }

  template <typename F>
  void forEachCase(F f) const
  {
    for (size_t id = 0; id < table().getNumCases(); ++id)
    {
      SCOPED_TRACE("case " + std::to_string(id));
      f(unsigned(id), *table().getMCcase(static_cast<unsigned char>(id)));
    }
  }
};

TEST_P(MarchingCaseTable, EverySlotHoldsItsOwnCaseAndNothingWasRejected)
{
  const CellType& type = GetParam();
  ASSERT_NE(type.table(), nullptr);
  EXPECT_EQ(table().getNumCases(), size_t(1) << type.nodes.size());
  EXPECT_EQ(size_t(table().getCount()), table().getNumCases());
  for (size_t id = 0; id < table().getNumCases(); ++id)
  {
    const MxMarchingCase* c = table().getMCcase(static_cast<unsigned char>(id));
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(c->getId(), id);
    EXPECT_EQ(c->getRevertId(), ~id & (table().getNumCases() - 1));
  }
}

// Every case must be reachable from the other cases of its base case by the cell's turns and reversal.
TEST_P(MarchingCaseTable, EveryCaseDerivesFromItsBaseCaseByTurnsAndReversal)
{
  using Key = std::tuple<int, std::vector<int>, std::vector<int>>;
  const auto keyOf = [](const MxMarchingCase& c) { return Key(c.getId(), c.getStripSet(), c.getOptQuad()); };
  std::map<int, std::set<Key>> orbits;
  forEachCase([&](unsigned, const MxMarchingCase& c) {
    auto& orbit = orbits[c.getBaseCaseId()];
    if (orbit.empty())
    {
      // Close the orbit of the first case met of this base.
      std::vector<std::unique_ptr<MxMarchingCase>> pending;
      pending.emplace_back(c.getReverse());
      while (!pending.empty())
      {
        std::unique_ptr<MxMarchingCase> next = std::move(pending.back());
        pending.pop_back();
        if (!orbit.insert(keyOf(*next)).second)
          continue;
        for (MxMarchingCase* derived : {next->getRotX(1), next->getRotY(1), next->getRotZ(1), next->getReverse()})
          if (derived != nullptr)
            pending.emplace_back(derived);
      }
    }
    EXPECT_EQ(orbit.count(keyOf(c)), 1u) << "not derived from base case " << int(c.getBaseCaseId());
  });
}

TEST_P(MarchingCaseTable, ReversingGivesTheComplementaryCaseAndTwiceGivesBackTheCase)
{
  forEachCase([&](unsigned id, const MxMarchingCase& c) {
    std::unique_ptr<MxMarchingCase> reverse(c.getReverse());
    const MxMarchingCase& complement = *table().getMCcase(c.getRevertId());
    EXPECT_EQ(reverse->getId(), complement.getId());
    EXPECT_EQ(reverse->getPolygonEdgeList(), complement.getPolygonEdgeList());
    std::unique_ptr<MxMarchingCase> twice(reverse->getReverse());
    EXPECT_EQ(twice->getId(), id);
    EXPECT_EQ(twice->getStripSet(), c.getStripSet());
    EXPECT_EQ(twice->getFaceSet(), c.getFaceSet());
    EXPECT_EQ(twice->getOptQuad(), c.getOptQuad());
  });
}

// Every turn of every cell type (half, third or quarter turns) closes after 12 steps.
TEST_P(MarchingCaseTable, FullTurnsGiveBackTheCase)
{
  forEachCase([&](unsigned, const MxMarchingCase& c) {
    for (MxMarchingCase* turned : {c.getRotX(12), c.getRotY(12), c.getRotZ(12)})
    {
      std::unique_ptr<MxMarchingCase> owned(turned);
      if (!owned)
        continue;
      EXPECT_EQ(owned->getId(), c.getId());
      EXPECT_EQ(owned->getStripSet(), c.getStripSet());
      EXPECT_EQ(owned->getPolygonEdgeList(), c.getPolygonEdgeList());
    }
  });
}

TEST_P(MarchingCaseTable, EachCutEdgeIsOneCornerOfTheRequiredPolygonsAndNoUncutEdgeIsUsed)
{
  const CellType& type = GetParam();
  forEachCase([&](unsigned id, const MxMarchingCase& c) {
    std::multiset<Edge> corners;
    for (const Polygon& polygon : polygonsOf(c.getPolygonEdgeList()))
    {
      for (const Edge& e : polygon.corners)
        EXPECT_NE(isFlagged(id, e.first), isFlagged(id, e.second)) << e.first << "-" << e.second;
      if (!polygon.optional)
        for (const Edge& e : polygon.corners)
          corners.insert(sorted(e));
    }
    std::multiset<Edge> cut;
    for (const auto& e : type.edges)
      if (isFlagged(id, size_t(e.first)) != isFlagged(id, size_t(e.second)))
        cut.insert(sorted(Edge(size_t(e.first), size_t(e.second))));
    EXPECT_EQ(corners, cut);
  });
}

TEST_P(MarchingCaseTable, ConsecutiveCornersShareACellFace)
{
  const CellType& type = GetParam();
  forEachCase([&](unsigned, const MxMarchingCase& c) {
    for (const Polygon& polygon : polygonsOf(c.getPolygonEdgeList()))
    {
      EXPECT_GE(polygon.corners.size(), 3u);
      for (size_t k = 0; k < polygon.corners.size(); ++k)
      {
        const Edge& a = polygon.corners[k];
        const Edge& b = polygon.corners[(k + 1) % polygon.corners.size()];
        const bool shared = std::any_of(type.faces.begin(), type.faces.end(), [&](const std::vector<int>& face) {
          return faceHasEdge(face, a) && faceHasEdge(face, b);
        });
        EXPECT_TRUE(shared) << a.first << "-" << a.second << " then " << b.first << "-" << b.second;
      }
    }
  });
}

// The piece of isosurface drawn on a face must not depend on the rest of the cell, or neighbouring
// cells would leave cracks; only ambiguous faces may differ (their optional polygons settle them).
TEST_P(MarchingCaseTable, UnambiguousFacesGetTheSameSegmentForTheSameFaceFlags)
{
  const CellType& type = GetParam();
  std::map<std::pair<size_t, unsigned>, std::set<Edge>> segmentsByFace;
  forEachCase([&](unsigned id, const MxMarchingCase& c) {
    for (size_t f = 0; f < type.faces.size(); ++f)
    {
      const auto& face = type.faces[f];
      if (isAmbiguous(face, id))
        continue;
      std::set<Edge> segments;
      for (const Polygon& polygon : polygonsOf(c.getPolygonEdgeList()))
      {
        if (polygon.optional)
          continue;
        for (size_t k = 0; k < polygon.corners.size(); ++k)
        {
          const Edge a = sorted(polygon.corners[k]);
          const Edge b = sorted(polygon.corners[(k + 1) % polygon.corners.size()]);
          if (faceHasEdge(face, a) && faceHasEdge(face, b))
            segments.insert(sorted(Edge(a.first * 16 + a.second, b.first * 16 + b.second)));
        }
      }
      const unsigned flags = faceFlags(face, id);
      const bool faceIsCut = flags != 0 && flags != (1u << face.size()) - 1;
      EXPECT_EQ(segments.size(), faceIsCut ? 1u : 0u) << "face " << f;
      auto inserted = segmentsByFace.emplace(std::make_pair(f, flags), segments);
      EXPECT_EQ(inserted.first->second, segments) << "face " << f << " flags " << flags;
    }
  });
}

TEST_P(MarchingCaseTable, OptionalPolygonsAreTheFourEdgesOfAnAmbiguousFace)
{
  const CellType& type = GetParam();
  forEachCase([&](unsigned id, const MxMarchingCase& c) {
    size_t ambiguousFaces = 0;
    for (const auto& face : type.faces)
      ambiguousFaces += isAmbiguous(face, id) ? 1 : 0;
    size_t optionalPolygons = 0;
    for (const Polygon& polygon : polygonsOf(c.getPolygonEdgeList()))
    {
      if (!polygon.optional)
        continue;
      ++optionalPolygons;
      ASSERT_EQ(polygon.corners.size(), 4u);
      const bool onAmbiguousFace = std::any_of(type.faces.begin(), type.faces.end(), [&](const std::vector<int>& face) {
        return isAmbiguous(face, id) && std::all_of(polygon.corners.begin(), polygon.corners.end(),
                                                   [&](const Edge& e) { return faceHasEdge(face, e); });
      });
      EXPECT_TRUE(onAmbiguousFace);
    }
    EXPECT_LE(optionalPolygons, ambiguousFaces);
  });
}

// Taken in list order, a required polygon's right-hand normal points towards the flagged nodes.
TEST_P(MarchingCaseTable, RequiredPolygonsFaceTheFlaggedNodes)
{
  const CellType& type = GetParam();
  forEachCase([&](unsigned id, const MxMarchingCase& c) {
    for (const Polygon& polygon : polygonsOf(c.getPolygonEdgeList()))
    {
      if (polygon.optional)
        continue;
      std::vector<MbVec3d> points;
      for (const Edge& e : polygon.corners)
        points.push_back((type.nodes[e.first] + type.nodes[e.second]) * 0.5);
      MbVec3d normal;
      for (size_t k = 0; k < points.size(); ++k)
        normal += points[k].cross(points[(k + 1) % points.size()]);
      double towardsFlagged = 0.0;
      for (size_t k = 0; k < points.size(); ++k)
      {
        const Edge& e = polygon.corners[k];
        const size_t flagged = isFlagged(id, e.first) ? e.first : e.second;
        towardsFlagged += normal.dot(type.nodes[flagged] - points[k]);
      }
      EXPECT_GT(towardsFlagged, 0.0);
    }
  });
}

TEST_P(MarchingCaseTable, ToolCopiesTheCaseAndIgnoresIdsBeyondTheTable)
{
  const CellType& type = GetParam();
  forEachCase([&](unsigned id, const MxMarchingCase& c) {
    EdgeList list = {{7, 7}};
    type.isosurfTopology(static_cast<unsigned char>(id), list);
    EXPECT_EQ(list, c.getPolygonEdgeList());
  });
  if (table().getNumCases() < 256)
  {
    EdgeList list = {{7, 7}};
    type.isosurfTopology(static_cast<unsigned char>(table().getNumCases()), list);
    EXPECT_EQ(list, EdgeList({{7, 7}}));
  }
}

INSTANTIATE_TEST_SUITE_P(LinearCells, MarchingCaseTable, ::testing::ValuesIn(cellTypes()),
                         [](const ::testing::TestParamInfo<CellType>& info) { return std::string(info.param.name); });

const Edge R = MxMarchingCase::requiredPolygon();
const Edge O = MxMarchingCase::optionalPolygon();

const MxMarchingCase& hexaCase(unsigned char id)
{
  return *MxHexahedronCellExtract::getMarchingCaseTable()->getMCcase(id);
}

TEST(MarchingCaseWorkedExamples, HexahedronCheckerPairFiveAndItsReverse)
{
  const MxMarchingCase& c5 = hexaCase(5);
  EXPECT_EQ(c5.getBaseCaseId(), 3);
  EXPECT_EQ(c5.getStripSet(), std::vector<int>({0, 8, 3, -1, 1, 2, 10}));
  EXPECT_EQ(c5.getOptQuad(), std::vector<int>({0, 2, 4, 3}));
  EXPECT_EQ(c5.getPolygonEdgeList(),
            EdgeList({{0, 1}, {0, 4}, {3, 0}, R, {1, 2}, {2, 3}, {2, 6}, O, {0, 1}, {3, 0}, {2, 3}, {1, 2}}));

  const MxMarchingCase& c250 = hexaCase(250);
  EXPECT_EQ(c250.getStripSet(), std::vector<int>({0, 3, 8, -1, 1, 10, 2}));
  EXPECT_EQ(c250.getOptQuad(), std::vector<int>({3, 5, 1, 0}));
  EXPECT_EQ(c250.getPolygonEdgeList(),
            EdgeList({{0, 1}, {3, 0}, {0, 4}, R, {1, 2}, {2, 6}, {2, 3}, O, {1, 2}, {2, 3}, {3, 0}, {0, 1}}));
}

TEST(MarchingCaseWorkedExamples, HexahedronQuadrilateralStripSeventyThreeAndItsReverse)
{
  const MxMarchingCase& c73 = hexaCase(73);
  EXPECT_EQ(c73.getStripSet(), std::vector<int>({11, 2, 8, 0, -1, 5, 10, 6}));
  EXPECT_EQ(c73.getFaceSet(), std::vector<int>({11, 2, 0, 8, -1, 5, 10, 6}));
  EXPECT_EQ(c73.getOptQuad(), std::vector<int>({6, 5, 1, 0}));
  const auto optional73 = polygonsOf(c73.getPolygonEdgeList()).back();
  EXPECT_TRUE(optional73.optional);
  EXPECT_EQ(optional73.corners, EdgeList({{6, 7}, {2, 6}, {2, 3}, {3, 7}}));

  const MxMarchingCase& c182 = hexaCase(182);
  EXPECT_EQ(c182.getStripSet(), std::vector<int>({11, 8, 2, 0, -1, 5, 6, 10}));
  EXPECT_EQ(c182.getFaceSet(), std::vector<int>({11, 8, 0, 2, -1, 5, 6, 10}));
  EXPECT_EQ(c182.getOptQuad(), std::vector<int>({0, 2, 6, 5}));
  EXPECT_EQ(polygonsOf(c182.getPolygonEdgeList()).back().corners, EdgeList({{3, 7}, {2, 3}, {2, 6}, {6, 7}}));
}

TEST(MarchingCaseWorkedExamples, HexahedronSingleNodeCasesAndCheckerboard)
{
  EXPECT_EQ(hexaCase(1).getNodeStripSet(), std::vector<int>({0, 1, 0, 4, 3, 0}));
  EXPECT_EQ(hexaCase(1).getPolygonEdgeList(), EdgeList({{0, 1}, {0, 4}, {3, 0}}));
  EXPECT_EQ(hexaCase(254).getStripSet(), std::vector<int>({0, 3, 8}));
  EXPECT_EQ(hexaCase(254).getPolygonEdgeList(), EdgeList({{0, 1}, {3, 0}, {0, 4}}));
  EXPECT_TRUE(hexaCase(0).getPolygonEdgeList().empty());
  EXPECT_TRUE(hexaCase(255).getPolygonEdgeList().empty());

  size_t required = 0, optional = 0;
  for (const Polygon& p : polygonsOf(hexaCase(165).getPolygonEdgeList()))
    (p.optional ? optional : required) += 1;
  EXPECT_EQ(required, 4u);
  EXPECT_EQ(optional, 6u);
}

TEST(MarchingCaseWorkedExamples, WedgePyramidAndTetrahedronCases)
{
  EdgeList list;
  MxWedgeCellExtract::getIsosurfTopology(1, list);
  EXPECT_EQ(list, EdgeList({{0, 1}, {0, 3}, {2, 0}}));
  MxWedgeCellExtract::getIsosurfTopology(62, list);
  EXPECT_EQ(list, EdgeList({{0, 1}, {2, 0}, {0, 3}}));
  MxWedgeCellExtract::getIsosurfTopology(7, list);
  EXPECT_EQ(list, EdgeList({{0, 3}, {2, 5}, {1, 4}}));
  MxWedgeCellExtract::getIsosurfTopology(33, list);
  const auto wedgePolygons = polygonsOf(list);
  ASSERT_EQ(wedgePolygons.size(), 3u);
  EXPECT_EQ(wedgePolygons[2].corners, EdgeList({{2, 0}, {0, 3}, {5, 3}, {2, 5}}));
  EXPECT_EQ(MxWedgeCellExtract::getMarchingCaseTable()->getMCcase(1)->getRotX(1), nullptr);

  MxPyramidCellExtract::getIsosurfTopology(16, list);
  EXPECT_EQ(list, EdgeList({{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
  MxPyramidCellExtract::getIsosurfTopology(5, list);
  const auto pyramidPolygons = polygonsOf(list);
  ASSERT_EQ(pyramidPolygons.size(), 3u);
  EXPECT_TRUE(pyramidPolygons[2].optional);

  for (unsigned char node = 0; node < 4; ++node)
  {
    MxTetrahedronCellExtract::getIsosurfTopology(static_cast<unsigned char>(1u << node), list);
    ASSERT_EQ(list.size(), 3u);
    for (const Edge& e : list)
      EXPECT_TRUE(e.first == node || e.second == node);
  }
}

TEST(MarchingCaseDebugText, CaseFiveReadsAsTheFormatSays)
{
  std::ostringstream s;
  s << hexaCase(5);
  const std::string indent(33, ' ');
  EXPECT_EQ(s.str(), "MC case ..5, ~250, baseCase .3 : edge strip set  0 8 3 -1 1 2 10\n" + indent +
                       "edge face set   0 8 3 -1 1 2 10\n" + indent +
                       "node strip set     (0,1) (0,4) (3,0)  -1  (1,2) (2,3) (2,6)\n" + indent +
                       "edge list      (0,1) (0,4) (3,0) (1,2) (2,3) (2,6) (18446744073709551615,0) (0,1) (3,0) "
                       "(2,3) (1,2)\n" +
                       indent + "opt quadrangle     0 2 4 3");
  EXPECT_EQ(s.fill(), '.');
}

TEST(MarchingCaseStripSets, QuadrilateralThenTriangleGivesOneSeparator)
{
  MxMarchingHexaCase c(0, 9);
  c.setStripSet({11, 2, 8, 0, -1, 5, 10, 6});
  EXPECT_EQ(c.getFaceSet(), std::vector<int>({11, 2, 0, 8, -1, 5, 10, 6}));
  EXPECT_EQ(std::count(c.getPolygonEdgeList().begin(), c.getPolygonEdgeList().end(), R), 1);
  EXPECT_EQ(std::count(c.getPolygonEdgeList().begin(), c.getPolygonEdgeList().end(), O), 0);

  // Strips of five and six points in polygon order.
  c.setStripSet({0, 1, 2, 3, 4});
  EXPECT_EQ(c.getFaceSet(), std::vector<int>({0, 1, 3, 4, 2}));
  c.setStripSet({0, 1, 2, 3, 4, 5});
  EXPECT_EQ(c.getFaceSet(), std::vector<int>({0, 1, 3, 5, 4, 2}));
}

// Captures what the table posts through the core's error path.
struct PostedErrors
{
  std::vector<std::string> messages;
  PostedErrors() { SoDebugError::setHandlerCallback(&PostedErrors::collect, this); }
  ~PostedErrors() { SoDebugError::setHandlerCallback(nullptr, nullptr); }
  static void collect(const SoError* error, void* data)
  {
    static_cast<PostedErrors*>(data)->messages.emplace_back(error->getDebugString().getString());
  }
};

TEST(MarchingCaseTableFilling, ASecondCaseForAnIdIsPostedOnceAndTheFirstStays)
{
  PostedErrors posted;
  MxTabOfMarchingCase table(256);
  MxMarchingCase* first = table.addMC(MxTabOfMarchingCase::newCase<MxMarchingHexaCase>(1, 1, {0, 8, 3}));
  auto* second = MxTabOfMarchingCase::newCase<MxMarchingHexaCase>(2, 1, {0, 3, 8});
  EXPECT_EQ(table.addMC(second), second);
  EXPECT_EQ(table.getMCcase(1), first);
  EXPECT_EQ(table.getCount(), 2);
  ASSERT_EQ(posted.messages.size(), 1u);
  EXPECT_NE(posted.messages[0].find("MxTabOfMarchingCase::addMC"), std::string::npos);
  EXPECT_NE(posted.messages[0].find("1 : error caseId   1 already set !!!"), std::string::npos);

  // The rejected case stays usable for deriving further cases; addMCBoth returns its argument.
  MxMarchingCase* turned = second->getRotZ(1);
  EXPECT_EQ(table.addMCBoth(turned), turned);
  EXPECT_EQ(table.getMCcase(static_cast<unsigned char>(~turned->getId())) != nullptr, true);
  EXPECT_EQ(posted.messages.size(), 1u);
  EXPECT_EQ(table.getCount(), 4);
}

TEST(MarchingCaseTableFilling, BuildingTheLibraryTablesPostsNothing)
{
  PostedErrors posted;
  MxHexahedronCellExtract::exitClass();
  MxWedgeCellExtract::exitClass();
  ASSERT_TRUE(MxHexahedronCellExtract::initClass());
  ASSERT_TRUE(MxWedgeCellExtract::initClass());
  EXPECT_TRUE(posted.messages.empty());
  EXPECT_EQ(MxHexahedronCellExtract::getMarchingCaseTable()->getCount(), 256);
}

TEST(MarchingCaseTableFilling, LibraryFinishReleasesTheTablesAndInitBuildsThemAgain)
{
  MiCellura::init(2);
  MiCellura::finish();
  EXPECT_EQ(MxHexahedronCellExtract::getMarchingCaseTable(), nullptr);
  EXPECT_EQ(MxWedgeCellExtract::getMarchingCaseTable(), nullptr);
  EXPECT_EQ(MxPyramidCellExtract::getMarchingCaseTable(), nullptr);
  EXPECT_EQ(MxTetrahedronCellExtract::getMarchingCaseTable(), nullptr);
  MiCellura::init(2);
  ASSERT_NE(MxHexahedronCellExtract::getMarchingCaseTable(), nullptr);
  EXPECT_EQ(MxHexahedronCellExtract::getMarchingCaseTable()->getCount(), 256);
  EXPECT_NE(MxTetrahedronCellExtract::getMarchingCaseTable(), nullptr);
  MiCellura::finish();
  MiCellura::init(2); // leave the tables built for the other tests of this program
}
} // namespace
