// Default bodies and print forms of the public mesh interfaces, seen through small application meshes.
#include <CelluraNexo/mesh/MiLineMeshCurvilinear.h>
#include <CelluraNexo/mesh/MiPointMeshCurvilinear.h>
#include <CelluraNexo/mesh/MiSurfaceMeshRegular.h>
#include <CelluraNexo/mesh/MiSurfaceMeshUnstructured.h>
#include <CelluraNexo/mesh/MiVolumeMeshHexahedronIjk.h>
#include <CelluraNexo/mesh/MiVolumeMeshUnstructured.h>
#include <CelluraNexo/mesh/data/MiDataSetI.h>
#include <CelluraNexo/mesh/data/MiDataSetIjk.h>
#include <CelluraNexo/mesh/geometry/MiSurfaceGeometryRectilinear.h>
#include <CelluraNexo/mesh/topology/MiLineTopologyExplicitI.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <sstream>

namespace
{
template <typename T>
std::string print(const T& object)
{
  std::ostringstream s;
  s << object;
  return s.str();
}

// Node coordinates keyed by node id.
class MapGeometry : public MiGeometryI
{
public:
  explicit MapGeometry(std::map<size_t, MbVec3d> coords) : m_coords(std::move(coords)) {}
  MbVec3d getCoord(size_t i) const override { return m_coords.at(i); }
  size_t getTimeStamp() const override { return 1; }

private:
  std::map<size_t, MbVec3d> m_coords;
};

// A tetrahedron with its four triangular facets.
class Tetrahedron : public MiVolumeCell
{
public:
  std::vector<size_t> nodes = std::vector<size_t>(4);

  size_t getNumNodes() const override { return 4; }
  size_t getNodeIndex(size_t node) const override { return nodes[node]; }
  size_t getNumFacets() const override { return 4; }
  size_t appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetNodes) const override
  {
    static const size_t local[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};
    for (size_t n : local[facet])
      facetNodes.push_back(nodes[n]);
    return 3;
  }
  void getIsosurfTopology(unsigned char, std::vector<std::pair<size_t, size_t>>&) const override {}
};

// Explicit tetrahedron topology that refills one cell object per getCell, as the interfaces allow.
class TetrahedronTopology : public MiVolumeTopologyExplicitI
{
public:
  TetrahedronTopology(std::vector<std::array<size_t, 4>> cells, std::set<size_t> dead)
    : m_cells(std::move(cells)), m_dead(std::move(dead))
  {
  }
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return m_cells.size(); }
  bool hasDeadCells() const override { return !m_dead.empty(); }
  bool isDead(size_t id) const override { return m_dead.count(id) > 0; }
  size_t getBeginNodeId() const override { return 5; }
  size_t getEndNodeId() const override { return 10; }
  const MiVolumeCell* getCell(size_t id) const override
  {
    m_cell.nodes.assign(m_cells[id].begin(), m_cells[id].end());
    return &m_cell;
  }

private:
  std::vector<std::array<size_t, 4>> m_cells;
  std::set<size_t> m_dead;
  mutable Tetrahedron m_cell;
};

class TetrahedronMesh : public MiVolumeMeshUnstructured
{
public:
  TetrahedronMesh(const TetrahedronTopology& topology, const MapGeometry& geometry)
    : m_topology(topology), m_geometry(geometry)
  {
  }
  const MiVolumeTopologyExplicitI& getTopology() const override { return m_topology; }
  const MiGeometryI& getGeometry() const override { return m_geometry; }

private:
  const TetrahedronTopology& m_topology;
  const MapGeometry& m_geometry;
};

MapGeometry fiveNodes()
{
  return MapGeometry({{5, MbVec3d(0, 0, 0)},
                      {6, MbVec3d(1, 0, 0)},
                      {7, MbVec3d(0, 1, 0)},
                      {8, MbVec3d(0, 0, 1)},
                      {9, MbVec3d(1, 1, 0.5)}});
}
} // namespace

