// Tile copies of SoJZTAlgorithms and slices of SoDataExtract.

#include "AlgorithmsTestUtils.h"

#include <Quillon/algorithms/SoDataExtract.h>
#include <Quillon/algorithms/SoJZTAlgorithms.h>

#include <gtest/gtest.h>

#include <numeric>

using namespace qln::algorithms::test;

namespace {

std::vector<uint8_t> iota(size_t n)
{
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), uint8_t(0));
  return v;
}

struct BoxCase
{
  const char* name;
  SbVec3i32 origin, outputDim, boxMin, boxMax;
  size_t outputSize;
  std::vector<uint8_t> expected;
};

TEST(SoJZTAlgorithms, BoxCopyTable)
{
  const uint8_t x = 0xEE;
  const BoxCase cases[] = {
    {"two runs of two", SbVec3i32(4, 0, 0), SbVec3i32(2, 2, 1), SbVec3i32(5, 1, 0), SbVec3i32(6, 2, 0), 4, {5, 6, 9, 10}},
    {"box wider than the tile", SbVec3i32(4, 0, 0), SbVec3i32(6, 1, 1), SbVec3i32(2, 3, 1), SbVec3i32(7, 3, 1), 6,
     {x, x, 28, 29, 30, 31}},
    {"one voxel", SbVec3i32(0, 0, 0), SbVec3i32(1, 1, 1), SbVec3i32(3, 3, 3), SbVec3i32(3, 3, 3), 1, {63}},
    {"no overlap", SbVec3i32(0, 0, 0), SbVec3i32(1, 1, 1), SbVec3i32(9, 0, 0), SbVec3i32(9, 0, 0), 1, {x}},
    // An output too small for the box keeps what it cannot hold unwritten instead of overflowing.
    {"output too small", SbVec3i32(4, 0, 0), SbVec3i32(2, 2, 1), SbVec3i32(5, 1, 0), SbVec3i32(6, 2, 0), 3, {5, 6, x}},
    {"output rows too short", SbVec3i32(4, 0, 0), SbVec3i32(1, 2, 1), SbVec3i32(5, 1, 0), SbVec3i32(6, 2, 0), 4,
     {x, x, x, x}},
  };
  SoJZTAlgorithms algorithms;
  TypedBuffer tile(iota(64));
  for (const BoxCase& c : cases)
  {
    TypedBuffer output(std::vector<uint8_t>(c.outputSize, x));
    SoBufferObject& tileObject = tile;
    SoBufferObject& outputObject = output;
    algorithms.extractData(&tileObject, SbVec3i32(4, 4, 4), c.origin, 1, &outputObject, c.outputDim, c.boxMin,
                           c.boxMax);
    EXPECT_EQ(output.values<uint8_t>(), c.expected) << c.name;
  }
}

TEST(SoJZTAlgorithms, BitSetAndSingleValue)
{
  SoJZTAlgorithms algorithms;
  std::vector<uint8_t> bits(8, 0);
  bits[0] = 0x80;
  bits[1] = 0x01;
  TypedBuffer output(std::vector<uint8_t>(16, 0xEE));
  SoBufferObject& out = output;
  algorithms.extractDataFromBitSet(bits.data(), SbVec3i32(4, 4, 4), SbVec3i32(0, 0, 0), &out, SbVec3i32(4, 4, 1),
                                   SbVec3i32(0, 0, 0), SbVec3i32(3, 3, 0));
  std::vector<uint8_t> expected(16, 0);
  expected[0] = 1;
  expected[15] = 1;
  EXPECT_EQ(output.values<uint8_t>(), expected);

  TypedBuffer bytes(std::vector<uint8_t>(4, 0));
  SoBufferObject& bytesObject = bytes;
  algorithms.extractData(300.7, SbDataType(SbDataType::UNSIGNED_BYTE), SbVec3i32(4, 4, 4), SbVec3i32(0, 0, 0),
                         &bytesObject, SbVec3i32(2, 2, 1), SbVec3i32(1, 1, 0), SbVec3i32(2, 2, 0));
  EXPECT_EQ(bytes.values<uint8_t>(), std::vector<uint8_t>(4, 44));
  TypedBuffer floats(std::vector<float>(3, 0.f));
  SoBufferObject& floatsObject = floats;
  algorithms.extractData(300.7, SbDataType(SbDataType::FLOAT), SbVec3i32(4, 4, 4), SbVec3i32(0, 0, 0), &floatsObject,
                         SbVec3i32(4, 1, 1), SbVec3i32(1, 1, 0), SbVec3i32(3, 1, 0));
  EXPECT_EQ(floats.values<float>(), std::vector<float>(3, 300.7f));
}

