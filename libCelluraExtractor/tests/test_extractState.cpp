#include <CelluraExtractorP/extractors/MxExtractState.h>
#include <CelluraExtractorP/extractors/MxTessellatorExtractor.h>
#include <CelluraExtractorP/tessellator/MxTessellatedMeshExtract.h>
#include <CelluraExtractorP/tessellator/MxTessellatorBasic.h>
#include <CelluraNexo/mesh/MiVolumeMeshUnstructured.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class Topology : public MiVolumeTopologyExplicitI
{
public:
  size_t getTimeStamp() const override { return stamp; }
  size_t getNumCells() const override { return 0; }
  const MiVolumeCell* getCell(size_t) const override { return nullptr; }
  size_t getEndNodeId() const override { return 0; }
  size_t stamp = 10;
};

class Geometry : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return stamp; }
  MbVec3d getCoord(size_t) const override { return MbVec3d(); }
  size_t stamp = 20;
};

class Filter : public MiCellFilter
{
public:
  size_t getTimeStamp() const override { return stamp; }
  size_t stamp = 30;
};

class Tessellator : public MiTessellator
{
public:
  explicit Tessellator(bool* destroyed = nullptr) : destroyed(destroyed) {}
  ~Tessellator() override
  {
    if (destroyed != nullptr)
      *destroyed = true;
  }
  size_t getTimeStamp() const override { return stamp; }
  size_t stamp = 40;
  bool* destroyed;
};

class Mesh : public MiVolumeMeshUnstructured
{
public:
  const MiVolumeTopologyExplicitI& getTopology() const override { return topology; }
  const MiGeometryI& getGeometry() const override { return geometry; }
  std::ostream& toStream(std::ostream& s) const override { return s; }
  Topology topology;
  Geometry geometry;
};

struct StateFixture : public ::testing::Test
{
  Mesh mesh;
  Filter filter;
  Tessellator tessellator;
};

TEST_F(StateFixture, FreshStateReportsEveryInputModified)
{
  const MxExtractState withTessellator(mesh.topology, mesh.geometry, &tessellator);
  EXPECT_TRUE(withTessellator.isTopologyModified(nullptr));
  EXPECT_TRUE(withTessellator.isGeometryModified());
  EXPECT_TRUE(withTessellator.isMeshModified(&filter));
  EXPECT_TRUE(withTessellator.isTessellatorModified());
  const MxExtractState without(mesh.topology, mesh.geometry, nullptr);
  EXPECT_FALSE(without.isTessellatorModified());
}

TEST_F(StateFixture, RecordedStampsTellWhichInputChanged)
{
  MxExtractState state(mesh.topology, mesh.geometry, &tessellator);
  state.update(nullptr);
  EXPECT_FALSE(state.isMeshModified(nullptr));
  EXPECT_FALSE(state.isTessellatorModified());
  // Passing a filter where none was recorded, and the reverse, are changes.
  EXPECT_TRUE(state.isTopologyModified(&filter));
  state.update(&filter);
  EXPECT_TRUE(state.isTopologyModified(nullptr));
  EXPECT_FALSE(state.isTopologyModified(&filter));
  ++filter.stamp;
  EXPECT_TRUE(state.isMeshModified(&filter));
  state.update(&filter);

  ++mesh.geometry.stamp;
  EXPECT_TRUE(state.isGeometryModified());
  EXPECT_TRUE(state.isMeshModified(&filter));
  EXPECT_FALSE(state.isTopologyModified(&filter));
  state.update(&filter);

  ++mesh.topology.stamp;
  EXPECT_TRUE(state.isTopologyModified(&filter));
  EXPECT_FALSE(state.isGeometryModified());
  state.update(&filter);

  ++tessellator.stamp;
  EXPECT_TRUE(state.isTessellatorModified());
  state.update(&filter);
  EXPECT_FALSE(state.isTessellatorModified());
  Tessellator other;
  other.stamp = tessellator.stamp;
  state.setTessellator(other);
  EXPECT_TRUE(state.isTessellatorModified());
}