TEST(CelluraMeshPrintForms, unstructuredVolumeMeshWithDeadCellAndOffsetNodeIds)
{
  const MapGeometry geometry = fiveNodes();
  const TetrahedronTopology topology({{5, 6, 7, 8}, {6, 7, 8, 9}}, {1});
  const TetrahedronMesh mesh(topology, geometry);

  const std::string expected = R"(#MiVolumeMeshUnstructured
#Volume topology explicitI 
# num cells
2
# cell #0
# num cell's facets
4
# num cell's nodes
4
[5 6 7 ]
[5 6 8 ]
[6 7 8 ]
[5 7 8 ]
# cell #1 (dead)
# num cell's facets
4
# num cell's nodes
4
[6 7 8 ]
[6 7 9 ]
[7 8 9 ]
[6 8 9 ]

#mesh geometry
5: (0,0,0)
6: (1,0,0)
7: (0,1,0)
8: (0,0,1)
9: (1,1,0.5)
)";
  EXPECT_EQ(print(mesh), expected);
}

TEST(CelluraMeshPrintForms, deadCellsAreNotPrintedWhenTopologyDeclaresNone)
{
  // isDead answers true for cell 0, but hasDeadCells is false: no "(dead)" mark.
  class Topology : public TetrahedronTopology
  {
  public:
    Topology() : TetrahedronTopology({{5, 6, 7, 8}}, {}) {}
    bool isDead(size_t) const override { return true; }
  } topology;
  EXPECT_EQ(print(topology).find("(dead)"), std::string::npos);
  EXPECT_NE(print(topology).find("# cell #0\n"), std::string::npos);
}

namespace
{
class BoxIjkTopology : public MiTopologyIjk
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return 2; }
  size_t getNumCellsJ() const override { return 1; }
  size_t getNumCellsK() const override { return 1; }
  bool hasDeadCells() const override { return true; }
  bool isDead(size_t i, size_t, size_t) const override { return i == 1; }
};
} // namespace

TEST(CelluraMeshPrintForms, ijkTopologyListsItsDeadCells)
{
  EXPECT_EQ(print(BoxIjkTopology()), "#mesh topology Ijk\n#numCellsI\n2\n#numCellsJ\n1\n#numCellsK\n1\n"
                                     "#hasDeadCells\n1\n#deadCells:\n#deadCell(1,0,0)\n");
}

namespace
{
class RegularSurface : public MiSurfaceMeshRegular
{
  class Topology : public MiTopologyIj
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    size_t getNumCellsI() const override { return 3; }
    size_t getNumCellsJ() const override { return 2; }
    bool hasDeadCells() const override { return true; }
    bool isDead(size_t i, size_t j) const override { return i == 2 && j == 0; }
  } m_topology;
  class Geometry : public MiGeometryRegular
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    MbVec3d getMin() const override { return MbVec3d(0, 0, 0); }
    MbVec3d getMax() const override { return MbVec3d(3, 2, 0.25); }
  } m_geometry;

public:
  const MiTopologyIj& getTopology() const override { return m_topology; }
  const MiGeometryRegular& getGeometry() const override { return m_geometry; }
};
} // namespace

TEST(CelluraMeshPrintForms, regularSurfaceMeshPrintsTopologyThenGeometry)
{
  EXPECT_EQ(print(RegularSurface()), "#SurfaceMeshRegular\n#Mesh topology Ij\n#Num Cells I\n3\n#Num Cells J\n2\n"
                                     "#Has Dead Cells\n1\n#Dead Cells:\ndeadCell 2 0\n\n"
                                     "#MiGeometryRegular\n#Min :(0,0,0)\n#Max :(3,2,0.25)\n\n");
}

namespace
{
class Triangle : public MiSurfaceCell
{
public:
  std::vector<size_t> nodes = std::vector<size_t>(3);
  size_t getNumNodes() const override { return 3; }
  size_t getNodeIndex(size_t node) const override { return nodes[node]; }
};

class TriangleSurface : public MiSurfaceMeshUnstructured
{
  class Topology : public MiSurfaceTopologyExplicitI
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    size_t getNumCells() const override { return 1; }
    size_t getEndNodeId() const override { return 3; }
    const MiSurfaceCell* getCell(size_t) const override
    {
      m_cell.nodes = {0, 1, 2};
      return &m_cell;
    }
    mutable Triangle m_cell;
  } m_topology;
  MapGeometry m_geometry{{{0, MbVec3d(0, 0, 0)}, {1, MbVec3d(1, 0, 0)}, {2, MbVec3d(0, 1, 0)}}};

public:
  const MiSurfaceTopologyExplicitI& getTopology() const override { return m_topology; }
  const MiGeometryI& getGeometry() const override { return m_geometry; }
};
} // namespace

