#pragma once
// Run-time loader of bzip2: the buffer-to-buffer functions of the system's libbz2, found with
// dlopen. bzip2 is not linked: users call through the function pointers of the instance.
//
//   SoBZlib* bz = SoBZlib::instance();   // null when the library cannot be loaded
//   SoBZlib::finish();                   // one finish() per instance() call, null or not

#include <Quillon/SbString.h>

class SoBZlib
{
public:
  static SoBZlib* instance();
  static void finish();

  // Library opened by the next first instance() (default "libbz2.so.1.0").
  static void setLibraryName(const SbString& name);

  int (*m_BZ2_bzBuffToBuffCompress)(char* dest, unsigned int* destLen, char* source, unsigned int sourceLen,
                                    int blockSize100k, int verbosity, int workFactor) = nullptr;
  int (*m_BZ2_bzBuffToBuffDecompress)(char* dest, unsigned int* destLen, char* source, unsigned int sourceLen,
                                      int small, int verbosity) = nullptr;
};
