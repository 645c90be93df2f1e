#pragma once
// Process-wide service that collects rendered frames for graphical tests.
//
// A renderer asks isFrameNeeded(n) after each frame and, when needed, hands the frame's
// RGBA8 pixels (top row first) to writeFrame, which stores it as
// "<directory>/<prefix><n>.png". Nothing is requested by default; a test or the
// preferences QLN_GRAPHICAL_TEST_DIR and QLN_GRAPHICAL_TEST_FRAMES ("all" or a
// comma-separated list of frame numbers) choose the frames.

#include <Quillon/SbString.h>
#include <Quillon/SbVec2i32.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

class SoGraphicalTestSingleton
{
public:
  static SoGraphicalTestSingleton& getInstance();

  bool isFrameNeeded(int frameNumber) const;
  // Writes the frame; returns false (and posts an error) when the file cannot be written.
  bool writeFrame(const void* rgbaPixels, const SbVec2i32& size, int frameNumber);

  void setOutputDirectory(const SbString& directory);
  void setFilePrefix(const SbString& prefix);
  void requestFrame(int frameNumber);
  void requestAllFrames(bool all);
  // Forgets the requested frames and the written files.
  void reset();

  // Path of the last file written, empty when none.
  SbString getLastWrittenFile() const;
  int getNumWrittenFrames() const;

  // Writes RGBA8 pixels (top row first) as a PNG file. Returns false on failure.
  static bool writePng(const std::string& path, const void* rgbaPixels, int width, int height);

private:
  SoGraphicalTestSingleton();

  mutable std::mutex m_mutex;
  std::string m_directory;
  std::string m_prefix;
  std::set<int> m_frames;
  bool m_allFrames = false;
  std::string m_lastFile;
  int m_written = 0;
};
