#include <JZTP/readers/SiFileManage.h>

#include <Quillon/SbFileHelper.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoPerfAccumCounter.h>
#include <Quillon/SoPerfCounterManager.h>
#include <Quillon/SoPreferences.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

bool SiFileManage::s_verbose = true;
bool SiFileManage::s_winSeekOptim = false;

namespace
{
// Handles carry the descriptor plus one, so that descriptor 0 is not the null handle.
void* toHandle(int fd)
{
  return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);
}

// Bytes and calls of one direction of the file layer; null counters count nothing.
struct IOCounters
{
  void lookUp(const char* bytesName, const char* callsName)
  {
    SoPerfCounterManager* manager = SoPerfCounterManager::getInstance();
    bytes.store(dynamic_cast<SoPerfAccumCounter*>(manager->getCounter(bytesName)), std::memory_order_relaxed);
    calls.store(dynamic_cast<SoPerfAccumCounter*>(manager->getCounter(callsName)), std::memory_order_relaxed);
  }
  void count(int64_t numBytes)
  {
    if (SoPerfAccumCounter* b = bytes.load(std::memory_order_relaxed))
      b->increment(static_cast<double>(numBytes));
    if (SoPerfAccumCounter* c = calls.load(std::memory_order_relaxed))
      c->increment();
  }
  std::atomic<SoPerfAccumCounter*> bytes{nullptr};
  std::atomic<SoPerfAccumCounter*> calls{nullptr};
};
IOCounters g_readCounters;
IOCounters g_writeCounters;
} // namespace

int SiFileManage::descriptor(void* handle)
{
  return handle ? static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1) : -1;
}

void SiFileManage::initClass()
{
  s_winSeekOptim = SoPreferences::getBool("JZT_WIN_SEEK_OPTIM", FALSE) != FALSE;
}

void SiFileManage::initPerfCounter()
{
  g_readCounters.lookUp("PC_IO_READ_BYTES", "PC_IO_READ_CALL");
  g_writeCounters.lookUp("PC_IO_WRITE_BYTES", "PC_IO_WRITE_CALL");
}

int SiFileManage::getFileMode(const char* mode)
{
  bool write = false, readWrite = false;
  int flags = 0;
  for (const char* c = mode; c && *c; ++c)
    switch (*c)
    {
    case 'w': write = true; break;
    case '+': readWrite = true; break;
    case 'a': flags |= O_APPEND; break;
    case 'b': flags |= O_LARGEFILE; break;
    default: break;
    }
  // Write-only and read-write together would be an invalid access mode: read-write wins.
  if (readWrite)
    flags |= O_RDWR;
  else if (write)
    flags |= O_WRONLY;
  return flags;
}

void* SiFileManage::openFile(const SbString& name, const char* mode, bool)
{
  int flags = getFileMode(mode);
  const bool writing = mode && (std::strchr(mode, 'w') || std::strchr(mode, '+') || std::strchr(mode, 'a'));
  const SbString expanded = SbFileHelper::expandString(name);
  SbString path = expanded;
  if (writing)
    flags |= O_CREAT;
  else if (std::strchr(expanded.getString(), '/') == nullptr)
    path = SoInput::findAbsolutePath(expanded); // a bare name may live in an input directory
  // Paths are UTF-8 bytes, handed to the system unchanged.
  const int fd = path.isEmpty() ? -1 : ::open(path.getString(), flags, 0666);
  if (fd < 0)
  {
    if (s_verbose)
      SoDebugError::post("SiFileManage::openFile", "SiFileManage::openFile cannot open %s file\n",
                         (path.isEmpty() ? name : path).getString());
    return nullptr;
  }
  return toHandle(fd);
}

int64_t SiFileManage::readFile(void* handle, void* buf, size_t n)
{
  g_readCounters.count(static_cast<int64_t>(n));
  return ::read(descriptor(handle), buf, n);
}

int64_t SiFileManage::writeFile(void* handle, const void* buf, size_t n)
{
  const int64_t written = ::write(descriptor(handle), buf, n);
  g_writeCounters.count(written > 0 ? written : 0);
  return written;
}

bool SiFileManage::writeFileAt(void* handle, int64_t offset, const void* buf, size_t n)
{
  const int fd = descriptor(handle);
  const char* bytes = static_cast<const char*>(buf);
  while (n > 0)
  {
    const ssize_t written = ::pwrite64(fd, bytes, n, offset);
    g_writeCounters.count(written > 0 ? written : 0);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes += written;
    offset += written;
    n -= size_t(written);
  }
  return fd >= 0;
}

int64_t SiFileManage::seekFile(void* handle, int64_t offset, int whence)
{
  return ::lseek64(descriptor(handle), offset, whence);
}

void SiFileManage::startWriteBack(void* handle)
{
  if (handle)
    ::sync_file_range(descriptor(handle), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void SiFileManage::closeFile(void* handle)
{
  if (handle)
    ::close(descriptor(handle));
}

int64_t SiFileManage::getFileSize(void* handle)
{
  struct stat64 st;
  if (!handle || ::fstat64(descriptor(handle), &st) != 0)
    return 0;
  return st.st_size;
}

bool SiFileManage::truncateFile(void* handle, int64_t size)
{
  return handle && ::ftruncate64(descriptor(handle), size) == 0;
}

bool SiFileManage::removeFile(const SbString& name)
{
  return SbFileHelper::removeFile(name);
}

void SiFileManage::copyFile(const SbString& from, const SbString& to)
{
  void* source = openFile(from, "r+b");
  if (!source)
    return;
  void* dest = openFile(to, "r+b");
  if (dest)
  {
    std::vector<unsigned char> content(static_cast<size_t>(getFileSize(source)));
    seekFile(source, 0, SEEK_SET);
    const int64_t got = content.empty() ? 0 : readFile(source, content.data(), content.size());
    if (got > 0)
      writeFile(dest, content.data(), static_cast<size_t>(got));
    closeFile(dest);
  }
  closeFile(source);
}

int SiFileManage::getMachineWordFormat()
{
  const uint32_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1 ? 1 : 0;
}

void SiFileManage::swapBytesN(void* buffer, size_t numElements, int numBytesPerElement)
{
  auto* bytes = static_cast<unsigned char*>(buffer);
  if (numBytesPerElement == 2)
    for (size_t i = 0; i < numElements; ++i)
      std::swap(bytes[2 * i], bytes[2 * i + 1]);
  else if (numBytesPerElement == 4)
    for (size_t i = 0; i < numElements; ++i)
    {
      std::swap(bytes[4 * i], bytes[4 * i + 3]);
      std::swap(bytes[4 * i + 1], bytes[4 * i + 2]);
    }
}