TEST(SoJZTAlgorithms, PlaneThroughTile)
{
  SoJZTAlgorithms algorithms;
  TypedBuffer tile(iota(64));
  SbVec3i32 dim(4, 4, 4);
  TypedBuffer output(std::vector<uint8_t>(16, 0xEE));
  SoBufferObject& tileObject = tile;
  SoBufferObject& out = output;
  // n = (0, 0, 1), d = 2.5 on axis 2: every (x, y) takes the voxel at z = 2.
  algorithms.extractData(&tileObject, dim, SbVec3i32(0, 0, 0), 1, 2, SbPlane(SbVec3f(0, 0, 1), 2.5f), &out,
                         SbVec2i32(4, 4), SbVec2i32(0, 0), SbVec2i32(3, 3));
  std::vector<uint8_t> expected(16);
  std::iota(expected.begin(), expected.end(), uint8_t(32));
  EXPECT_EQ(output.values<uint8_t>(), expected);
  // A plane outside the tile leaves the output as it was.
  TypedBuffer untouched(std::vector<uint8_t>(16, 0xEE));
  SoBufferObject& untouchedObject = untouched;
  algorithms.extractData(&tileObject, dim, SbVec3i32(0, 0, 0), 1, 2, SbPlane(SbVec3f(0, 0, 1), 7.5f), &untouchedObject,
                         SbVec2i32(4, 4), SbVec2i32(0, 0), SbVec2i32(3, 3));
  EXPECT_EQ(untouched.values<uint8_t>(), std::vector<uint8_t>(16, 0xEE));
}

TEST(SoJZTAlgorithms, PlaneUsesTheTileShape)
{
  // A 4 x 2 x 2 tile is not a cube: voxels are addressed with its own extents.
  SoJZTAlgorithms algorithms;
  TypedBuffer tile(iota(16));
  SbVec3i32 dim(4, 2, 2);
  TypedBuffer output(std::vector<uint8_t>(8, 0xEE));
  SoBufferObject& tileObject = tile;
  SoBufferObject& out = output;
  algorithms.extractData(&tileObject, dim, SbVec3i32(0, 0, 0), 1, 2, SbPlane(SbVec3f(0, 0, 1), 1.0f), &out,
                         SbVec2i32(4, 2), SbVec2i32(0, 0), SbVec2i32(3, 1));
  EXPECT_EQ(output.values<uint8_t>(), (std::vector<uint8_t>{8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(SoJZTAlgorithms, PageSlices)
{
  SoJZTAlgorithms algorithms;
  // A plain local buffer, so the slice buffer made like it has the same kind and is reused.
  std::vector<uint8_t> pageBytes = iota(128);
  SoLocalCpuBufferObject page(pageBytes.data(), pageBytes.size());
  SoBufferObject* slice = algorithms.getDataOneSlice(SbVec3i32(4, 4, 4), static_cast<SoBufferObject*>(&page),
                                                     SbDataType(SbDataType::UNSIGNED_SHORT), 2, 2, 3);
  ASSERT_NE(slice, nullptr);
  ASSERT_EQ(slice->getSize(), 32u);
  {
    const auto* bytes = static_cast<const uint8_t*>(slice->map(SoBufferObject::READ_ONLY));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 32), std::vector<uint8_t>(pageBytes.begin() + 96, pageBytes.end()));
    slice->unmap();
  }
  EXPECT_EQ(algorithms.getDataOneSlice(SbVec3i32(4, 4, 4), static_cast<SoBufferObject*>(&page),
                                       SbDataType(SbDataType::UNSIGNED_SHORT), 2, 2, 1),
            slice);

  TypedBuffer small(iota(24));
  SoBufferObject* along1 = algorithms.getDataOneSlice(SbVec3i32(4, 3, 2), static_cast<SoBufferObject*>(&small),
                                                      SbDataType(SbDataType::UNSIGNED_BYTE), 1, 1, 1);
  ASSERT_NE(along1, nullptr);
  {
    const auto* bytes = static_cast<const uint8_t*>(along1->map(SoBufferObject::READ_ONLY));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{4, 5, 6, 7, 16, 17, 18, 19}));
    along1->unmap();
  }
  SoBufferObject* along0 = algorithms.getDataOneSlice(SbVec3i32(4, 3, 2), static_cast<SoBufferObject*>(&small),
                                                      SbDataType(SbDataType::UNSIGNED_BYTE), 1, 0, 2);
  ASSERT_NE(along0, nullptr);
  {
    const auto* bytes = static_cast<const uint8_t*>(along0->map(SoBufferObject::READ_ONLY));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{2, 6, 10, 14, 18, 22}));
    along0->unmap();
  }
  // A slice outside the page, or a page smaller than its extents, gives no buffer.
  EXPECT_EQ(algorithms.getDataOneSlice(SbVec3i32(4, 3, 2), static_cast<SoBufferObject*>(&small),
                                       SbDataType(SbDataType::UNSIGNED_BYTE), 1, 2, 2),
            nullptr);
  EXPECT_EQ(algorithms.getDataOneSlice(SbVec3i32(4, 3, 3), static_cast<SoBufferObject*>(&small),
                                       SbDataType(SbDataType::UNSIGNED_BYTE), 1, 0, 0),
            nullptr);
  EXPECT_EQ(algorithms.getDataOneSlice(SbVec3i32(4, 3, 2), static_cast<SoBufferObject*>(nullptr), SbDataType(SbDataType::UNSIGNED_BYTE), 1, 0, 0),
            nullptr);
}

