// The hash table, its keys and the memory pool under it.
#include <CelluraExtractorP/containers/MxPool.h>
#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxEdge.h>
#include <CelluraExtractorP/utils/MxFacet.h>
#include <CelluraExtractorP/utils/MxHashTable.h>
#include <CelluraExtractorP/utils/MxTriplet.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <unordered_map>

namespace
{
using EdgeTable = MxHashTable<MxEdge<unsigned long>, std::hash<MxEdge<unsigned long>>>;
using Edge = MxEdge<unsigned long>;

std::vector<Edge> contents(const EdgeTable& table)
{
  std::vector<Edge> result;
  for (auto it = table.begin(); it != table.end(); ++it)
    result.push_back(*it);
  return result;
}

std::set<std::pair<unsigned long, unsigned long>> keySet(const EdgeTable& table)
{
  std::set<std::pair<unsigned long, unsigned long>> keys;
  for (const Edge& e : contents(table))
    keys.emplace(e.getNodeId(0), e.getNodeId(1));
  return keys;
}

struct ReserveCase
{
  size_t expected;
  size_t buckets;
};

class HashTableReserve : public ::testing::TestWithParam<ReserveCase>
{
};

TEST_P(HashTableReserve, PicksTheFirstListedPrimeNotBelowTheCount)
{
  EdgeTable table(1.0, 0.33);
  EXPECT_EQ(table.reserve(GetParam().expected), GetParam().buckets);
  EXPECT_EQ(table.bucketCount(), GetParam().buckets);
  const bool warns = table.report().find("  Warning! Using max prime number available (25000009)\n") != std::string::npos;
  EXPECT_EQ(warns, GetParam().buckets == 25000009);
}

INSTANTIATE_TEST_SUITE_P(Counts, HashTableReserve,
                         ::testing::Values(ReserveCase{4969, 4969}, ReserveCase{4970, 6053}, ReserveCase{10008, 20011},
                                           ReserveCase{999984, 1010003}, ReserveCase{30000000, 25000009}));

TEST(HashTable, FirstInsertionBuildsTheSmallestTableAndPreparesThePool)
{
  for (const auto& ratio : {std::make_pair(1.0, 4969u), std::make_pair(0.1, 496u), std::make_pair(0.5, 2484u)})
  {
    EdgeTable table(ratio.first, 0.33);
    EXPECT_EQ(table.bucketCount(), 0u);
    EXPECT_TRUE(table.insert(Edge(1, 2)).second);
    EXPECT_EQ(table.bucketCount(), 4969u);
    EXPECT_EQ(table.capacity(), ratio.second);
  }
  EdgeTable table(1.0, 0.33);
  table.reserve(20000);
  EXPECT_EQ(table.reserve(15000), 20011u);
  EXPECT_EQ(table.reserve(20011), 20011u);
}

TEST(HashTable, ARepeatedKeyKeepsTheStoredOneAndTheActionDecides)
{
  EdgeTable table(1.0, 0.33);
  Edge first(5, 2);
  first.index = 11;
  ASSERT_TRUE(table.insert(first).second);
  Edge again(2, 5);
  again.index = 22;
  const auto result = table.insert(again);
  EXPECT_FALSE(result.second);
  EXPECT_EQ(result.first->index, 11u);
  EXPECT_EQ(table.size(), 1u);

  EdgeTable::Erase erase(table);
  EXPECT_FALSE(table.insert(Edge(2, 5), erase));
  EXPECT_EQ(table.size(), 0u);
  EXPECT_TRUE(table.insert(Edge(2, 5), erase));
  EXPECT_EQ(table.size(), 1u);
}

// Identity hash: key n falls into bucket n % 4969.
struct IdentityHash
{
  size_t operator()(const MxHashPair<unsigned long, unsigned long, std::hash<unsigned long>>& p) const { return p.first; }
};

TEST(HashTable, ChainsRunFromTheNewestKeyAndErasedElementsAreReused)
{
  using Pair = MxHashPair<unsigned long, unsigned long, std::hash<unsigned long>>;
  MxHashTable<Pair, IdentityHash> table(1.0, 0.33);
  for (unsigned long key : {7ul, 7ul + 4969, 7ul + 2 * 4969, 3ul})
    table.insert(Pair({key, key * 10}));
  std::vector<unsigned long> order;
  for (auto it = table.begin(); it != table.end(); ++it)
    order.push_back(it->first);
  EXPECT_EQ(order, std::vector<unsigned long>({3, 7 + 2 * 4969, 7 + 4969, 7}));

  // Erase in the middle and at the head of a chain, found by search.
  decltype(table)::iterator it;
  table.search(Pair({7 + 4969, 0}), 7, it);
  ASSERT_FALSE(it.empty());
  Pair* freed = &*it;
  table.erase(it);
  table.search(Pair({7 + 2 * 4969, 0}), 7, it);
  table.erase(it);
  EXPECT_EQ(table.size(), 2u);
  table.search(Pair({7, 0}), 7, it);
  EXPECT_EQ(it->second, 70u);
  table.search(Pair({7 + 4969, 0}), 7, it);
  EXPECT_TRUE(it.empty());

  const auto reinserted = table.insert(Pair({12, 120}));
  EXPECT_NE(&*reinserted.first, freed); // the last erased element comes back first
  table.erase(const_cast<decltype(table)::iterator&>(reinserted.first));
  EXPECT_EQ(&*table.insert(Pair({13, 130})).first, &*reinserted.first);
}

TEST(HashTable, MergeGivesTheSameKeysWhateverTheBucketCounts)
{
  EdgeTable a(1.0, 0.33), sameCount(1.0, 0.33), otherCount(1.0, 0.33);
  sameCount.reserve(1);
  otherCount.reserve(10008);
  for (unsigned long n = 0; n < 300; ++n)
  {
    a.insert(Edge(n, n + 1));
    if (n % 3 == 0)
    {
      sameCount.insert(Edge(n, n + 1));
      otherCount.insert(Edge(n, n + 1));
    }
    sameCount.insert(Edge(n + 1000, n));
    otherCount.insert(Edge(n + 1000, n));
  }
  EdgeTable viaSame(a), viaOther(a);
  viaSame.merge(a, EdgeTable::NullAction());
  viaSame.merge(sameCount, EdgeTable::NullAction());
  viaOther.merge(a, EdgeTable::NullAction());
  viaOther.merge(otherCount, EdgeTable::NullAction());
  EXPECT_EQ(viaSame.size(), 600u);
  EXPECT_EQ(keySet(viaSame), keySet(viaOther));

  // With Erase, keys found in both tables leave: what remains is in exactly one of them.
  EdgeTable symmetric(a);
  symmetric.merge(a, EdgeTable::NullAction());
  EdgeTable::Erase erase(symmetric);
  symmetric.merge(sameCount, erase);
  EXPECT_EQ(symmetric.size(), 300u - 100u + 300u);
}

TEST(HashTable, StatisticsClearResetAndCopy)
{
  EdgeTable table(1.0, 0.33);
  EXPECT_EQ(table.info().collisionRate(), 0.0);
  table.insert(Edge(1, 2));
  table.insert(Edge(3, 4));
  EXPECT_EQ(table.info().collisionRate(), 1.0);
  EXPECT_NE(table.report().find("  collision rate = 1\n"), std::string::npos);
  EXPECT_EQ(table.report().rfind("HashTable Report\n  hash bucket count = 4969\n  num element in hashtable = 2\n", 0), 0u);

  const EdgeTable copy(table);
  EXPECT_EQ(copy.size(), 0u);
  EXPECT_EQ(copy.bucketCount(), 0u);

  table.reset();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.bucketCount(), 4969u);
  EXPECT_TRUE(table.begin() == table.end());
  EXPECT_TRUE(table.insert(Edge(1, 2)).second);

