#pragma once
// CPU conversion interface: type conversion, bit-set packing and expansion, and mapping of
// data to colour-map indices or packed RGBA colours. Every operation maps its buffers for the
// duration of the call only; element counts are 64-bit. Errors are posted with
// SoDebugError::post, never thrown.

#include <Quillon/SbDataType.h>

#include <cstdint>
#include <limits>

#include <xmmintrin.h>

class SoBufferObject;
class SoCpuBufferObject;

class SoConversion
{
public:
  // How a value becomes a colour-map index in the RGBA mappings: MAP_TO_CENTER rounds to the
  // nearest entry, MAP_TO_BORDER cuts the range into equal bins; any other value truncates.
  enum MappingMethod : int
  {
    MAP_TO_CENTER = 0,
    MAP_TO_BORDER = 1
  };

  SoConversion() = default;
  virtual ~SoConversion();

  // Converts 'count' elements into FLOAT or UNSIGNED_BYTE. Returns 0 on success, 1 when the
  // source holds fewer than 'count' elements, -1 when the conversion has no path.
  virtual int convert(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                      SoBufferObject* targetBufferObject, SbDataType dataTypeDst, unsigned long count);

  // Grey levels of 'count' floats placed in [min, max], packed as 0x00BBGGRR.
  // Returns 0, or 1 when the source holds fewer than 'count' floats.
  virtual int convertFloatToRGBA(SoBufferObject* sourceBufferObject, SoBufferObject* targetBufferObject,
                                 unsigned long count, float min, float max);

  // One 8- or 16-bit index per source element, from the window [dataRangeMin, dataRangeMax].
  // For FLOAT and DOUBLE data a non-NaN 'undefinedValue' receives the top index of its own.
  virtual void mapDataRangeToIndex(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                                   SoBufferObject* targetBufferObject, SbDataType dataTypeDst,
                                   double dataRangeMin, double dataRangeMax, bool dataRangeMap,
                                   double undefinedValue);

  // One 8- or 16-bit index per source element, from the value's 'numSigBits' significant bits.
  virtual void mapDataToIndex(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                              SoBufferObject* targetBufferObject, SbDataType dataTypeDst, int numSigBits);

  // One colour of the 'numRgba' colours in 'rgba' per source element, chosen by the window.
  // 'dataTypeDst' must be a 4-byte type.
  virtual void mapDataRangeToRgba(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                                  SoBufferObject* targetBufferObject, SbDataType dataTypeDst,
                                  double dataRangeMin, double dataRangeMax, bool dataRangeMap,
                                  SoBufferObject* rgba, int numRgba, MappingMethod rgbaMapping);

  // As mapDataRangeToRgba, over the full range of the significant bits ([0, 1] for floats).
  virtual void mapDataToRgba(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                             SoBufferObject* targetBufferObject, SbDataType dataTypeDst, int numSigBits,
                             SoBufferObject* rgbaBufferObject, int numRgba, MappingMethod rgbaMapping);

  // CPU buffer forms; they call the virtual operation of the same name.
  int convert(SoCpuBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
              SoCpuBufferObject* targetBufferObject, SbDataType dataTypeDst, unsigned long count);
  int convertFloatToRGBA(SoCpuBufferObject* sourceBufferObject, SoCpuBufferObject* targetBufferObject,
                         unsigned long count, float min, float max);

  // Workers of convert. Return 0 on success, 1 for a short source, -1 for a source type
  // without a path.
  int convertToFloat(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                     SoBufferObject* targetBufferObject, unsigned long count);
  int convertToUChar(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                     SoBufferObject* targetBufferObject, unsigned long count);

  // Bit sets: element 8k+j is bit 7-j of byte k. Packing needs a target of at least one
  // eighth of the source; expansion needs a target of eight times the source.
  static void convertByteToBitSet(SoBufferObject* source, SoBufferObject* target);
  static void convertBitSetToByte(SoBufferObject* source, SoBufferObject* target);
  // 'length' bit-set bytes into 8 * length bytes (0 or 1).
  static void convertBitSetToByteStd(unsigned char* source, unsigned char* target, unsigned long length);
  // Same result; needs an SSE4.1 processor and handles length / 16 whole blocks.
  static void convertBitSetToByteSSE(unsigned char* source, unsigned char* target, unsigned long length);

  // Packed colour of three channels each clamped to [0, 255]: red in bits 0-7, green 8-15, blue 16-23.
  static int rgbToInt(float red, float green, float blue);

  // Range-to-index kernel for In in {unsigned char, unsigned short, unsigned int, signed char,
  // short, int, float, double} and Out in {unsigned char, unsigned short}.
  template <typename In, typename Out>
  static void cpuMapDataRangeToIndexTempl(const void* source, void* target, uint64_t count,
                                          double dataRangeMin, double dataRangeMax, bool dataRangeMap,
                                          double undefinedValue);

  // Vectorised form for every In but double (SSE4.1). Works on any address; elements equal to
  // a non-NaN 'undefinedValue' of float data and NaN elements get the scalar kernel's indices.
  template <typename In, typename Out>
  static void cpuMapDataRangeToIndexTemplSSE(const void* source, void* target, uint64_t count,
                                             double dataRangeMin, double dataRangeMax, bool dataRangeMap,
                                             double undefinedValue = std::numeric_limits<double>::quiet_NaN());

  // Four values of T into the four float lanes of 'reg'; advances 'readPos' by four.
  template <typename T> static void SSE_loadRegister(const T*& readPos, __m128& reg);
  // Eight integral lanes (reg1 then reg2) stored as T; advances 'writePos' by eight.
  // The byte forms write sixteen bytes (eight indices and eight zeros).
  template <typename T> static void SSE_unloadRegister(__m128& reg1, __m128& reg2, T*& writePos);

  // Data-to-index kernel by target type (T is unsigned char, unsigned short or unsigned int).
  template <typename T>
  static void cpuMapDataToIndex(const void* source, void* target, uint64_t count,
                                SbDataType::DataType targetType, int numSigBits);
  template <typename In, typename Out>
  static void cpuMapDataToIndexTempl(const void* source, void* target, uint64_t count, int numSigBits);

  // Colour lookup kernel for the eight source element types.
  template <typename T>
  static void cpuMapDataRangeToRgba(const void* source, void* target, uint64_t count, double dataRangeMin,
                                    double dataRangeMax, bool dataRangeMap, const uint32_t* rgba,
                                    int numRgba, MappingMethod rgbaMapping);

  // Module start-up: enables the vectorised paths when the first CPU device reports SSE4.1.
  static void initClass();
  static void exitClass();

  // Vectorised paths are taken only when this is set and the buffers are aligned.
  static bool s_useSSE;
};
