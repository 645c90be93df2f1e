#include <JZT/compressors/SoDataCompressInfo.h>

#include <JZTP/readers/SiFileManage.h>

#include <Quillon/SoDebugError.h>

#include <cstring>
#include <vector>

size_t SoDataCompressInfo::getTableRegionSize(size_t numRecords)
{
  return (numRecords * getCompressInfoSize() + 511) / 512 * 512;
}

void SoDataCompressInfo::writeToFile(void* fd, bool swapBytes)
{
  for (int64_t value : {m_fileIDOffset, m_compressedSize, m_crc32})
  {
    if (swapBytes)
      SiFileManage::swapBytesN(&value, 1, 8); // 8-byte values stay in the machine's order
    SiFileManage::writeFile(fd, &value, sizeof value);
  }
}

void SoDataCompressInfo::readFromFile(void* fd)
{
  for (int64_t* field : {&m_fileIDOffset, &m_compressedSize, &m_crc32})
  {
    *field = 0;
    SiFileManage::readFile(fd, field, sizeof *field);
  }
}

SoDataCompressInfo* SoDataCompressInfo::readFromFile(void* fd, size_t numToRead)
{
  if (numToRead == 0)
  {
    SoDebugError::post("SoDataCompressInfo::readFromFile", "No compression record to read");
    return nullptr;
  }
  // Bytes the file does not hold read as zero.
  std::vector<unsigned char> region(getTableRegionSize(numToRead), 0);
  SiFileManage::readFile(fd, region.data(), region.size());
  return readFromBuffer(region.data(), numToRead);
}

SoDataCompressInfo* SoDataCompressInfo::readFromBuffer(const unsigned char* buf, size_t numToRead)
{
  auto* records = new SoDataCompressInfo[numToRead];
  for (size_t i = 0; i < numToRead; ++i)
  {
    const unsigned char* record = buf + i * getCompressInfoSize();
    std::memcpy(&records[i].m_fileIDOffset, record, 8);
    std::memcpy(&records[i].m_compressedSize, record + 8, 8);
    std::memcpy(&records[i].m_crc32, record + 16, 8);
  }
  return records;
}
