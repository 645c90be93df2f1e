#pragma once
// Decides, for one draw, which primitive type a back end draws in place of the recorded one
// (line loops, quads, quad strips and polygons have no native equivalent, and in wireframe
// quads, quad strips and polygons become outlines) and, where the index list must be
// rewritten, counts and writes the new list. The caller owns the source list and the
// destination; the output holds the same vertex indices, so vertex data stays as it is.
//
// All decisions are made in the constructor; each call dispatches through one table slot.

#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>

#include <Quillon/SbDataType.h>

#include <cstddef>
#include <cstdint>

namespace dazeridodeda
{

class PrimitiveConverter
{
public:
  struct Parameters
  {
    Parameters();

    PrimitiveType primType;
    FillMode fillMode;              // only FILL_WIREFRAME selects the outline rules
    SbDataType::DataType indexDataType; // UNSIGNED_BYTE, UNSIGNED_SHORT or UNSIGNED_INT32
    bool enablePrimitiveRestart;
    uint32_t primRestartIndex;
  };

  explicit PrimitiveConverter(const Parameters& parameters);

  PrimitiveType getConvertedPrimitiveType() const { return m_convertedPrimType; }
  // True when the index list must be rewritten; the two operations below are only meaningful
  // then (otherwise they count 0 and write nothing).
  bool needsConversion() const { return m_primConfigIndex >= 0; }

  // Number of indices convertIndexBuffer() writes for these 'srcNum' source indices.
  size_t convertElementCount(const void* srcPtr, size_t srcNum) const;
  // Writes the rewritten list into 'dstPtr', which has room for 'dstNum' indices of the source's
  // type; never writes more than 'dstNum' (a primitive that would not fit is left out).
  void convertIndexBuffer(const void* srcPtr, size_t srcNum, void* dstPtr, size_t dstNum) const;

  using CountFunc = size_t (*)(const void* src, size_t srcNum, uint32_t restartIndex);
  using ConvertFunc = void (*)(const void* src, size_t srcNum, void* dst, size_t dstNum, uint32_t restartIndex);

private:
  PrimitiveType m_convertedPrimType;
  uint32_t m_primRestartIndex;
  int m_primConfigIndex;
};

} // namespace dazeridodeda
