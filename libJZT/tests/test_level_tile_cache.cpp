#include <JZTP/converters/SiLevelTileCache.h>

#include <gtest/gtest.h>

#include <cstring>

// The cache holds no more tiles than both its tile count and its byte budget allow; a tile keeps
// its buffer and content until the next reset, and swapping exchanges whole generations.
TEST(LevelTileCache, HoldsTilesWithinItsBudget)
{
  struct Case
  {
    const char* name;
    size_t maxTiles, budget, expectedCapacity;
  };
  const Case cases[] = {
    {"count limits", 3, 1 << 20, 3},
    {"budget limits", 10, 4096 * 2 + 100, 2},
    {"no budget", 10, 4000, 0},
  };
  for (const Case& c : cases)
  {
    SiLevelTileCache cache;
    cache.reset(4096, c.maxTiles, c.budget);
    size_t added = 0;
    for (int id = 100; id < 110; ++id)
      if (void* tile = cache.add(id))
      {
        std::memset(tile, id, 4096);
        ++added;
      }
    EXPECT_EQ(added, c.expectedCapacity) << c.name;
    EXPECT_EQ(cache.size(), c.expectedCapacity) << c.name;
    for (int id = 100; id < 110; ++id)
    {
      const auto* tile = static_cast<const unsigned char*>(cache.find(id));
      if (size_t(id - 100) < c.expectedCapacity)
      {
        ASSERT_NE(tile, nullptr) << c.name;
        EXPECT_EQ(tile[0], id) << c.name;
        EXPECT_EQ(tile[4095], id) << c.name;
        EXPECT_EQ(cache.add(id), tile) << c.name << ": a tile added again keeps its buffer";
      }
      else
        EXPECT_EQ(tile, nullptr) << c.name;
    }
  }
}

TEST(LevelTileCache, ResetAndSwapMoveWholeGenerations)
{
  SiLevelTileCache read, built;
  built.reset(64, 4, 1 << 20);
  std::memset(built.add(7), 0x5a, 64);
  read.swap(built);
  ASSERT_NE(read.find(7), nullptr);
  EXPECT_EQ(static_cast<const unsigned char*>(read.find(7))[63], 0x5a);
  EXPECT_EQ(built.find(7), nullptr);
  EXPECT_EQ(built.add(8), nullptr) << "the swapped-in generation has no room until reset";
  read.reset(64, 4, 1 << 20);
  EXPECT_EQ(read.find(7), nullptr);
  EXPECT_EQ(read.size(), 0u);
}
