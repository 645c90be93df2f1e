#include "HandleScenarios.h"

#include "renderer/ResourceTable.h"
#include "utils/Callback.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace dazeridodeda;
using test::Scenario;
using test::Step;

namespace
{

struct Resource
{
  using concept_type = concept::BufferConcept;
  explicit Resource(int v = 0) : value(v) {}
  void destroy() { ++destroyed; }
  int value;
  int destroyed = 0;
};

using Table = ResourceTable<Resource>;

} // namespace

class HandleTableScenario : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(HandleTableScenario, HandsOutIndicesInOrder)
{
  Table table(0x10000);
  test::runHandleScenario(table, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, HandleTableScenario, ::testing::ValuesIn(test::handleScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST(ResourceTable, SlotGrowsToTheIndexWithEmptySlots)
{
  Table table(4);
  table[Table::handle_type(2)] = std::make_shared<Resource>(2);
  ASSERT_EQ(table.slotCount(), 3u);
  EXPECT_FALSE(table[Table::handle_type(10)]);
  EXPECT_EQ(table.slotCount(), 11u);
  EXPECT_EQ(table[Table::handle_type(2)]->value, 2);
}

TEST(ResourceTable, InvalidHandleNeverGrowsTheTable)
{
  Table table(4);
  Table::ptr_type& slot = table[Table::handle_type()];
  EXPECT_FALSE(slot);
  slot = std::make_shared<Resource>(1); // a careless back end writing through it
  EXPECT_FALSE(table[Table::handle_type(invalidHandle)]);
  EXPECT_EQ(table.slotCount(), 0u);
}

TEST(ResourceTable, DestroyTableVisitsEachObjectOnceInIndexOrder)
{
  Table table(4);
  for (int i = 0; i < 4; ++i)
    table.allocateHandle();
  table[Table::handle_type(0)] = std::make_shared<Resource>(0);
  table[Table::handle_type(3)] = std::make_shared<Resource>(3);
  auto kept = table[Table::handle_type(3)];

  std::vector<int> visited;
  table.destroyTable([&](Resource* r) { visited.push_back(r->value); });
  EXPECT_EQ(visited, (std::vector<int>{0, 3}));
  EXPECT_EQ(table.slotCount(), 0u);
  EXPECT_EQ(kept->destroyed, 0);

  table.allocateHandle();
  table[Table::handle_type(0)] = kept;
  table.destroyTable(); // default: the object's own destroy()
  EXPECT_EQ(kept->destroyed, 1);
}

TEST(ResourceTable, DestroyHandleDropsTheObject)
{
  Table table(4);
  const auto h = table.allocateHandle();
  auto object = std::make_shared<Resource>(5);
  table[h] = object;
  table.destroyHandle(h);
  EXPECT_EQ(object.use_count(), 1);
  EXPECT_FALSE(table[h]);
}

TEST(Handle, DefaultIsInvalidAndEqualToOtherDefaults)
{
  BufferHandle a, b;
  EXPECT_FALSE(a.isValid());
  EXPECT_EQ(a.index, invalidHandle);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(BufferHandle(0).isValid());
  EXPECT_TRUE(BufferHandle(0) != a);
}

// Callback list.

TEST(Callback, TriggersInConnectionOrder)
{
  utils::Callback list;
  std::vector<int> calls;
  list.connect([&] { calls.push_back(1); });
  list.connect([&] { calls.push_back(2); });
  list.connect([&] { calls.push_back(3); });
  list.trigger();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST(Callback, SelectiveTriggers)
{
  utils::Callback list;
  std::vector<int> calls;
  const auto a = list.connect([&] { calls.push_back(1); });
  const auto b = list.connect([&] { calls.push_back(2); });

  list.trigger_for_all_but_one(a);
  EXPECT_EQ(calls, (std::vector<int>{2}));
  calls.clear();
  list.trigger_for_all_but_one(b + 1000); // unknown: everyone
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  list.trigger_for(b);
  list.trigger_for(b + 1000);
  EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST(Callback, ReconnectReplacesOnlyExistingSlots)
{
  utils::Callback list;
  std::vector<int> calls;
  const auto a = list.connect([&] { calls.push_back(1); });
  list.connect(a, [&] { calls.push_back(10); });
  list.disconnect(a);
  list.connect(a, [&] { calls.push_back(100); }); // gone: adds nothing
  list.connect(a + 1000, [&] { calls.push_back(1000); });
  list.trigger();
  EXPECT_TRUE(calls.empty());

  const auto b = list.connect([&] { calls.push_back(2); });
  list.connect(b, [&] { calls.push_back(20); });
  list.trigger();
  EXPECT_EQ(calls, (std::vector<int>{20}));
}

TEST(Callback, IdentifiersAreUniqueAcrossLists)
{
  utils::Callback first, second;
  const auto a = first.connect([] {});
  const auto b = second.connect([] {});
  EXPECT_NE(a, b);
  EXPECT_LT(a, b);
  first.disconnect_all();
  int calls = 0;
  const auto c = first.connect([&] { ++calls; });
  EXPECT_GT(c, b);
  first.trigger();
  EXPECT_EQ(calls, 1);
}

TEST(Callback, IdentifiersStayUniqueAcrossThreads)
{
  constexpr int THREADS = 4;
  constexpr int PER_THREAD = 2000;
  std::vector<std::vector<utils::Callback::Id>> ids(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&ids, t] {
      utils::Callback list; // one list per render thread, one shared counter
      for (int i = 0; i < PER_THREAD; ++i)
        ids[t].push_back(list.connect([] {}));
    });
  for (auto& thread : threads)
    thread.join();

  std::set<utils::Callback::Id> all;
  for (const auto& perThread : ids)
    all.insert(perThread.begin(), perThread.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(THREADS * PER_THREAD));
}
