#include <JZTP/readers/SiBitFile.h>
#include <JZTP/readers/SiFileManage.h>

#include <cstdio>

SiBitFile::SiBitFile(const SbString& name, const char* mode) : m_bitFile(SiFileManage::openFile(name, mode)) {}

SiBitFile::~SiBitFile()
{
  SiFileManage::closeFile(m_bitFile);
}

void SiBitFile::setNumBitsPerTimeStep(int numBits)
{
  m_numBitsPerTimeStep = numBits;
  computeTimeStepOffset(false);
}

void SiBitFile::setCurrentTimeStep(int timeStep)
{
  m_curTimeStep = timeStep;
  computeTimeStepOffset(false);
}

void SiBitFile::computeTimeStepOffset(bool value)
{
  const int regionBytes = (m_numBitsPerTimeStep + 255) / 256 * 256;
  m_timeStepOffset = m_curTimeStep * regionBytes;
  if (!m_bitFile)
    return;
  if (m_timeStepOffset >= SiFileManage::getFileSize(m_bitFile) || m_callForReset)
  {
    const std::vector<unsigned char> fill(static_cast<size_t>((m_numBitsPerTimeStep + 7) / 8), value ? 255 : 0);
    SiFileManage::seekFile(m_bitFile, m_timeStepOffset, SEEK_SET);
    if (!fill.empty())
      SiFileManage::writeFile(m_bitFile, fill.data(), fill.size());
  }
}

bool SiBitFile::readBit(int i)
{
  unsigned char byte = 0;
  SiFileManage::seekFile(m_bitFile, m_timeStepOffset + i / 8, SEEK_SET);
  SiFileManage::readFile(m_bitFile, &byte, 1);
  return (byte >> (i % 8)) & 1;
}

void SiBitFile::writeBit(int i, bool value)
{
  unsigned char byte = 0;
  SiFileManage::seekFile(m_bitFile, m_timeStepOffset + i / 8, SEEK_SET);
  SiFileManage::readFile(m_bitFile, &byte, 1);
  const auto mask = static_cast<unsigned char>(1u << (i % 8));
  byte = value ? static_cast<unsigned char>(byte | mask) : static_cast<unsigned char>(byte & ~mask);
  SiFileManage::seekFile(m_bitFile, m_timeStepOffset + i / 8, SEEK_SET);
  SiFileManage::writeFile(m_bitFile, &byte, 1);
}

bool SiBitFile::get(std::vector<bool>& bits)
{
  bits.assign(static_cast<size_t>(m_numBitsPerTimeStep), false);
  std::vector<unsigned char> bytes(static_cast<size_t>((m_numBitsPerTimeStep + 7) / 8), 0);
  SiFileManage::seekFile(m_bitFile, m_timeStepOffset, SEEK_SET);
  if (!bytes.empty())
    SiFileManage::readFile(m_bitFile, bytes.data(), bytes.size());
  bool all = true;
  for (size_t i = 0; i < bits.size(); ++i)
  {
    bits[i] = (bytes[i / 8] >> (i % 8)) & 1;
    all = all && bits[i];
  }
  return all;
}

void SiBitFile::reset(bool value)
{
  m_callForReset = true;
  computeTimeStepOffset(value);
  m_callForReset = false;
}
