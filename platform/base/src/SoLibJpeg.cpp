#include <Quillon/SoLibJpeg.h>

#include "RuntimeLibrary.h"

namespace
{
RuntimeLibrary<SoLibJpeg>& library()
{
  static RuntimeLibrary<SoLibJpeg> lib("libjpeg.so.62");
  return lib;
}
} // namespace

SoLibJpeg* SoLibJpeg::instance()
{
  return library().acquire("SoLibJpeg::instance", "libjpeg", [](RuntimeLibrary<SoLibJpeg>& lib, SoLibJpeg& j) {
    return lib.bindSymbol("jpeg_std_error", j.m_jpeg_std_error) &&
           lib.bindSymbol("jpeg_CreateCompress", j.m_jpeg_CreateCompress) &&
           lib.bindSymbol("jpeg_set_defaults", j.m_jpeg_set_defaults) &&
           lib.bindSymbol("jpeg_set_quality", j.m_jpeg_set_quality) &&
           lib.bindSymbol("jpeg_start_compress", j.m_jpeg_start_compress) &&
           lib.bindSymbol("jpeg_write_scanlines", j.m_jpeg_write_scanlines) &&
           lib.bindSymbol("jpeg_finish_compress", j.m_jpeg_finish_compress) &&
           lib.bindSymbol("jpeg_destroy_compress", j.m_jpeg_destroy_compress) &&
           lib.bindSymbol("jpeg_CreateDecompress", j.m_jpeg_CreateDecompress) &&
           lib.bindSymbol("jpeg_read_header", j.m_jpeg_read_header) &&
           lib.bindSymbol("jpeg_start_decompress", j.m_jpeg_start_decompress) &&
           lib.bindSymbol("jpeg_read_scanlines", j.m_jpeg_read_scanlines) &&
           lib.bindSymbol("jpeg_finish_decompress", j.m_jpeg_finish_decompress) &&
           lib.bindSymbol("jpeg_destroy_decompress", j.m_jpeg_destroy_decompress) &&
           lib.bindSymbol("jpeg_resync_to_restart", j.m_jpeg_resync_to_restart);
  });
}

void SoLibJpeg::finish()
{
  library().release();
}

void SoLibJpeg::setLibraryName(const SbString& name)
{
  library().setName(name);
}
