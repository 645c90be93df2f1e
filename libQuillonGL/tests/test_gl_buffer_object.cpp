// SoGLBufferObject on a real context: sizes, mappings, copies to and from CPU buffers and
// between GL buffers, the refusals while mapped, and the life of a buffer in its share group.
#include "GLLayerTestSupport.h"

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoGLBufferObject.h>
#include <Quillon/SoRef.h>

#include <cstring>
#include <functional>
#include <numeric>

using namespace qlntest;

namespace
{
class GLBufferObjectTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_context = new SoGLContext(false);
    ASSERT_TRUE(m_context->isValid());
    m_context->bind();
  }
  void TearDown() override
  {
    m_context->unbind();
    m_context = nullptr;
  }

  // A GL buffer of 'size' bytes holding 0, 1, 2, ... (mod 256).
  SoRef<SoGLBufferObject> makeFilled(size_t size)
  {
    SoRef<SoGLBufferObject> buffer = new SoGLBufferObject(SoGLBufferObject::STATIC_DRAW);
    EXPECT_TRUE(buffer->setSize(size));
    auto* bytes = static_cast<unsigned char*>(buffer->map(SoBufferObject::SET));
    EXPECT_NE(bytes, nullptr);
    if (bytes != nullptr)
      for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    buffer->unmap();
    return buffer;
  }

  static std::vector<unsigned char> contents(SoBufferObject* buffer)
  {
    std::vector<unsigned char> result(buffer->getSize());
    if (const void* bytes = buffer->map(SoBufferObject::READ_ONLY))
    {
      std::memcpy(result.data(), bytes, result.size());
      buffer->unmap();
    }
    return result;
  }

  SoRef<SoGLContext> m_context;
};

std::vector<unsigned char> sequence(size_t size, unsigned char first = 0)
{
  std::vector<unsigned char> bytes(size);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}
} // namespace

TEST_F(GLBufferObjectTest, CopiesToACpuBufferAndBackByteExact)
{
  SoRef<SoGLBufferObject> gpu = makeFilled(256);
  EXPECT_TRUE(gpu->isValid());
  EXPECT_NE(gpu->getId(), 0u);
  EXPECT_EQ(gpu->getContext(), m_context.ptr());
  EXPECT_EQ(gpu->getSize(), 256u);

  SoRef<SoCpuBufferObject> cpu = new SoCpuBufferObject;
  cpu->setSize(256);
  gpu->copyToCpuBuffer(cpu.ptr());
  EXPECT_EQ(contents(cpu.ptr()), sequence(256));

  // Changed on the CPU and copied back into the middle of the GL buffer.
  auto* bytes = static_cast<unsigned char*>(cpu->map(SoBufferObject::READ_WRITE));
  for (size_t i = 0; i < 256; ++i)
    bytes[i] = static_cast<unsigned char>(255 - i);
  cpu->unmap();
  gpu->memcpy(cpu.ptr(), 100, 10, 50);
  std::vector<unsigned char> expected = sequence(256);
  for (size_t i = 0; i < 50; ++i)
    expected[100 + i] = static_cast<unsigned char>(255 - (10 + i));
  EXPECT_EQ(contents(gpu.ptr()), expected);

  // A partial read through a mapping of a range.
  const auto* range = static_cast<const unsigned char*>(gpu->map(SoBufferObject::READ_ONLY, 98, 4));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(range, range + 4), std::vector<unsigned char>({98, 99, 245, 244}));
  gpu->unmap();
}

TEST_F(GLBufferObjectTest, CopiesBetweenGLBuffersOnTheGpu)
{
  SoRef<SoGLBufferObject> source = makeFilled(64);
  SoRef<SoGLBufferObject> target = new SoGLBufferObject(SoGLBufferObject::DYNAMIC_COPY);
  ASSERT_TRUE(target->setSize(64));
  target->memset(const_cast<unsigned char*>(std::vector<unsigned char>{0xEE}.data()));
  target->memcpy(source.ptr(), 8, 16, 32);
  std::vector<unsigned char> expected(64, 0xEE);
  for (size_t i = 0; i < 32; ++i)
    expected[8 + i] = static_cast<unsigned char>(16 + i);
  EXPECT_EQ(contents(target.ptr()), expected);
}

