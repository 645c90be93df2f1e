// Small services: math helpers, time, module banners, CPU device, base init, lists, memory.
#include <Quillon/QlnMemory.h>
#include <Quillon/SbElapsedTime.h>
#include <Quillon/SbMathHelper.h>
#include <Quillon/SbPList.h>
#include <Quillon/SbProfiler.h>
#include <Quillon/SbTime.h>
#include <Quillon/SoCpuDevice.h>
#include <Quillon/SoModule.h>
#include <Quillon/SoQuillonBase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

TEST(SbMathHelperTest, NextLog2Table)
{
  const int rows[][2] = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {1024, 10}, {1025, 11}};
  for (const auto& r : rows)
    EXPECT_EQ(SbMathHelper::getNextLog2(r[0]), r[1]) << r[0];
}

TEST(SbMathHelperTest, FloatIsEqualCountsRepresentableSteps)
{
  const float one = 1.0f;
  const float next = std::nextafter(one, 2.0f);
  const float next2 = std::nextafter(next, 2.0f);
  EXPECT_TRUE(SbMathHelper::floatIsEqual(one, next, 1));
  EXPECT_FALSE(SbMathHelper::floatIsEqual(one, next2, 1));
  EXPECT_TRUE(SbMathHelper::floatIsEqual(one, next2, 2));
  EXPECT_TRUE(SbMathHelper::floatIsEqual(0.0f, -0.0f, 0));
  EXPECT_TRUE(SbMathHelper::floatIsEqual(-std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min(), 2));
  EXPECT_FALSE(SbMathHelper::floatIsEqual(-1.0f, 1.0f, 1000));
  EXPECT_FALSE(SbMathHelper::floatIsEqual(std::nanf(""), std::nanf(""), 1000));
  EXPECT_TRUE(SbMathHelper::floatIsEqual(0.1, std::nextafter(0.1, 1.0), 1));
  EXPECT_FALSE(SbMathHelper::floatIsEqual(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), ~0u));
}

TEST(SbMathHelperTest, CoincidenceAndNaN)
{
  EXPECT_TRUE(SbMathHelper::isCoinc(1.0, 1.05, 0.05 + 1e-12));
  EXPECT_FALSE(SbMathHelper::isCoinc(1.0f, 1.2f, 0.1f));
  EXPECT_TRUE(SbMathHelper::isCoinc(1.0f, 1.0f, 0.0)); // mixed types
  EXPECT_TRUE(SbMathHelper::isNaN(std::nan("")));
  EXPECT_FALSE(SbMathHelper::isNaN(1.0f));
  EXPECT_EQ(SbMathHelper::Min(3, -2), -2);
  EXPECT_EQ(SbMathHelper::Max(3.5, 2.0), 3.5);
  EXPECT_EQ(SbMathHelper::Clamp(7, 0, 5), 5);
}

TEST(SbMathHelperTest, RandIsReproducibleAfterSrand)
{
  SbMathHelper::srand(1);
  std::vector<int> first;
  for (int i = 0; i < 64; ++i)
    first.push_back(SbMathHelper::rand());
  SbMathHelper::srand(1);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(SbMathHelper::rand(), first[size_t(i)]);
  for (int v : first)
    EXPECT_TRUE(v >= 0 && v <= 32767);
  EXPECT_EQ(first[0], 16838); // the portable generator's first value for seed 1
}

TEST(SbTimeTest, ValueConversions)
{
  const SbTime t(2.5);
  EXPECT_EQ(t.getMsecValue(), 2500ul);
  time_t sec;
  long usec;
  SbTime(3.9999999).getValue(sec, usec);
  EXPECT_EQ(sec, 4);
  EXPECT_EQ(usec, 0);
  EXPECT_EQ((t + SbTime(1.0)).getValue(), 3.5);
  EXPECT_EQ((t * 2.0).getValue(), 5.0);
  EXPECT_TRUE(SbTime(1.0) < t);
  EXPECT_EQ(SbTime(-1.0).getMsecValue(), 0ul);
  EXPECT_GT(SbTime::getTimeOfDay().getValue(), 1.6e9);
  SbElapsedTime clock;
  EXPECT_GE(clock.getElapsed(), 0.0);
}

