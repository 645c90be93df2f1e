// Small containers: typed CPU buffers, rectilinear coordinate search and the one-index tuple.
#include <CelluraExtractorP/containers/MxCpuBuffer.h>
#include <CelluraExtractorP/containers/MxRectilinearArray.h>
#include <CelluraExtractorP/containers/MxSingleton.h>
#include <CelluraNexo/MbVec3.h>
#include <Quillon/SoRef.h>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

namespace
{
class Coordinates : public MxRectilinearArray
{
public:
  explicit Coordinates(std::vector<double> values) : MxRectilinearArray(values.size()), m_values(std::move(values)) {}
  double get(size_t i) const override { return m_values[i]; }

private:
  std::vector<double> m_values;
};

constexpr size_t outside = std::numeric_limits<size_t>::max();

struct LocationCase
{
  std::vector<double> coords;
  double coord;
  size_t interval;
  double pcoord; // left untouched (-7) when outside
};

void PrintTo(const LocationCase& c, std::ostream* os)
{
  *os << "coordinate " << c.coord << " among " << c.coords.size();
}

class CelluraRectilinearLocation : public ::testing::TestWithParam<LocationCase>
{
};
} // namespace

TEST_P(CelluraRectilinearLocation, findsIntervalAndParametricCoordinate)
{
  const LocationCase& c = GetParam();
  double pcoord = -7;
  EXPECT_EQ(Coordinates(c.coords).computeLocation(c.coord, pcoord), c.interval);
  EXPECT_DOUBLE_EQ(pcoord, c.pcoord);
}

INSTANTIATE_TEST_SUITE_P(
  CelluraCases, CelluraRectilinearLocation,
  ::testing::Values(LocationCase{{0, 1, 2, 3}, 1.5, 1, 0.5}, LocationCase{{0, 1, 2, 3}, 0, 0, 0},
                    LocationCase{{0, 1, 2, 3}, 3, 2, 1}, LocationCase{{0, 1, 2, 3}, 2, 1, 1},
                    LocationCase{{0, 1, 2, 3}, -0.1, outside, -7}, LocationCase{{0, 1, 2, 3}, 3.1, outside, -7},
                    LocationCase{{3, 2, 1, 0}, 2.5, 0, 0.5}, LocationCase{{3, 2, 1, 0}, 0.25, 2, 0.75},
                    LocationCase{{3, 2, 1, 0}, 4, outside, -7}, LocationCase{{5}, 5, outside, -7}),
  [](const ::testing::TestParamInfo<LocationCase>& info) { return "case" + std::to_string(info.index); });

TEST(CelluraMxSingleton, walksItsRangeAndComparesIndicesOnly)
{
  MxSingleton s(3, 7);
  std::vector<size_t> visited;
  for (s.begin(); !s.isAtEnd(); ++s)
    visited.push_back(s);
  EXPECT_EQ(visited, (std::vector<size_t>{3, 4, 5, 6}));

  MxSingleton a(2, 4);
  MxSingleton b(0, 10);
  b.i = 2;
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a.isEqualTo(b));
  EXPECT_EQ(a.getJ(), outside);
  EXPECT_EQ(a.getK(), outside);
  std::ostringstream text;
  a.toStream(text);
  EXPECT_EQ(text.str(), "2");
}

TEST(CelluraMxCpuBuffer, typedViewOfTheCallersMemory)
{
  std::vector<MbVec3<double>> values(10);
  for (size_t n = 0; n < values.size(); ++n)
    values[n] = MbVec3<double>(double(n), 0.0, 1.0);

  SoRef<MxCpuBuffer<MbVec3<double>>> buffer(new MxCpuBuffer<MbVec3<double>>(values.data(), values.size()));
  EXPECT_EQ(buffer->getSize(), 240u);
  EXPECT_EQ(buffer->getNumElements(), 10u);
  EXPECT_EQ(buffer->map(), values.data());
  EXPECT_EQ((*buffer)[7], MbVec3<double>(7, 0, 1));

  // Reading does not leave the buffer mapped: it can still be resized.
  EXPECT_TRUE(buffer->setSize(3 * sizeof(MbVec3<double>)));
  EXPECT_EQ(buffer->getNumElements(), 3u);
  EXPECT_EQ((*buffer)[2], MbVec3<double>(2, 0, 1));

  SoRef<MxCpuBuffer<int>> ints(new MxCpuBuffer<int>());
  EXPECT_EQ(ints->getNumElements(), 0u);
  EXPECT_EQ(ints->map(), nullptr);
  int raw[5] = {1, 2, 3, 4, 5};
  ints->setBuffer(raw, 5);
  EXPECT_EQ(ints->getSize(), 20u);
  EXPECT_EQ((*ints)[4], 5);
}
