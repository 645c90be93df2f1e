// Posting errors: exact texts, per-class handlers, post-once behaviour.
#include <Quillon/SoDebugError.h>
#include <Quillon/SoError.h>
#include <Quillon/SoMemoryError.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Captured
{
  std::vector<std::string> texts;
  std::vector<int> severities;
};

void captureCB(const SoError* error, void* data)
{
  auto* captured = static_cast<Captured*>(data);
  captured->texts.push_back(error->getDebugString().toStdString());
  const auto* debugError = dynamic_cast<const SoDebugError*>(error);
  captured->severities.push_back(debugError ? int(debugError->getSeverity()) : -1);
}

class SoErrorPostTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SoError::setHandlerCallback(captureCB, &m_plain);
    SoDebugError::setHandlerCallback(captureCB, &m_debug);
    SoMemoryError::setHandlerCallback(captureCB, &m_memory);
  }
  void TearDown() override
  {
    SoError::setHandlerCallback(nullptr, nullptr);
    SoDebugError::setHandlerCallback(nullptr, nullptr);
    SoMemoryError::setHandlerCallback(nullptr, nullptr);
  }

  Captured m_plain;
  Captured m_debug;
  Captured m_memory;
};
} // namespace

TEST_F(SoErrorPostTest, DebugErrorTextsCarrySeverityAndSource)
{
  SoDebugError::post("MyClass::run", "value %d out of %s", 12, "range");
  SoDebugError::postWarning("MyClass::run", "careful");
  SoDebugError::postInfo("MyClass::run", "%.2f done", 0.5);

  ASSERT_EQ(m_debug.texts.size(), 3u);
  EXPECT_EQ(m_debug.texts[0], "Quillon Error in MyClass::run: value 12 out of range");
  EXPECT_EQ(m_debug.texts[1], "Quillon Warning in MyClass::run: careful");
  EXPECT_EQ(m_debug.texts[2], "Quillon Info in MyClass::run: 0.50 done");
  EXPECT_EQ(m_debug.severities, (std::vector<int>{SoDebugError::ERROR, SoDebugError::WARNING, SoDebugError::INFO}));
  // Each class has its own handler.
  EXPECT_TRUE(m_plain.texts.empty());
  EXPECT_TRUE(m_memory.texts.empty());
}

TEST_F(SoErrorPostTest, PercentInArgumentsIsNotReinterpreted)
{
  SoDebugError::post("src", "%s", "100% of %d %s");
  SoError::post("%s", "50%s");
  ASSERT_EQ(m_debug.texts.size(), 1u);
  EXPECT_EQ(m_debug.texts[0], "Quillon Error in src: 100% of %d %s");
  ASSERT_EQ(m_plain.texts.size(), 1u);
  EXPECT_EQ(m_plain.texts[0], "50%s");
}

TEST_F(SoErrorPostTest, LongMessagesAreNotTruncated)
{
  const std::string big(20000, 'x');
  SoDebugError::post("src", "%s!", big.c_str());
  ASSERT_EQ(m_debug.texts.size(), 1u);
  EXPECT_EQ(m_debug.texts[0], "Quillon Error in src: " + big + "!");
}

TEST_F(SoErrorPostTest, OnceFormsPostEachDistinctMessageOnce)
{
  for (int i = 0; i < 3; ++i)
  {
    SoDebugError::postOnce("OnceTest::a", "same %d", 1);
    SoDebugError::postWarningOnce("OnceTest::a", "same %d", 1); // another severity: its own entry
    SoDebugError::postInfoOnce("OnceTest::a", "same %d", 1);
  }
  SoDebugError::postOnce("OnceTest::a", "same %d", 2); // another message
  SoDebugError::postOnce("OnceTest::b", "same %d", 1); // another source
  SoDebugError::post("OnceTest::a", "same %d", 1);     // plain post is never filtered

  EXPECT_EQ(m_debug.texts, (std::vector<std::string>{
                             "Quillon Error in OnceTest::a: same 1",
                             "Quillon Warning in OnceTest::a: same 1",
                             "Quillon Info in OnceTest::a: same 1",
                             "Quillon Error in OnceTest::a: same 2",
                             "Quillon Error in OnceTest::b: same 1",
                             "Quillon Error in OnceTest::a: same 1",
                           }));
}

TEST(SoDebugErrorThreadTest, PostOnceFromManyThreadsPostsOnce)
{
  std::atomic<int> count{0};
  SoDebugError::setHandlerCallback([](const SoError*, void* data) { ++*static_cast<std::atomic<int>*>(data); }, &count);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i)
        SoDebugError::postWarningOnce("ThreadTest::run", "shared %d", i % 4);
    });
  for (std::thread& t : threads)
    t.join();
  SoDebugError::setHandlerCallback(nullptr, nullptr);
  EXPECT_EQ(count.load(), 4);
}

TEST_F(SoErrorPostTest, MemoryErrorTakesTextVerbatim)
{
  SoMemoryError::post("buffer of %d bytes");
  ASSERT_EQ(m_memory.texts.size(), 1u);
  EXPECT_EQ(m_memory.texts[0], "Quillon Memory Error: buffer of %d bytes");
}

TEST_F(SoErrorPostTest, HandlerGettersAndReset)
{
  EXPECT_EQ(SoDebugError::getHandlerCallback(), &captureCB);
  EXPECT_EQ(SoDebugError::getHandlerData(), &m_debug);
  SoDebugError::setHandlerCallback(nullptr, nullptr);
  EXPECT_EQ(SoDebugError::getHandlerCallback(), &SoError::defaultHandlerCB);
  EXPECT_EQ(SoDebugError::getHandlerData(), nullptr);
}

TEST(SoErrorDefaultHandlerTest, WritesTextAndNewlineToStderr)
{
  testing::internal::CaptureStderr();
  SoDebugError::postWarning("Stderr::test", "shown");
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "Quillon Warning in Stderr::test: shown\n");
}
