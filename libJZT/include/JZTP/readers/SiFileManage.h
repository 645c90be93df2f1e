#pragma once
// Raw file input and output on POSIX descriptors for the multi-resolution readers and the
// converter. Handles are opaque (null: no file). Paths are UTF-8 and used as given; a
// read-only open of a bare file name (no '/') also looks along the core's input directories.

#include <Quillon/SbString.h>

#include <cstddef>
#include <cstdint>

class SiFileManage
{
public:
  // Reads JZT_WIN_SEEK_OPTIM (no operation of this platform depends on it).
  static void initClass();
  // Looks up the I/O counters of the core's counter manager: while registered and enabled,
  // PC_IO_READ_BYTES and PC_IO_READ_CALL count the bytes requested and the calls of readFile,
  // PC_IO_WRITE_BYTES and PC_IO_WRITE_CALL the bytes written and the calls of writeFile and
  // writeFileAt. Counters registered later count once this is called again.
  static void initPerfCounter();

  // Mode string to open flags: 'w' write-only, '+' read-write (wins over 'w'), 'a' append,
  // 'b' large file; other characters add nothing. 'w' does not truncate.
  static int getFileMode(const char* mode);
  // Null on failure ("SiFileManage::openFile cannot open %s file\n" when verbose). Writing
  // modes create a missing file (permissions 0666 before the umask).
  static void* openFile(const SbString& name, const char* mode, bool unused = false);
  static int64_t readFile(void* handle, void* buf, size_t n);
  static int64_t writeFile(void* handle, const void* buf, size_t n);
  static int64_t seekFile(void* handle, int64_t offset, int whence);
  // Writes all n bytes at offset, leaving the file position alone; false when any is not written.
  static bool writeFileAt(void* handle, int64_t offset, const void* buf, size_t n);
  static void closeFile(void* handle);
  // Starts writing the file's dirty pages to disk without waiting, so that a long writer's
  // output reaches the disk while it computes instead of all at its end.
  static void startWriteBack(void* handle);
  static int64_t getFileSize(void* handle);
  // Whether the bytes [offset, offset + size) lie within a file of 'fileSize' bytes, read from
  // a record of the file itself (negative values do not).
  static bool isWithinFile(int64_t offset, int64_t size, int64_t fileSize)
  {
    return offset >= 0 && size >= 0 && offset <= fileSize && size <= fileSize - offset;
  }
  static bool truncateFile(void* handle, int64_t size);
  static bool removeFile(const SbString& name);
  // Writes the whole source at the start of the destination (not truncated).
  static void copyFile(const SbString& from, const SbString& to);
  // 1 little endian, 0 big endian.
  static int getMachineWordFormat();
  // In place: 2-byte elements swapped, 4-byte elements reversed, other sizes unchanged.
  static void swapBytesN(void* buffer, size_t numElements, int numBytesPerElement);

  static int descriptor(void* handle);
  static void setVerbose(bool verbose) { s_verbose = verbose; }
  static bool isVerbose() { return s_verbose; }
  static bool getWinSeekOptim() { return s_winSeekOptim; }

private:
  static bool s_verbose;
  static bool s_winSeekOptim;
};
