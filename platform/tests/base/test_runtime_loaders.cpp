// Run-time types of buffer objects and the zlib/libjpeg loaders.
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoLibJpeg.h>
#include <Quillon/SoLocalCpuBufferObject.h>
#include <Quillon/SoZlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_posts;
void capture(const SoError* error, void*)
{
  g_posts.push_back(static_cast<const SoDebugError*>(error)->getMessage().getString());
}
} // namespace

TEST(BufferObjectTypes, CpuBuffersCarryTheirRuntimeType)
{
  SoCpuBufferObject* buffer = new SoCpuBufferObject;
  buffer->ref();
  EXPECT_EQ(buffer->getTypeId(), SoCpuBufferObject::getClassTypeId());
  EXPECT_TRUE(buffer->isOfType(SoBufferObject::getClassTypeId()));
  EXPECT_STREQ(SoCpuBufferObject::getClassTypeId().getName().getString(), "CpuBufferObject");
  EXPECT_TRUE(SoBufferObject::getClassTypeId().isDerivedFrom(SoTypedObject::getClassTypeId()));
  buffer->unref();

  SoLocalCpuBufferObject local;
  EXPECT_TRUE(local.isOfType<SoCpuBufferObject>());

  void* created = SoCpuBufferObject::getClassTypeId().createInstance();
  ASSERT_NE(created, nullptr);
  SoBufferObject* fromType = static_cast<SoBufferObject*>(created);
  fromType->ref();
  EXPECT_EQ(fromType->getTypeId(), SoCpuBufferObject::getClassTypeId());
  fromType->unref();
}

TEST(RuntimeLoaders, ZlibFunctionsComputeTheStandardCrc)
{
  SoZlib* zlib = SoZlib::instance();
  ASSERT_NE(zlib, nullptr);
  const char text[] = "123456789";
  uLong crc = zlib->m_z_crc32(0, nullptr, 0);
  crc = zlib->m_z_crc32(crc, reinterpret_cast<const Bytef*>(text), 9);
  EXPECT_EQ(crc, 0xCBF43926u); // check value of CRC-32
  EXPECT_EQ(SoZlib::instance(), zlib); // one process-wide instance
  SoZlib::finish();
  SoZlib::finish();
}

TEST(RuntimeLoaders, LibJpegResolvesEveryFunction)
{
  SoLibJpeg* jpeg = SoLibJpeg::instance();
  ASSERT_NE(jpeg, nullptr);
  EXPECT_NE(jpeg->m_jpeg_std_error, nullptr);
  EXPECT_NE(jpeg->m_jpeg_resync_to_restart, nullptr);
  SoLibJpeg::finish();
}

TEST(RuntimeLoaders, MissingLibraryIsReportedNotFatal)
{
  g_posts.clear();
  SoDebugError::setHandlerCallback(&capture, nullptr);
  SoZlib::setLibraryName("libqln_no_such_zlib.so.1");
  EXPECT_EQ(SoZlib::instance(), nullptr);
  SoZlib::finish();
  SoLibJpeg::setLibraryName("libqln_no_such_jpeg.so.62");
  EXPECT_EQ(SoLibJpeg::instance(), nullptr);
  SoLibJpeg::finish();
  SoDebugError::setHandlerCallback(nullptr, nullptr);
  SoZlib::setLibraryName("libz.so.1");
  SoLibJpeg::setLibraryName("libjpeg.so.62");
  ASSERT_EQ(g_posts.size(), 2u);
  EXPECT_EQ(g_posts[0], "Unable to load zlib (libqln_no_such_zlib.so.1)");
  EXPECT_EQ(g_posts[1], "Unable to load libjpeg (libqln_no_such_jpeg.so.62)");
  // Loading works again with the real names.
  EXPECT_NE(SoZlib::instance(), nullptr);
  SoZlib::finish();
}
