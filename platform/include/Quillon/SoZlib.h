#pragma once
// Run-time loader of zlib: the functions of the system's libz.so.1, found with dlopen.
// zlib is not linked: users call through the function pointers of the instance.
//
//   SoZlib* zlib = SoZlib::instance();   // null when the library cannot be loaded
//   if (zlib) zlib->m_z_crc32(...);
//   SoZlib::finish();                    // one finish() per instance() call, null or not
//
// A failed load posts "Unable to load zlib (<library>)" from "SoZlib::instance" and is tried
// again once every user has called finish().

#include <Quillon/SbString.h>

#include <zlib.h>

class SoZlib
{
public:
  static SoZlib* instance();
  static void finish();

  // Library opened by the next first instance() (default "libz.so.1").
  static void setLibraryName(const SbString& name);

  int (*m_z_compress2)(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level) = nullptr;
  int (*m_z_uncompress)(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen) = nullptr;
  uLong (*m_z_crc32)(uLong crc, const Bytef* buf, uInt len) = nullptr;
};