TEST_F(StateFixture, AnotherCellRangeIsATopologyChange)
{
  MxCellRangeExtractState<MxTriplet> state(mesh.topology, mesh.geometry, nullptr);
  const MxBlockedRange<MxTriplet> range(MxTriplet(0, 0, 0), MxTriplet(4, 4, 4), MxTriplet(1));
  EXPECT_TRUE(state.isTopologyModified(nullptr, range));
  state.update(nullptr, range);
  EXPECT_FALSE(state.isMeshModified(nullptr, range));
  const MxBlockedRange<MxTriplet> otherGrain(MxTriplet(0, 0, 0), MxTriplet(4, 4, 4), MxTriplet(2));
  EXPECT_TRUE(state.isTopologyModified(nullptr, otherGrain));
  EXPECT_TRUE(state.isMeshModified(nullptr, otherGrain));

  MxCellRangeExtractState<size_t> flat(mesh.topology, mesh.geometry, nullptr);
  // The empty range recorded at construction is not a request already made.
  EXPECT_TRUE(flat.isMeshModified(nullptr, MxBlockedRange<size_t>(0, 0, 0)));
  flat.update(nullptr, MxBlockedRange<size_t>(0, 10, 1));
  EXPECT_FALSE(flat.isMeshModified(nullptr, MxBlockedRange<size_t>(0, 10, 1)));
  EXPECT_TRUE(flat.isTopologyModified(nullptr, MxBlockedRange<size_t>(0, 9, 1)));
}

TEST(TimeStamp, EveryCallReturnsANewValue)
{
  const size_t a = MxTimeStamp::getTimeStamp();
  const size_t b = MxTimeStamp::getTimeStamp();
  EXPECT_EQ(b, a + 1);
  const MxTessellatorBasic basic;
  EXPECT_GT(basic.getTimeStamp(), b);
}

class Extractor : public MxTessellatorExtractor
{
public:
  Extractor(const MiMeshUnstructuredI& mesh, MiTessellator* tessellator)
    : MxExtractor(std::string(), false), MxTessellatorExtractor("tessellating", mesh, tessellator, true)
  {
  }
  ~Extractor() override { delete m_tessellatedMeshExtractor; }
  void createInner() { m_tessellatedMeshExtractor = new MxTessellatedMeshExtract("inner", false); }
  MxTessellatedMeshExtract* inner() const { return m_tessellatedMeshExtractor; }
  const MiTessellator* tessellator() const { return m_tessellator; }
};

class CountingCallback : public MiExtractorCallback
{
public:
  void beginExtract(std::string name, bool, bool, bool, size_t) override { names.push_back(name); }
  void endExtract() override {}
  bool beginPhase(size_t, std::string, size_t) override { return true; }
  bool endPhase() override { return true; }
  bool endStep(size_t) override { return true; }
  double getEndStepCallPeriod() override { return 1.0; }
  std::vector<std::string> names;
};

TEST_F(StateFixture, TessellatingExtractorOwnsOnlyItsOwnTessellator)
{
  bool destroyed = false;
  auto* given = new Tessellator(&destroyed);
  {
    Extractor extractor(mesh, given);
    EXPECT_TRUE(extractor.isTessellatorGivenByUser());
    EXPECT_EQ(extractor.tessellator(), given);
    EXPECT_EQ(extractor.getName(), "tessellating");
  }
  EXPECT_FALSE(destroyed);
  delete given;
  EXPECT_TRUE(destroyed);

  Extractor owning(mesh, nullptr);
  EXPECT_FALSE(owning.isTessellatorGivenByUser());
  EXPECT_NE(dynamic_cast<const MxTessellatorBasic*>(owning.tessellator()), nullptr);
}

TEST_F(StateFixture, CallbackReachesTheInnerExtractorOnceItExists)
{
  Extractor extractor(mesh, &tessellator);
  CountingCallback outerOnly, both;
  extractor.setExtractorCallback(&outerOnly);
  extractor.createInner();
  extractor.inner()->beginExtract(true, true, false, 1);
  extractor.inner()->endExtract();
  EXPECT_TRUE(outerOnly.names.empty());

  extractor.setExtractorCallback(&both);
  extractor.beginExtract(true, true, false, 1);
  extractor.endExtract();
  extractor.inner()->beginExtract(true, true, false, 1);
  extractor.inner()->endExtract();
  EXPECT_EQ(both.names, (std::vector<std::string>{"tessellating", "inner"}));
}
} // namespace
