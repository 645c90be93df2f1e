#include <Quillon/SoGraphicalTestSingleton.h>

#include <Quillon/SoDebugError.h>
#include <Quillon/SoPreferences.h>

#include <png.h>

#include <cstdio>
#include <memory>
#include <sstream>

SoGraphicalTestSingleton& SoGraphicalTestSingleton::getInstance()
{
  static SoGraphicalTestSingleton instance;
  return instance;
}

SoGraphicalTestSingleton::SoGraphicalTestSingleton()
  : m_directory(SoPreferences::getString("QLN_GRAPHICAL_TEST_DIR", ".").getString())
  , m_prefix("frame_")
{
  const std::string frames = SoPreferences::getString("QLN_GRAPHICAL_TEST_FRAMES", "").getString();
  if (frames == "all")
  {
    m_allFrames = true;
    return;
  }
  std::istringstream in(frames);
  std::string item;
  while (std::getline(in, item, ','))
  {
    try
    {
      m_frames.insert(std::stoi(item));
    }
    catch (const std::exception&)
    {
      SoDebugError::postWarning("SoGraphicalTestSingleton", "Ignoring frame number \"%s\" in QLN_GRAPHICAL_TEST_FRAMES",
                                item.c_str());
    }
  }
}

bool SoGraphicalTestSingleton::isFrameNeeded(int frameNumber) const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_allFrames || m_frames.count(frameNumber) != 0;
}

bool SoGraphicalTestSingleton::writeFrame(const void* rgbaPixels, const SbVec2i32& size, int frameNumber)
{
  std::string path;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    path = m_directory + "/" + m_prefix + std::to_string(frameNumber) + ".png";
  }
  if (!writePng(path, rgbaPixels, size[0], size[1]))
    return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lastFile = path;
  ++m_written;
  return true;
}

void SoGraphicalTestSingleton::setOutputDirectory(const SbString& directory)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_directory = directory.getString();
}

void SoGraphicalTestSingleton::setFilePrefix(const SbString& prefix)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_prefix = prefix.getString();
}

void SoGraphicalTestSingleton::requestFrame(int frameNumber)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frames.insert(frameNumber);
}

void SoGraphicalTestSingleton::requestAllFrames(bool all)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_allFrames = all;
}

void SoGraphicalTestSingleton::reset()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frames.clear();
  m_allFrames = false;
  m_lastFile.clear();
  m_written = 0;
}

SbString SoGraphicalTestSingleton::getLastWrittenFile() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return SbString(m_lastFile.c_str());
}

int SoGraphicalTestSingleton::getNumWrittenFrames() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_written;
}

bool SoGraphicalTestSingleton::writePng(const std::string& path, const void* rgbaPixels, int width, int height)
{
  if (rgbaPixels == nullptr || width <= 0 || height <= 0)
  {
    SoDebugError::post("SoGraphicalTestSingleton::writePng", "Invalid image for \"%s\": %d x %d", path.c_str(), width,
                       height);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgbaPixels, 0, nullptr) == 0)
  {
    SoDebugError::post("SoGraphicalTestSingleton::writePng", "Cannot write \"%s\": %s", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}
