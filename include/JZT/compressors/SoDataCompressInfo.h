#pragma once
// One record of the compression table of a multi-resolution data file: where a tile's stored
// bytes lie, how many there are and the CRC-32 they must decompress to (-1: none).
// On disk: three signed 64-bit values in the machine's byte order, 24 bytes per record; the
// table occupies its size rounded up to a multiple of 512 bytes and is read in one read.

#include <cstddef>
#include <cstdint>

class SoDataCompressInfo
{
public:
  static size_t getCompressInfoSize() { return 24; }

  int64_t getFileIDOffset() const { return m_fileIDOffset; }
  int64_t getCompressedSize() const { return m_compressedSize; }
  int64_t getCrc32() const { return m_crc32; }
  void setFileIDOffset(int64_t offset) { m_fileIDOffset = offset; }
  void setCompressedSize(int64_t size) { m_compressedSize = size; }
  void setCrc32(int64_t crc) { m_crc32 = crc; }

  // Writes / reads the record at the file's current position (SiFileManage handles).
  void writeToFile(void* fd, bool swapBytes);
  void readFromFile(void* fd);

  // Reads 'numToRead' records (the rounded region in one read) from the current position; the
  // caller frees the array with delete[]. Null (and an error) for 0 records; records the file
  // does not hold come back zero-filled.
  static SoDataCompressInfo* readFromFile(void* fd, size_t numToRead);
  static SoDataCompressInfo* readFromBuffer(const unsigned char* buf, size_t numToRead);
  // Bytes of the region of a table of 'numRecords' records.
  static size_t getTableRegionSize(size_t numRecords);

private:
  int64_t m_fileIDOffset = 0;
  int64_t m_compressedSize = 0;
  int64_t m_crc32 = 0;
};
