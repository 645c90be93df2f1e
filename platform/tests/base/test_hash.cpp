#include <Quillon/SbHash.h>

#include <gtest/gtest.h>

// The fold must match the toolkit's exact constants: hashes are compared across libraries.
TEST(SbHashTest, CombineFoldsInOrderWithWrapAround)
{
  uint64_t seed = 0;
  quillon::helper::hash_combine_value(seed, 1);
  EXPECT_EQ(seed, 0x9e3779baULL);
  quillon::helper::hash_combine_value(seed, 2);
  EXPECT_EQ(seed, 0x28cd94bf13ULL);
  quillon::helper::hash_combine_value(seed, 0xdeadbeef);
  EXPECT_EQ(seed, 0xa17d8ee923fULL);

  uint64_t a = 0, b = 0;
  quillon::helper::hash_combine(a, 1);
  quillon::helper::hash_combine(a, 2);
  quillon::helper::hash_combine(b, 2);
  quillon::helper::hash_combine(b, 1);
  EXPECT_NE(a, b);
}
