#pragma once
// Read buffer over a file handle of SiFileManage (not owned). A capacity of 0 reads directly.
// A small read that the file cannot satisfy throws std::ios_base::failure("Reading file fails").

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

class SiBufferedFile
{
public:
  SiBufferedFile(void* handle, size_t capacityMiB);

  // Bytes delivered (fewer than n only at the end of the file for large reads).
  size_t readBytes(void* data, size_t n);
  int64_t seekFile(int64_t position, int whence);
  int64_t tell() const { return m_bufferBeginPos + static_cast<int64_t>(m_bufferPos); }

  friend std::ostream& operator<<(std::ostream& out, const SiBufferedFile& file);

private:
  // Refills the buffer from 'position'; the bytes read.
  size_t refill(int64_t position);

  std::vector<unsigned char> m_buffer;
  size_t m_bufferPos = 0;
  size_t m_bufferCapacity = 0;
  void* m_fileD = nullptr;
  int64_t m_bufferBeginPos = 0;
  int64_t m_bufferEndPos = 0;
};