  table.clear();
  EXPECT_EQ(table.bucketCount(), 0u);
  EXPECT_EQ(table.capacity(), 0u);
  EXPECT_TRUE(table.begin() == table.end());
  table.insert(Edge(1, 2));
  EXPECT_EQ(table.bucketCount(), 4969u);
}

TEST(HashTable, AgreesWithTheStandardMapOverAMillionKeys)
{
  using Map = MxHashMap<unsigned long, unsigned long>;
  Map table(1.0, 0.33);
  table.reserve(300000);
  std::unordered_map<unsigned long, unsigned long> reference;
  std::mt19937_64 random(7);
  std::uniform_int_distribution<unsigned long> keys(0, 600000); // about 1 in 2 keys repeats
  for (unsigned long n = 0; n < 1000000; ++n)
  {
    const unsigned long key = keys(random);
    const auto result = table.insert(std::make_pair(key, n));
    const auto expected = reference.emplace(key, n);
    ASSERT_EQ(result.second, expected.second);
    ASSERT_EQ(result.first->second, expected.first->second);
  }
  // Erase a third of the keys through search.
  Map::iterator it;
  for (unsigned long key = 0; key <= 600000; key += 3)
  {
    const MxHashPair<unsigned long, unsigned long, std::hash<unsigned long>> probe(std::make_pair(key, 0ul));
    table.search(probe, std::hash<std::decay_t<decltype(probe)>>()(probe) % table.bucketCount(), it);
    ASSERT_EQ(it.empty(), reference.erase(key) == 0) << key;
    if (!it.empty())
      table.erase(it);
  }
  EXPECT_EQ(table.size(), reference.size());
  size_t seen = 0;
  for (auto i = table.begin(); i != table.end(); ++i, ++seen)
    ASSERT_EQ(reference.at(i->first), i->second);
  EXPECT_EQ(seen, reference.size());
}

