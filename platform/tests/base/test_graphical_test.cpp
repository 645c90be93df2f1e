// Frames handed to the graphical-test service end up as PNG files with the same pixels.
#include <Quillon/SoGraphicalTestSingleton.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{
std::vector<unsigned char> readPng(const std::string& path, int& width, int& height)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
    return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}
} // namespace

TEST(SoGraphicalTestSingletonTest, WritesOnlyRequestedFramesWithTheirPixels)
{
  const auto dir = std::filesystem::temp_directory_path() / "qln_graphical_test";
  std::filesystem::create_directories(dir);

  auto& service = SoGraphicalTestSingleton::getInstance();
  service.reset();
  service.setOutputDirectory(dir.string().c_str());
  service.requestFrame(3);
  EXPECT_TRUE(service.isFrameNeeded(3));
  EXPECT_FALSE(service.isFrameNeeded(2));

  // 3 x 2 image, top row first: red green blue / white black translucent grey.
  const std::vector<unsigned char> pixels = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                             255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 64};
  ASSERT_TRUE(service.writeFrame(pixels.data(), SbVec2i32(3, 2), 3));
  EXPECT_EQ(service.getNumWrittenFrames(), 1);
  const std::string path = service.getLastWrittenFile().getString();
  EXPECT_EQ(path, (dir / "frame_3.png").string());

  int width = 0, height = 0;
  EXPECT_EQ(readPng(path, width, height), pixels);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);

  service.reset();
  EXPECT_FALSE(service.isFrameNeeded(3));
  std::filesystem::remove_all(dir);
}

TEST(SoGraphicalTestSingletonTest, UnwritableFileReportsFailure)
{
  const unsigned char pixel[4] = {1, 2, 3, 4};
  EXPECT_FALSE(SoGraphicalTestSingleton::writePng("/nonexistent-dir/qln/out.png", pixel, 1, 1));
  EXPECT_FALSE(SoGraphicalTestSingleton::writePng("/tmp/qln-empty.png", pixel, 0, 1));
}
