// Z slices of tiles; the other extractions belong to the large-data library.

#include <Quillon/algorithms/SoDataExtract.h>

#include "BufferAccess.h"

#include <Quillon/SoError.h>

#include <cstring>

using namespace qln::algorithms;

SoDataExtract::~SoDataExtract() = default;

int SoDataExtract::getZSliceFromTile(SoBufferObject* source, int extentA, int extentB, int extentC, int elementSize,
                                     int sliceIndex, SoBufferObject* target)
{
  if (!source || !target)
    return -1;
  const bool nonEmpty = extentA > 0 && extentC > 0 && elementSize > 0;
  if (nonEmpty)
  {
    // The slice and the tile must lie inside their buffers before anything is written.
    const uint64_t a = static_cast<uint64_t>(extentA);
    const uint64_t c = static_cast<uint64_t>(extentC);
    const uint64_t s = static_cast<uint64_t>(elementSize);
    if (sliceIndex < 0 || sliceIndex >= extentB ||
        sizeOf(source) < bytesFor(bytesFor(a * static_cast<uint64_t>(extentB), c), s) ||
        sizeOf(target) < bytesFor(a * c, s))
      return -1;
  }
  ScopedMapping out(target, SoBufferObject::SET);
  ScopedMapping in(source, SoBufferObject::READ_ONLY);
  if (nonEmpty && in.valid() && out.valid())
  {
    const int64_t a = extentA;
    const int64_t b = extentB;
    const int64_t s = elementSize;
    const uint8_t* src = in.as<const uint8_t>();
    uint8_t* dst = out.as<uint8_t>();
    for (int64_t r = 0; r < a; ++r)
      for (int64_t j = 0; j < extentC; ++j)
        std::memcpy(dst + (r * extentC + j) * s, src + ((a * sliceIndex + r) + j * a * b) * s, static_cast<size_t>(s));
  }
  in.release();
  out.release();
  return 0;
}

int SoDataExtract::getXSliceFromTile(SoBufferObject*, int, int, int, int, int, SoBufferObject*)
{
  SoError::post("SoDataExtract::getXSliceFromTile: Error this function is not implemented in the Algorithms modules but in JZT");
  return 0;
}

int SoDataExtract::getYSliceFromTile(SoBufferObject*, int, int, int, int, int, SoBufferObject*)
{
  SoError::post("SoDataExtract::getYSliceFromTile: Error this function is not implemented in the Algorithms modules but in JZT");
  return 0;
}

int SoDataExtract::copyTile(SoBufferObject*, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                            int, int, SoBufferObject*)
{
  SoError::post("SoDataExtract::copyTile: Error this function is not implemented in the Algorithms modules but in JZT");
  return 0;
}

int SoDataExtract::copyPlane(SoBufferObject*, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                             float, float, float, float, int, int, int, SoBufferObject*)
{
  SoError::post("SoDataExtract::copyPlane: Error this function is not implemented in the Algorithms modules but in JZT");
  return 0;
}