TEST(HashKeys, EdgesAreUnorderedUnlessWrittenEndByEnd)
{
  EXPECT_EQ(Edge(5, 2), Edge(2, 5));
  EXPECT_EQ(Edge(5, 2).getNodeId(0), 2u);
  EXPECT_EQ(std::hash<Edge>()(Edge(5, 2)), std::hash<Edge>()(Edge(2, 5)));
  Edge written;
  EXPECT_EQ(written.getNodeId(0), 0u);
  EXPECT_EQ(written.getNodeId(1), 0u);
  EXPECT_EQ(written.index, SIZE_MAX);
  written.setNode0(5);
  written.setNode1(2);
  EXPECT_EQ(written.getNodeId(0), 5u);
  EXPECT_NE(written, Edge(2, 5));

  // Worked values of the hash combination.
  EXPECT_EQ(std::hash<Edge>()(Edge(2, 1)), 175247769363u);
  EXPECT_EQ(std::hash<Edge>()(Edge(2, 1)) % 4969, 4059u);
  EXPECT_EQ(std::hash<MxTriplet>()(MxTriplet(1, 2, 3)), 11093822460243u);
  EXPECT_EQ(std::hash<MxTriplet>()(MxTriplet(1, 2, 3)) % 4969, 1486u);
  EXPECT_EQ(std::hash<MxCoord3f>()(MxCoord3f(0.0f)), 11093822414574u);
  EXPECT_NE(std::hash<MxDoublet>()(MxDoublet(1, 2)), std::hash<MxDoublet>()(MxDoublet(2, 1)));
}

TEST(HashKeys, CoordinateEdgesCompareTheirFloatsExactly)
{
  using CoordEdge = MxEdge<MxCoord3f>;
  MxCoord3f a(MbVec3d(1, 2, 3)), b(MbVec3d(4, 5, 6));
  MxCoord3f nudged = a;
  float bumped = nudged[1];
  uint32_t bits;
  std::memcpy(&bits, &bumped, 4);
  ++bits;
  std::memcpy(&bumped, &bits, 4);
  nudged[1] = bumped;
  EXPECT_EQ(CoordEdge(a, b), CoordEdge(b, a));
  EXPECT_NE(CoordEdge(a, b), CoordEdge(nudged, b));

  MxCoord3f zero(MbVec3d(0, 1, 2)), negativeZero(MbVec3d(-0.0, 1, 2));
  EXPECT_EQ(CoordEdge(zero, b), CoordEdge(negativeZero, b));
  EXPECT_EQ(std::hash<CoordEdge>()(CoordEdge(zero, b)), std::hash<CoordEdge>()(CoordEdge(negativeZero, b)));
}