TEST(CelluraMeshPrintForms, unstructuredSurfaceMeshPrintsNodesBeforeTopology)
{
  EXPECT_EQ(print(TriangleSurface()), "#SurfaceMeshUnstructured\n#Geometry I\n0: (0,0,0)\n1: (1,0,0)\n2: (0,1,0)\n"
                                      "#Surface topology explicitI \n# num cells\n1\n# cell #0\n"
                                      "# num cell's nodes\n3\n[0 1 2 ]\n\n");
}

namespace
{
class CountTopology : public MiTopologyI
{
public:
  explicit CountTopology(size_t n) : m_n(n) {}
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return m_n; }

private:
  size_t m_n;
};

class LineGeometry : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t i) const override { return MbVec3d(double(i), 0.0, 0.0); }
};

template <class MeshInterface>
class ImplicitMesh : public MeshInterface
{
public:
  explicit ImplicitMesh(size_t numCells) : m_topology(numCells) {}
  const MiTopologyI& getTopology() const override { return m_topology; }
  const MiGeometryI& getGeometry() const override { return m_geometry; }

private:
  CountTopology m_topology;
  LineGeometry m_geometry;
};
} // namespace

TEST(CelluraMeshPrintForms, implicitLineAndPointMeshes)
{
  const std::string heading0 = "#num cell \n0\n#mesh geometry\n";
  const std::string heading3 = "#num cell \n3\n#mesh geometry\n";
  EXPECT_EQ(print(ImplicitMesh<MiLineMeshCurvilinear>(0)), heading0);
  EXPECT_EQ(print(ImplicitMesh<MiLineMeshCurvilinear>(3)),
            heading3 + "0: (0,0,0)\n1: (1,0,0)\n2: (2,0,0)\n3: (3,0,0)\n");
  EXPECT_EQ(print(ImplicitMesh<MiPointMeshCurvilinear>(3)), heading3 + "0: (0,0,0)\n1: (1,0,0)\n2: (2,0,0)\n");
  EXPECT_EQ(print(CountTopology(4)), "#mesh topology\n#numCells\n4\n#hasDeadCells\n0\n");
}

namespace
{
class HexTopology : public MiHexahedronTopologyExplicitIjk
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return 1; }
  size_t getNumCellsJ() const override { return 1; }
  size_t getNumCellsK() const override { return 1; }
  size_t getEndNodeId() const override { return 2; }
  void getCellNodeIndices(size_t, size_t, size_t, size_t& n0, size_t& n1, size_t& n2, size_t& n3, size_t& n4,
                          size_t& n5, size_t& n6, size_t& n7) const override
  {
    n0 = n1 = n2 = n3 = n4 = n5 = n6 = n7 = 0;
  }
};

class HexMesh : public MiVolumeMeshHexahedronIjk
{
  HexTopology m_topology;
  LineGeometry m_geometry;

public:
  const MiHexahedronTopologyExplicitIjk& getTopology() const override { return m_topology; }
  const MiGeometryI& getGeometry() const override { return m_geometry; }
};
} // namespace

TEST(CelluraMeshPrintForms, hexahedronIjkMeshUsesIjkTopologyFormAndNodeRange)
{
  const HexMesh mesh;
  EXPECT_EQ(mesh.getTopology().getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);
  EXPECT_EQ(mesh.getTopology().getBeginNodeId(), 0u);
  EXPECT_EQ(print(mesh), "#MiVolumeMeshHexahedronIjk\n#mesh topology Ijk\n#numCellsI\n1\n#numCellsJ\n1\n"
                         "#numCellsK\n1\n#hasDeadCells\n0\n\n#mesh geometry\n0: (0,0,0)\n1: (1,0,0)\n");
}

namespace
{
class Pressure : public MiScalardSetI
{
public:
  explicit Pressure(std::string name) : m_name(std::move(name)) {}
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return m_name; }
  DataBinding getBinding() const override { return PER_NODE; }
  double get(size_t i) const override { return double(i); }

private:
  std::string m_name;
};

class StructuredValues : public MiScalardSetIjk
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "v"; }
  DataBinding getBinding() const override { return PER_CELL; }
  double get(size_t, size_t, size_t) const override { return 0.0; }
};
} // namespace

TEST(CelluraDataSetInterfaces, printFormAndDefaults)
{
  EXPECT_EQ(print(Pressure("pressure")), "# dataset name\npressure\n");
  EXPECT_EQ(print(Pressure("")), "# dataset name\n\n");
  EXPECT_EQ(StructuredValues().getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);
}