TEST(SoModuleTest, BaseBannerIsRegistered)
{
  const SoModule* base = SoModule::findModule("libqor_quillon_base.so");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->getVersion(), "10.19.0.0");
  EXPECT_EQ(base->getPlatform(), "Linux");
  {
    SoModule local("libqor_test_banner.so", "10.19.0.0", "", "Linux", false, true);
    EXPECT_EQ(SoModule::findModule("libqor_test_banner.so"), &local);
    EXPECT_FALSE(local.isPublic());
    EXPECT_TRUE(local.isReleased());
  }
  EXPECT_EQ(SoModule::findModule("libqor_test_banner.so"), nullptr);
}

TEST(SoCpuDeviceTest, ReportsMemoryAndAlignment)
{
  SoCpuDevice* cpu = SoCpuDevice::findFirstAvailableDevice();
  ASSERT_NE(cpu, nullptr);
  EXPECT_EQ(cpu, SoCpuDevice::findFirstAvailableDevice());
  EXPECT_GT(cpu->getTotalMemory(), 0u);
  EXPECT_GT(cpu->getAvailableMemory(), 0u);
  EXPECT_LE(cpu->getAvailableMemory(), cpu->getTotalMemory());
  EXPECT_GE(cpu->getNumCores(), 1u);
  EXPECT_EQ(SoCpuDevice::s_sse_alignement, 16);
#if defined(__x86_64__)
  EXPECT_GE(cpu->getSSELevel(), SoCpuDevice::SSE_2); // part of the x86-64 baseline
  // The ladder stops at the first missing step: AVX2 is reported exactly when it and every
  // level below it are there.
  __builtin_cpu_init();
  const bool belowAVX2 = __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("ssse3") &&
                         __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("avx");
  EXPECT_EQ(cpu->hasAVX2(), belowAVX2 && __builtin_cpu_supports("avx2"));
  EXPECT_EQ(cpu->getSSELevel() >= SoCpuDevice::AVX, belowAVX2);
#endif
}

TEST(SoQuillonBaseTest, InitIsCounted)
{
  const bool wasInit = SoQuillonBase::isInitialized();
  SoQuillonBase::init();
  SoQuillonBase::init();
  SoQuillonBase::finish();
  EXPECT_TRUE(SoQuillonBase::isInitialized());
  SoQuillonBase::finish();
  EXPECT_EQ(SoQuillonBase::isInitialized(), wasInit);
}

TEST(SbPListTest, EditingKeepsOrder)
{
  int a, b, c;
  SbPList list;
  list.append(&a);
  list.append(&c);
  list.insert(&b, 1);
  list.insert(&c, 99);
  EXPECT_EQ(list.getLength(), 4);
  EXPECT_EQ(list[1], &b);
  EXPECT_EQ(list.find(&c), 2);
  EXPECT_TRUE(list.removeItem(&c));
  EXPECT_EQ(list.find(&c), 2); // the second copy
  list.remove(0);
  EXPECT_EQ(list[0], &b);
  list.truncate(1);
  EXPECT_EQ(list.getLength(), 1);
  EXPECT_FALSE(list.removeItem(&a));
}

TEST(QlnMemoryTest, ReallocKeepsContents)
{
  char* p = static_cast<char*>(QlnMalloc(__FILE__, __LINE__, 4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(QlnRealloc(__FILE__, __LINE__, p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  QlnFree(__FILE__, __LINE__, p);
  QlnFree(__FILE__, __LINE__, nullptr);
  quillon::helper::SbProfiler scope("QlnMemoryTest", 2);
  EXPECT_EQ(scope.getLevel(), 2);
}