TEST_F(GLBufferObjectTest, OutOfRangeCopiesAndMapsAreRefused)
{
  SoRef<SoGLBufferObject> gpu = makeFilled(16);
  SoRef<SoCpuBufferObject> cpu = new SoCpuBufferObject;
  cpu->setSize(8);

  struct Case
  {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  const Case cases[] = {
      {"copy past the GL buffer's end", [&] { gpu->memcpy(cpu.ptr(), 12, 0, 8); }, "Invalid argument!"},
      {"copy past the source's end", [&] { gpu->memcpy(cpu.ptr(), 0, 4, 8); }, "Invalid argument!"},
      {"source offset past the end", [&] { gpu->memcpy(cpu.ptr(), 0, 9); }, "Invalid argument!"},
      {"null source", [&] { gpu->memcpy(nullptr); }, "Invalid argument!"},
      {"read back past the CPU buffer", [&] { gpu->copyToCpuBuffer(cpu.ptr(), 0, 0, 12); }, "Invalid argument!"},
      {"map past the end", [&] { EXPECT_EQ(gpu->map(SoBufferObject::READ_ONLY, 10, 20), nullptr); },
       "Invalid range the offset+count cannot be larger than the size!"},
      {"map offset past the end", [&] { EXPECT_EQ(gpu->map(SoBufferObject::READ_ONLY, 17), nullptr); },
       "Invalid range the offset+count cannot be larger than the size!"},
  };
  for (const Case& c : cases)
  {
    ErrorCapture errors;
    c.run();
    EXPECT_TRUE(errors.contains(c.message)) << c.what;
    EXPECT_EQ(contents(gpu.ptr()), sequence(16)) << c.what << " changed the buffer";
  }
}

TEST_F(GLBufferObjectTest, MappedBufferRefusesResizeCopyClearAndOtherMaps)
{
  SoRef<SoGLBufferObject> gpu = makeFilled(32);
  SoRef<SoCpuBufferObject> cpu = new SoCpuBufferObject;
  cpu->setSize(32);

  void* first = gpu->map(SoBufferObject::READ_WRITE, 4, 8);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gpu->map(SoBufferObject::READ_WRITE, 4, 8), first) << "same arguments: same mapping";
  {
    ErrorCapture errors;
    EXPECT_FALSE(gpu->setSize(64));
    gpu->memcpy(cpu.ptr());
    gpu->clearInstance();
    EXPECT_EQ(gpu->map(SoBufferObject::READ_ONLY), nullptr);
    EXPECT_EQ(errors.posts().size(), 4u);
    EXPECT_TRUE(errors.contains("The buffer is mapped: its storage cannot change before unmap()"));
  }
  EXPECT_EQ(gpu->getSize(), 32u);
  EXPECT_EQ(static_cast<unsigned char*>(first)[0], 4) << "the mapping stays usable";

  gpu->unmap(); // the first unmap only counts
  {
    ErrorCapture errors;
    EXPECT_FALSE(gpu->setSize(64)) << "still mapped once";
  }
  gpu->unmap();
  {
    ErrorCapture errors;
    gpu->unmap();
    EXPECT_TRUE(errors.contains("The unmap function was called more that the map one!"));
  }
  EXPECT_EQ(contents(gpu.ptr()), sequence(32));
  EXPECT_TRUE(gpu->setSize(64));
  EXPECT_EQ(gpu->getSize(), 64u);
}

TEST_F(GLBufferObjectTest, BufferWithoutContextIsInvalidAndExplainsWhy)
{
  m_context->unbind();
  SoRef<SoGLBufferObject> orphan = new SoGLBufferObject(SoGLBufferObject::STATIC_DRAW);
  EXPECT_FALSE(orphan->isValid());
  EXPECT_EQ(orphan->getValidContext(), nullptr);
  {
    ErrorCapture errors;
    orphan->bind();
    ASSERT_EQ(errors.posts().size(), 1u);
    EXPECT_NE(errors.posts()[0].message.find("create a shared context of the viewer's context"), std::string::npos);
  }
  m_context->bind();
  // Sized with a context current, it moves into that context's group.
  EXPECT_TRUE(orphan->setSize(8));
  EXPECT_TRUE(orphan->isValid());
  EXPECT_EQ(orphan->getValidContext(), m_context.ptr());
}

TEST_F(GLBufferObjectTest, FollowsItsShareGroupAndDiesWithIt)
{
  SoRef<SoGLContext> first = new SoGLContext(m_context.ptr(), false);
  SoRef<SoGLContext> second = new SoGLContext(first.ptr(), true);
  ASSERT_EQ(first->getSharedId(), second->getSharedId());
  ASSERT_NE(first->getSharedId(), m_context->getSharedId());
  m_context->unbind();
  first->bind();
  SoRef<SoGLBufferObject> gpu = makeFilled(16);
  first->unbind();
  EXPECT_EQ(gpu->getValidContext(), first.ptr());

  // Its own context gone, the other member of the group serves (bound for each operation).
  first = nullptr;
  EXPECT_EQ(gpu->getValidContext(), second.ptr());
  EXPECT_TRUE(gpu->isValid());
  EXPECT_EQ(contents(gpu.ptr()), sequence(16));
  EXPECT_EQ(SoGLContext::getCurrent(false), nullptr) << "the helper binding was released";

  // The group's last context gone, the buffer has nothing left.
  second = nullptr;
  EXPECT_FALSE(gpu->isValid());
  EXPECT_EQ(gpu->getId(), 0u);
  EXPECT_EQ(gpu->getContext(), nullptr);
  m_context->bind();
  ErrorCapture errors;
  EXPECT_EQ(gpu->map(SoBufferObject::READ_ONLY), nullptr);
  EXPECT_TRUE(errors.contains("Trying to map a buffer object which is not valid!"));
}