TEST(CelluraCellInterfaces, printFormOfASurfaceCell)
{
  Triangle cell;
  cell.nodes = {4, 7, 9};
  EXPECT_EQ(print(cell), "# num cell's nodes\n3\n[4 7 9 ]");
}

TEST(CelluraCellInterfaces, marchingCaseIdOfTheDefaultBody)
{
  Tetrahedron tetrahedron;
  tetrahedron.nodes = {10, 11, 12, 13};
  std::vector<bool> signs = {true, false, true, false};
  EXPECT_EQ(tetrahedron.getMarchingCaseId(signs, 10), 5);
  signs = {true, true, true, true};
  EXPECT_EQ(tetrahedron.getMarchingCaseId(signs, 10), 0);
  signs = {false, false, false, false};
  EXPECT_EQ(tetrahedron.getMarchingCaseId(signs, 10), 0);

  class Hexahedron : public Tetrahedron
  {
  public:
    size_t getNumNodes() const override { return 8; }
    size_t getNodeIndex(size_t node) const override { return node; }
  } hexahedron;
  std::vector<bool> onlyLast(8, false);
  onlyLast[7] = true;
  EXPECT_EQ(hexahedron.getMarchingCaseId(onlyLast, 0), 128);
  std::vector<bool> allButFirst(8, true);
  allButFirst[0] = false;
  EXPECT_EQ(hexahedron.getMarchingCaseId(allButFirst, 0), 254);
}

TEST(CelluraCellInterfaces, centersAndOptionalMethods)
{
  const MapGeometry geometry({{0, MbVec3d(0, 0, 0)}, {1, MbVec3d(2, 4, 6)}, {2, MbVec3d(1, 1, 0)}, {3, MbVec3d(0, 1, 0)},
                              {5, MbVec3d(1, 0, 0)}});
  class Segment : public MiLineCell
  {
  public:
    size_t getNumNodes() const override { return 2; }
    size_t getNodeIndex(size_t node) const override { return node; }
  } segment;
  EXPECT_EQ(segment.getCenter(geometry), MbVec3d(1, 2, 3));
  EXPECT_EQ(segment.getRelativeSize(nullptr), 1.0);

  class QuadFacetCell : public Tetrahedron
  {
  public:
    size_t appendNodesIndexOfFacet(size_t, std::vector<size_t>& facetNodes) const override
    {
      facetNodes.insert(facetNodes.end(), {0, 5, 2, 3});
      return 4;
    }
  } cell;
  EXPECT_EQ(cell.getFacetCenter(0, geometry), MbVec3d(0.5, 0.5, 0));

  std::vector<size_t> list = {42};
  EXPECT_EQ(cell.getSubTetrahedronNodesIndex(list), 0u);
  EXPECT_EQ(Triangle().getSubTriangleNodesIndex(list), 0u);
  EXPECT_EQ(list, std::vector<size_t>{42});

  std::vector<double> weights;
  try
  {
    segment.getWeight(MbVec3d(), weights);
    FAIL() << "getWeight has no default";
  }
  catch (const MiAbstractMethodError& e)
  {
    EXPECT_STREQ(e.what(), "method MiCell::getWeight(const MbVec3d &, std::vector<double>&) is not implemented or "
                           "not consistent!");
  }
  EXPECT_THROW(segment.isPointInsideCell(geometry, MbVec3d(), weights), MiAbstractMethodError);
  EXPECT_THROW(cell.appendLocalNodesIndexOfFacet(0, list), MiAbstractMethodError);
}

TEST(CelluraGeometryInterfaces, defaults)
{
  const LineGeometry geometry;
  try
  {
    geometry.getMin();
    FAIL() << "getMin has no default";
  }
  catch (const MiAbstractMethodError& e)
  {
    EXPECT_STREQ(e.what(), "method MiGeometry::getMin() is not implemented or not consistent!");
  }
  EXPECT_THROW(geometry.getMax(), MiAbstractMethodError);

  class Rectilinear : public MiSurfaceGeometryRectilinear
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    double getX(size_t i) const override { return double(i); }
    double getY(size_t j) const override { return double(j); }
  } rectilinear;
  EXPECT_EQ(rectilinear.getNormal(), MbVec3d(0, 0, 1));
  EXPECT_EQ(rectilinear.getDistance(), 0.0);
}