// ----------------------------------------------------------------------------------------------
// SoDataExtract

TEST(SoDataExtract, ZSlice)
{
  SoDataExtract extract;
  TypedBuffer source(iota(12));
  TypedBuffer target(std::vector<uint8_t>(4, 0xEE));
  EXPECT_EQ(extract.getZSliceFromTile(&source, 2, 3, 2, 1, 1, &target), 0);
  EXPECT_EQ(target.values<uint8_t>(), (std::vector<uint8_t>{2, 8, 3, 9}));
  TypedBuffer untouched(std::vector<uint8_t>(4, 0xEE));
  EXPECT_EQ(extract.getZSliceFromTile(&source, 0, 3, 2, 1, 1, &untouched), 0);
  // A slice index outside the tile, or a target too small, is refused before writing.
  EXPECT_EQ(extract.getZSliceFromTile(&source, 2, 3, 2, 1, 3, &untouched), -1);
  TypedBuffer small(std::vector<uint8_t>(3, 0xEE));
  EXPECT_EQ(extract.getZSliceFromTile(&source, 2, 3, 2, 1, 1, &small), -1);
  EXPECT_EQ(untouched.values<uint8_t>(), std::vector<uint8_t>(4, 0xEE));
  EXPECT_EQ(small.values<uint8_t>(), std::vector<uint8_t>(3, 0xEE));
}

TEST(SoDataExtract, OperationsOfTheLargeDataLibraryOnlyReport)
{
  SoDataExtract extract;
  ErrorCapture errors;
  TypedBuffer a(iota(4)), b(std::vector<uint8_t>(4, 0xEE));
  EXPECT_EQ(extract.getXSliceFromTile(&a, 1, 1, 1, 1, 0, &b), 0);
  EXPECT_EQ(extract.getYSliceFromTile(&a, 1, 1, 1, 1, 0, &b), 0);
  EXPECT_EQ(extract.copyTile(&a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &b), 0);
  EXPECT_EQ(extract.copyPlane(&a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.f, 0.f, 0.f, 0.f, 0, 0, 0, &b), 0);
  ASSERT_EQ(errors.posts.size(), 4u);
  for (const char* name : {"getXSliceFromTile", "getYSliceFromTile", "copyTile", "copyPlane"})
    EXPECT_TRUE(errors.has("", std::string("SoDataExtract::") + name +
                                 ": Error this function is not implemented in the Algorithms modules but in JZT"))
      << name;
  EXPECT_EQ(b.values<uint8_t>(), std::vector<uint8_t>(4, 0xEE));
}

} // namespace
