#include <Quillon/SoZlib.h>

#include "RuntimeLibrary.h"

namespace
{
RuntimeLibrary<SoZlib>& library()
{
  static RuntimeLibrary<SoZlib> lib("libz.so.1");
  return lib;
}
} // namespace

SoZlib* SoZlib::instance()
{
  return library().acquire("SoZlib::instance", "zlib", [](RuntimeLibrary<SoZlib>& lib, SoZlib& z) {
    return lib.bindSymbol("compress2", z.m_z_compress2) && lib.bindSymbol("uncompress", z.m_z_uncompress) &&
           lib.bindSymbol("crc32", z.m_z_crc32);
  });
}

void SoZlib::finish()
{
  library().release();
}

void SoZlib::setLibraryName(const SbString& name)
{
  library().setName(name);
}
