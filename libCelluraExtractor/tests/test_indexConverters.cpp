// Index converters beyond the per-layout round trips: 2-D forms, steps and large blocks.
#include <CelluraExtractorP/adaptors/MxIToIj.h>
#include <CelluraExtractorP/adaptors/MxIToIjk.h>
#include <CelluraExtractorP/adaptors/MxIjToI.h>
#include <CelluraExtractorP/adaptors/MxIjkToI.h>
#include <CelluraExtractorP/extractors/MxExtractError.h>

#include <gtest/gtest.h>

TEST(CelluraIndexConverters, twoDimensionalFormsNumberIFastest)
{
  const MxIjkToI nodes(4, 5, false);
  const MxIjkToI cells(4, 5, true);
  EXPECT_EQ(nodes.getI(2, 3, 0), 2u + 5u * 3u);
  EXPECT_EQ(cells.getI(2, 3, 0), 2u + 4u * 3u);
  EXPECT_EQ(cells.getLayout(), MiMeshIjk::LAYOUT_KJI);

  size_t i, j;
  MxIToIj(3, false).getIj(9, i, j);
  EXPECT_EQ(i, 1u);
  EXPECT_EQ(j, 2u);
  EXPECT_EQ(MxIjToI(3, false).getI(1, 2), 9u);
  EXPECT_EQ(MxIjToI(3, true).getI(1, 2), 7u);

  MxIToIj perCell(3, true);
  perCell.update(5, false);
  perCell.getIj(13, i, j);
  EXPECT_EQ(i, 1u);
  EXPECT_EQ(j, 2u);

  // Node numbering of the structured geometry adaptors: I, then J, then K.
  size_t k;
  MxIToIjk(2, 3, false).getIjk(1 + 1 * 3 + 1 * 3 * 4, i, j, k);
  EXPECT_EQ(i, 1u);
  EXPECT_EQ(j, 1u);
  EXPECT_EQ(k, 1u);
}

TEST(CelluraIndexConverters, moveStepsByTheStrideOfADimension)
{
  const MxIjkToI toFlat(MxTriplet(2, 3, 4), MiMeshIjk::LAYOUT_IJK);
  const size_t id = toFlat.getI(1, 2, 3);
  EXPECT_EQ(toFlat.move(id, MiMesh::DIMENSION_J, -1), toFlat.getI(1, 1, 3));
  EXPECT_EQ(toFlat.move(id, MiMesh::DIMENSION_I, -1), toFlat.getI(0, 2, 3));
  EXPECT_EQ(toFlat.move(toFlat.getI(0, 0, 0), MiMesh::DIMENSION_K, 3), toFlat.getI(0, 0, 3));
}

TEST(CelluraIndexConverters, largeBlocksKeepExactStrides)
{
  // The middle-times-fastest product exceeds 2^31.
  const MxTriplet counts(65535, 65535, 3);
  const MxIjkToI toFlat(counts, MiMeshIjk::LAYOUT_KJI);
  const MxIToIjk toIjk(counts, MiMeshIjk::LAYOUT_KJI);
  const size_t id = toFlat.getI(65534, 65534, 2);
  EXPECT_EQ(id, 65534ul + 65534ul * 65535ul + 2ul * 65535ul * 65535ul);
  EXPECT_EQ(toIjk.getIjk(id), MxTriplet(65534, 65534, 2));
}

TEST(CelluraIndexConverters, gridsBeyondTheTripletRangeAreRefused)
{
  EXPECT_THROW(MxIjkToI(70000, 2, true), MxExtractError);
  EXPECT_THROW(MxIToIjk(2, 70000, false), MxExtractError);
}

TEST(CelluraIndexConverters, layoutBeyondTheKnownValuesNumbersLikeTheUnknownLayout)
{
  const MxTriplet counts(2, 3, 4);
  const auto bogus = static_cast<MiMeshIjk::StorageLayout>(42);
  const MxIjkToI reference(counts, MiMeshIjk::LAYOUT_UNKNOWN);
  const MxIjkToI toFlat(counts, bogus);
  const MxIToIjk toIjk(counts, bogus);
  for (size_t id = 0; id < 24; ++id)
  {
    ASSERT_EQ(reference.getI(toIjk.getIjk(id)), id);
    ASSERT_EQ(toFlat.getI(toIjk.getIjk(id)), id);
  }
}

TEST(CelluraIndexConverters, emptyExtentsSplitWithoutDividingByAZeroStride)
{
  struct Case
  {
    MxTriplet counts;
    MiMeshIjk::StorageLayout layout;
  };
  // Placeholders and adaptors over nI = 0 are built on purpose and may still be asked.
  const Case cases[] = {{MxTriplet(0, 3, 1), MiMeshIjk::LAYOUT_KJI}, {MxTriplet(3, 0, 2), MiMeshIjk::LAYOUT_KJI},
                        {MxTriplet(2, 3, 0), MiMeshIjk::LAYOUT_IJK}, {MxTriplet(0, 0, 0), MiMeshIjk::LAYOUT_JIK}};
  for (const Case& c : cases)
  {
    const MxIToIjk toIjk(c.counts, c.layout);
    for (size_t id : {0ul, 1ul, 5ul})
    {
      const MxTriplet ijk = toIjk.getIjk(id);
      // Empty dimensions read 0; the id lands in the faster ones.
      EXPECT_EQ(size_t(ijk.getI()) + ijk.getJ() + ijk.getK() <= id, true);
    }
  }
  const MxTriplet placeholder = MxIToIjk(0, 3, true).getIjk(5);
  EXPECT_EQ(placeholder.getI(), 5u);
  EXPECT_EQ(placeholder.getK(), 0u);
  EXPECT_EQ(MxIToIjk().getIjk(0), MxTriplet(0, 0, 0));
}
