#include <Quillon/SoBZlib.h>

#include "RuntimeLibrary.h"

namespace
{
RuntimeLibrary<SoBZlib>& library()
{
  static RuntimeLibrary<SoBZlib> lib("libbz2.so.1.0");
  return lib;
}
} // namespace

SoBZlib* SoBZlib::instance()
{
  return library().acquire("SoBZlib::instance", "bzip2", [](RuntimeLibrary<SoBZlib>& lib, SoBZlib& b) {
    return lib.bindSymbol("BZ2_bzBuffToBuffCompress", b.m_BZ2_bzBuffToBuffCompress) &&
           lib.bindSymbol("BZ2_bzBuffToBuffDecompress", b.m_BZ2_bzBuffToBuffDecompress);
  });
}

void SoBZlib::finish()
{
  library().release();
}

void SoBZlib::setLibraryName(const SbString& name)
{
  library().setName(name);
}
