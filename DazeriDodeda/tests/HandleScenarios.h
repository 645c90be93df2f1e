#pragma once
// The cases every back end's handle tables pass: allocation order, reuse of released indices,
// and releases that must change nothing.

#include <DazeriDodeda/Handle.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dazeridodeda
{
namespace test
{

// One step of a scenario on a table: allocate (expecting an index), destroy, or destroy the table.
struct Step
{
  enum Kind { ALLOCATE, DESTROY, DESTROY_TABLE } kind;
  Handle_t index;
};

struct Scenario
{
  std::string name;
  std::vector<Step> steps;
};

inline void PrintTo(const Scenario& scenario, std::ostream* os)
{
  *os << scenario.name;
}

inline std::vector<Scenario> handleScenarios()
{
  return {
    Scenario{"NewTableCountsUp", {{Step::ALLOCATE, 0}, {Step::ALLOCATE, 1}, {Step::ALLOCATE, 2}}},
    Scenario{"FreedLastComesBackFirst",
             {{Step::ALLOCATE, 0}, {Step::ALLOCATE, 1}, {Step::ALLOCATE, 2}, {Step::DESTROY, 1}, {Step::DESTROY, 0},
              {Step::ALLOCATE, 0}, {Step::ALLOCATE, 1}, {Step::ALLOCATE, 3}}},
    Scenario{"DestroyedTableStartsAtZero",
             {{Step::ALLOCATE, 0}, {Step::ALLOCATE, 1}, {Step::DESTROY_TABLE, 0}, {Step::ALLOCATE, 0}, {Step::ALLOCATE, 1}}},
    // A second destroy must not put the index on the free list twice (two owners of one index).
    Scenario{"DoubleDestroyChangesNothing",
             {{Step::ALLOCATE, 0}, {Step::ALLOCATE, 1}, {Step::DESTROY, 1}, {Step::DESTROY, 1}, {Step::ALLOCATE, 1},
              {Step::ALLOCATE, 2}, {Step::ALLOCATE, 3}}},
    Scenario{"DestroyOfNeverAllocatedIndexIgnored",
             {{Step::ALLOCATE, 0}, {Step::DESTROY, 7}, {Step::DESTROY, invalidHandle}, {Step::ALLOCATE, 1}}}};
}

// Runs one scenario on a table with allocateHandle(), destroyHandle(handle) and destroyTable().
template <typename Table> void runHandleScenario(Table& table, const Scenario& scenario)
{
  using H = typename Table::handle_type;
  for (const Step& step : scenario.steps)
  {
    switch (step.kind)
    {
    case Step::ALLOCATE: EXPECT_EQ(table.allocateHandle().index, step.index) << scenario.name; break;
    case Step::DESTROY: table.destroyHandle(H(step.index)); break;
    case Step::DESTROY_TABLE: table.destroyTable([](auto*) {}); break;
    }
  }
}

} // namespace test
} // namespace dazeridodeda