TEST_F(GLBufferObjectTest, MapFlagsFollowTheAccessMode)
{
  SoRef<SoGLBufferObject> gpu = makeFilled(16);
  struct Case
  {
    SoBufferObject::AccessMode mode;
    size_t offset;
    size_t count;
    GLint access;
  };
  const Case cases[] = {
      {SoBufferObject::SET, 0, SO_BUFFER_SIZE_ALL, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT},
      {SoBufferObject::SET, 4, 8, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT},
      {SoBufferObject::READ_WRITE, 0, 16, GL_MAP_READ_BIT | GL_MAP_WRITE_BIT},
      {SoBufferObject::READ_ONLY, 2, 2, GL_MAP_READ_BIT},
  };
  for (const Case& c : cases)
  {
    ASSERT_NE(gpu->map(c.mode, c.offset, c.count), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->getId());
    GLint flags = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_ACCESS_FLAGS, &flags);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(flags, c.access) << "mode " << c.mode << " offset " << c.offset;
    gpu->unmap();
  }
}

TEST_F(GLBufferObjectTest, ReadsATextureIntoAPixelPackBuffer)
{
  const unsigned char texels[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);

  SoRef<SoGLBufferObject> gpu = new SoGLBufferObject(SoGLBufferObject::STREAM_READ);
  gpu->setTarget(SoGLBufferObject::PIXEL_PACK_BUFFER);
  gpu->copyFromGLTexture(texture, SbVec2i32(2, 2), false);
  EXPECT_EQ(contents(gpu.ptr()), std::vector<unsigned char>(std::begin(texels), std::end(texels)));
  GLint alignment = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 4) << "the pack alignment is restored";
  glDeleteTextures(1, &texture);
}

TEST_F(GLBufferObjectTest, TypeIsRegisteredAndCreatesBuffers)
{
  const SoType type = SoGLBufferObject::getClassTypeId();
  ASSERT_FALSE(type.isBad());
  EXPECT_EQ(type.getName(), SbName("GLBufferObject"));
  auto* made = static_cast<SoGLBufferObject*>(type.createInstance());
  ASSERT_NE(made, nullptr);
  made->ref();
  EXPECT_EQ(made->getTypeId(), type);
  EXPECT_EQ(made->getTarget(), SoGLBufferObject::ARRAY_BUFFER);
  made->unref();

  EXPECT_EQ(SoGLBufferObject::getOpenGLAccessMode(SoBufferObject::SET), static_cast<GLenum>(GL_WRITE_ONLY));
  EXPECT_EQ(SoGLBufferObject::getOpenGLUsage(static_cast<SoGLBufferObject::Usage>(42)),
            static_cast<GLenum>(GL_STATIC_DRAW));
  EXPECT_EQ(SoGLBufferObject::getOpenGLTarget(static_cast<SoGLBufferObject::BufferObjectTarget>(42)),
            static_cast<GLenum>(GL_ARRAY_BUFFER));
}

TEST_F(GLBufferObjectTest, MapsIntoACpuBufferAndWritesBackOnUnmap)
{
  SoRef<SoGLBufferObject> gpu = makeFilled(32);
  SoRef<SoCpuBufferObject> view = new SoCpuBufferObject;
  gpu->map(view.ptr(), SoBufferObject::READ_WRITE, 8, 8);
  ASSERT_EQ(view->getSize(), 8u);
  auto* bytes = static_cast<unsigned char*>(view->map(SoBufferObject::READ_WRITE));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 8);
  bytes[0] = 200;
  view->unmap();
  gpu->unmap(view.ptr());

  std::vector<unsigned char> expected = sequence(32);
  expected[8] = 200;
  EXPECT_EQ(contents(gpu.ptr()), expected);

  // A GL buffer shown in another GL buffer, read only: the source is left as it was.
  SoRef<SoGLBufferObject> other = new SoGLBufferObject(SoGLBufferObject::DYNAMIC_DRAW);
  gpu->map(other.ptr(), SoBufferObject::READ_ONLY, 0, 4);
  EXPECT_EQ(contents(other.ptr()), std::vector<unsigned char>({0, 1, 2, 3}));
  gpu->unmap(other.ptr());
  EXPECT_EQ(contents(gpu.ptr()), expected);
}
