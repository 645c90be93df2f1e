// Memory buffers and their compression: sizes and ownership, zlib and bzip2 round trips, plain
// copies, refused ranges and corrupt input.
#include <Clustra/remote/SoMemoryBufferCompression.h>

#include <Quillon/SoError.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{
struct Posts
{
  Posts() { SoError::setHandlerCallback(&onError, this); }
  ~Posts() { SoError::setHandlerCallback(nullptr, nullptr); }
  static void onError(const SoError* error, void* self)
  {
    static_cast<Posts*>(self)->messages.push_back(error->getDebugString().getString());
  }
  bool has(const std::string& text) const
  {
    for (const std::string& m : messages)
      if (m.find(text) != std::string::npos)
        return true;
    return false;
  }
  std::vector<std::string> messages;
};

std::vector<char> sample(size_t n)
{
  std::vector<char> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<char>((i / 7) % 23 + (i % 3));
  return v;
}

TEST(MemoryBuffer, GrowsIntoOwnedMemoryAndShrinksInPlace)
{
  SoMemoryBuffer buffer;
  buffer.setSize(100, 4);
  ASSERT_NE(buffer.getPointer(), nullptr);
  EXPECT_EQ(buffer.getSize(), 400u);
  char* first = buffer.getPointer();
  first[0] = 42;
  buffer.setSize(10, 4);
  EXPECT_EQ(buffer.getPointer(), first);
  EXPECT_EQ(buffer.getPointer()[0], 42);
  EXPECT_EQ(buffer.getSize(), 40u);
  buffer.setSize(0, 0);
  EXPECT_EQ(buffer.getSize(), 0u);

  char external[16] = {};
  SoMemoryBuffer wrapped(external, 4, 4);
  EXPECT_EQ(wrapped.getExternalPointer(), external);
  testing::internal::CaptureStderr();
  wrapped.setSize(8, 4); // the caller's memory is never freed
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "We can't free something not allocated by us to do resizing\n");
  EXPECT_NE(wrapped.getPointer(), external);
  EXPECT_EQ(wrapped.getSize(), 32u);

  SoMemoryBuffer2D image;
  image.setSize(SbVec2s(6, 5), 3);
  EXPECT_EQ(image.getWidth(), 6);
  EXPECT_EQ(image.getHeight(), 5);
  EXPECT_EQ(image.getSize(), 90u);
}

class MemoryBufferCompression : public testing::TestWithParam<SoMemoryBufferCompression::CompressionMode>
{
};

TEST_P(MemoryBufferCompression, RoundTripsAtOffsets)
{
  const std::vector<char> data = sample(5000);
  std::vector<char> source(data.size() + 10);
  std::copy(data.begin(), data.end(), source.begin() + 10);
  SoMemoryBuffer src(source.data(), source.size(), 1);
  SoMemoryBuffer packed, unpacked;
  packed.setSize(5, 1); // the destination must reach its offset
  unpacked.setSize(data.size() + 3, 1);

  SoMemoryBufferCompression c;
  c.setSource(&src, 10, data.size());
  c.setDestination(&packed, 5);
  const int n = c.compress(GetParam());
  ASSERT_GT(n, 0);
  if (GetParam() == SoMemoryBufferCompression::ZLIB)
  {
    // A zlib stream: zlib itself inflates it.
    std::vector<Bytef> check(data.size());
    uLongf len = check.size();
    ASSERT_EQ(::uncompress(check.data(), &len, reinterpret_cast<Bytef*>(packed.getPointer() + 5), uLong(n)), Z_OK);
    EXPECT_EQ(std::vector<char>(check.begin(), check.end()), data);
  }
  if (GetParam() != SoMemoryBufferCompression::NONE && GetParam() != SoMemoryBufferCompression::PBZIP2) {
    EXPECT_LT(n, int(data.size()));
  }

  c.setSource(&packed, 5, unsigned(n));
  c.setDestination(&unpacked, 3);
  ASSERT_EQ(c.uncompress(GetParam()), int(data.size()));
  EXPECT_EQ(std::vector<char>(unpacked.getPointer() + 3, unpacked.getPointer() + 3 + data.size()), data);
}

INSTANTIATE_TEST_SUITE_P(Modes, MemoryBufferCompression,
                         testing::Values(SoMemoryBufferCompression::NONE, SoMemoryBufferCompression::ZLIB,
                                         SoMemoryBufferCompression::BZIP2, SoMemoryBufferCompression::PBZIP2));

// Buffers that never held memory (null pointer, size 0) copy as empty blocks.
TEST(MemoryBufferCompressionErrors, EmptyBuffersCopyNothing)
{
  for (auto mode : {SoMemoryBufferCompression::NONE, SoMemoryBufferCompression::PBZIP2})
  {
    SoMemoryBuffer empty, packed, unpacked;
    SoMemoryBufferCompression c;
    c.setSource(&empty, 0, 0);
    c.setDestination(&packed, 0);
    EXPECT_EQ(c.compress(mode), 0) << mode;
    c.setDestination(&unpacked, 0);
    EXPECT_EQ(c.uncompress(mode), 0) << mode;
    EXPECT_EQ(unpacked.getPointer(), nullptr) << mode;
  }
}

TEST(MemoryBufferCompressionErrors, RefusedRangesAndCorruptInput)
{
  Posts posts;
  SoMemoryBufferCompression c;
  EXPECT_EQ(c.compress(SoMemoryBufferCompression::ZLIB), -1);
  EXPECT_TRUE(posts.has("compress : source or destination not set"));

  std::vector<char> bytes = sample(64);
  SoMemoryBuffer src(bytes.data(), bytes.size(), 1);
  c.setSource(&src, 60, 10);
  EXPECT_TRUE(posts.has("setSource : offset+size greater than memory available"));
  SoMemoryBuffer dst;
  dst.setSize(16, 1);
  c.setDestination(&dst, 17);
  EXPECT_TRUE(posts.has("setDestination : offset+size greater than memory available"));

  // Not a zlib stream: an error, never data.
  c.setSource(&src, 0, 64);
  c.setDestination(&dst, 0);
  posts.messages.clear();
  EXPECT_EQ(c.uncompress(SoMemoryBufferCompression::ZLIB), -1);
  EXPECT_TRUE(posts.has("Compression error ret="));
  // A copy longer than the destination is refused.
  EXPECT_EQ(c.uncompress(SoMemoryBufferCompression::NONE), -1);
}
} // namespace
