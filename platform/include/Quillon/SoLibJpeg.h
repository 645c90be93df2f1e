#pragma once
// Run-time loader of libjpeg (6.2 interface, library version 62): the functions of the
// system's libjpeg.so.62, found with dlopen. libjpeg is not linked: users call through the
// function pointers of the instance, which stand for the libjpeg functions of the same names.
//
//   SoLibJpeg* jpeg = SoLibJpeg::instance();   // null when the library cannot be loaded
//   SoLibJpeg::finish();                       // one finish() per instance() call
//
// A failed load posts "Unable to load libjpeg (<library>)" from "SoLibJpeg::instance" and is
// tried again once every user has called finish().

#include <Quillon/SbString.h>

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

class SoLibJpeg
{
public:
  static SoLibJpeg* instance();
  static void finish();

  // Library opened by the next first instance() (default "libjpeg.so.62").
  static void setLibraryName(const SbString& name);

  struct jpeg_error_mgr* (*m_jpeg_std_error)(struct jpeg_error_mgr* err) = nullptr;
  void (*m_jpeg_CreateCompress)(j_compress_ptr cinfo, int version, size_t structsize) = nullptr;
  void (*m_jpeg_set_defaults)(j_compress_ptr cinfo) = nullptr;
  void (*m_jpeg_set_quality)(j_compress_ptr cinfo, int quality, boolean forceBaseline) = nullptr;
  void (*m_jpeg_start_compress)(j_compress_ptr cinfo, boolean writeAllTables) = nullptr;
  JDIMENSION (*m_jpeg_write_scanlines)(j_compress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION numLines) = nullptr;
  void (*m_jpeg_finish_compress)(j_compress_ptr cinfo) = nullptr;
  void (*m_jpeg_destroy_compress)(j_compress_ptr cinfo) = nullptr;
  void (*m_jpeg_CreateDecompress)(j_decompress_ptr cinfo, int version, size_t structsize) = nullptr;
  int (*m_jpeg_read_header)(j_decompress_ptr cinfo, boolean requireImage) = nullptr;
  boolean (*m_jpeg_start_decompress)(j_decompress_ptr cinfo) = nullptr;
  JDIMENSION (*m_jpeg_read_scanlines)(j_decompress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION maxLines) = nullptr;
  boolean (*m_jpeg_finish_decompress)(j_decompress_ptr cinfo) = nullptr;
  void (*m_jpeg_destroy_decompress)(j_decompress_ptr cinfo) = nullptr;
  boolean (*m_jpeg_resync_to_restart)(j_decompress_ptr cinfo, int desired) = nullptr;
};
