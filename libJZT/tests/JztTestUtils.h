#pragma once
// Shared helpers of the large-data tests.

#include <AlgorithmsTestUtils.h>

#include <JZT/SoJZTLargeDataManagement.h>

#include <gtest/gtest.h>

namespace qln::jzt::test {

using qln::algorithms::test::ErrorCapture;
using qln::algorithms::test::TypedBuffer;

// Initialises the module for the tests of a suite.
class JztModuleTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { SoJZTLargeDataManagement::init(); }
  static void TearDownTestSuite() { SoJZTLargeDataManagement::finish(); }
};

} // namespace qln::jzt::test
