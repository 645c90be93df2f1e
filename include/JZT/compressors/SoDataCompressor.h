#pragma once
// Base of the tile compressors. A compressor holds the compressed bytes of one tile in its
// compressed-data buffer: compress() fills it, uncompress() reads it. Not safe for concurrent
// use of one instance; separate instances may run on separate threads.
//
// Run-time type "DataCompressor" (abstract) under "TypedObject"; the type name of a compressor
// class names it in the multi-resolution header, its format name ("gzip", "jpeg") in the
// converter's parameters.

#include <Quillon/SbDataType.h>
#include <Quillon/SbString.h>
#include <Quillon/SbStringList.h>
#include <Quillon/SbVec2d.h>
#include <Quillon/SbVec3i32.h>
#include <Quillon/SoTypedObject.h>

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

class SoDataCompressorException : public std::exception
{
public:
  explicit SoDataCompressorException(std::string message) : m_message(std::move(message)) {}
  const char* what() const noexcept override { return m_message.c_str(); }

private:
  std::string m_message;
};

// Thrown when a compressor cannot handle a tile's data type.
class SoDataCompressorBadTypeException : public SoDataCompressorException
{
public:
  using SoDataCompressorException::SoDataCompressorException;
};

class SoDataCompressor : public SoTypedObject
{
public:
  // Description of the tile given to compress() and uncompress().
  struct TileInfo
  {
    TileInfo();
    TileInfo(const SbVec3i32& dims, const SbDataType& type);
    TileInfo(const SbVec3i32& dims, const SbDataType& type, const SbVec2d& range);

    SbVec3i32 dims;
    SbDataType::DataType dataType;
    SbVec2d range; // minimum, maximum
    bool isRGBA;
  };

  static SoType getClassTypeId();
  SoType getTypeId() const override = 0;
  static void initClass();
  static void exitClass();

  ~SoDataCompressor() override;

  // Compresses 'srcLen' bytes of one tile into the compressed-data buffer; returns the number
  // of compressed bytes.
  virtual size_t compress(void* src, size_t srcLen, const TileInfo& tileInfo) = 0;
  // Decompresses the compressed-data buffer into 'dest' (room for 'destLen' bytes); returns the
  // number of bytes produced.
  virtual size_t uncompress(void* dest, size_t destLen, const TileInfo& tileInfo) = 0;
  virtual SbString getCompressionFormatName() const = 0;
  virtual bool isLossless() const = 0;
  virtual void setCompressionLevel(size_t level) { m_level = level; }
  // Sizes the compressed-data buffer to exactly 'size' bytes; its start, or null for 0.
  virtual void* allocateCompressedBuffer(size_t size);
  virtual void* getCompressedBuffer() { return m_compressedBuffer.data(); }
  virtual size_t getCompressionLevel() const { return m_level; }

  // The size given to the last allocateCompressedBuffer().
  size_t getSize() const { return m_size; }

  // getJZTCompressor(name).
  static SoDataCompressor* getAppropriateCompressor(const SbString& name);
  // Format names of the registered compressors; the caller frees the strings.
  static SbStringList getAvailableCompressors();
  // Standard CRC-32 (zlib's), 0 when zlib cannot be loaded.
  static size_t crc32(const void* buf, size_t len);

protected:
  SoDataCompressor() = default;

  // Appends 'count' bytes to the compressed-data buffer; the start of the new bytes.
  unsigned char* appendCompressedBytes(size_t count);
  std::vector<unsigned char>& compressedBytes() { return m_compressedBuffer; }

private:
  size_t m_size = 0;
  std::vector<unsigned char> m_compressedBuffer;
  size_t m_level = 0;
};

// Finds compressors by format name among the types derived from "DataCompressor".
class SoDataCompressorFactory
{
public:
  // A new compressor (owned by the caller) whose format name equals 'name'; null when none.
  static SoDataCompressor* getJZTCompressor(const SbString& name);
  // Appends the format names of all registered compressors.
  static void getRegisteredCompressorsNames(std::vector<SbString>& names);
};