TEST(HashKeys, FacetsAreKeyedByTheirFourSmallestNodes)
{
  MxFacet quad, rotated, triangle, pentagon1, pentagon2;
  quad.set({9, 4, 6, 1});
  rotated.set({1, 6, 4, 9});
  EXPECT_EQ(quad, rotated);
  EXPECT_EQ(MxFacet::computeHashCode()(quad), 250u);
  triangle.set({7, 3, 5});
  EXPECT_EQ(MxFacet::computeHashCode()(triangle), 121u);
  EXPECT_EQ(triangle.getSortedNode(3), 0u);
  pentagon1.set({1, 2, 3, 4, 8});
  pentagon2.set({1, 2, 3, 4, 9});
  EXPECT_EQ(pentagon1, pentagon2);

  MxIndexedFacet<unsigned long> f1, f2;
  f1.set(10, {3, 4, 5});
  f2.set(20, {5, 4, 3});
  EXPECT_EQ(f1, f2);
  EXPECT_EQ(f2.getId(), 20u);

  using Pair = MxHashPair<MxTriplet, unsigned long, std::hash<MxTriplet>>;
  const Pair p1(std::make_pair(MxTriplet(1, 2, 3), 5ul)), p2(std::make_pair(MxTriplet(1, 2, 3), 6ul));
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(std::hash<Pair>()(p1), std::hash<Pair>()(p2));
}

TEST(MemoryPool, GrowsByWhatIsMissingAndHandsOutLastInFirstOut)
{
  MxPool<int> pool(0.33);
  int& first = pool.checkAndGet();
  EXPECT_EQ(pool.capacity(), 1u);
  EXPECT_EQ(pool.size(), 0u);
  EXPECT_EQ(pool.numblocs(), 1u);
  pool.push(first);
  EXPECT_EQ(&pool.get(), &first);

  // Growth on demand: 1, 1, 1, 1, 2, 2, 3, 4, 5, 7, ... elements.
  MxPool<int> growing(0.33);
  std::vector<size_t> capacities;
  for (int n = 0; n < 64; ++n)
  {
    growing.checkAndGet();
    if (capacities.empty() || capacities.back() != growing.capacity())
      capacities.push_back(growing.capacity());
  }
  EXPECT_EQ(capacities, std::vector<size_t>({1, 2, 3, 4, 6, 8, 11, 15, 20, 27, 36, 48, 64}));

  MxPool<int> sized(0.33);
  sized.increase(4);
  sized.increase(10);
  EXPECT_EQ(sized.numblocs(), 2u);
  EXPECT_EQ(sized.capacity(), 10u);
  sized.increase(3);
  EXPECT_EQ(sized.capacity(), 10u);
}

TEST(MemoryPool, ResetClearFreeAndCopy)
{
  MxPool<int> pool(0.33);
  pool.increase(12);
  pool.increase(20); // a second block of the 8 missing
  std::vector<int*> taken;
  for (int n = 0; n < 20; ++n)
    taken.push_back(&pool.get());
  EXPECT_EQ(pool.size(), 0u);
  pool.reset();
  EXPECT_EQ(pool.size(), 20u);
  // The newest block's last element.
  EXPECT_EQ(&pool.get(), taken.front());

  pool.clear();
  EXPECT_EQ(pool.size(), 0u);
  EXPECT_EQ(pool.capacity(), 20u);
  pool.checkAndGet();
  EXPECT_EQ(pool.capacity(), 20u + 7u);

  pool.free();
  EXPECT_EQ(pool.capacity(), 0u);
  pool.checkAndGet();
  EXPECT_EQ(pool.capacity(), 1u);

  const MxPool<int> copy(pool);
  EXPECT_EQ(copy.capacity(), 0u);
  MxPool<int> grown(copy);
  grown.checkAndGet();
  grown.checkAndGet();
  grown.checkAndGet();
  grown.checkAndGet();
  grown.checkAndGet();
  EXPECT_EQ(grown.capacity(), 6u); // 1, 1, 1, 1, 2 as with 0.33
}
} // namespace
