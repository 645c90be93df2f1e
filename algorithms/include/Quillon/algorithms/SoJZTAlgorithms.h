#pragma once
// Copies with which the large-data library assembles requests from resident tiles: the part of
// a tile inside a box (from plain, bit-set or single-value tiles), a plane through a tile, and
// one axis-aligned slice of a page. Tiles are x-fastest; box corners are inclusive and given in
// volume coordinates. Runs that would fall outside the tile or output buffer are not copied.

#include <Quillon/SbDataType.h>
#include <Quillon/SbPlane.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/SbVec3i32.h>

class SoBufferObject;
class SoCpuBufferObject;
class SoDataExtract;

class SoJZTAlgorithms
{
public:
  SoJZTAlgorithms() = default;
  virtual ~SoJZTAlgorithms();

  // Output byte per voxel (0 or 1) from a bit set holding the tile's first voxel in bit 7 of byte 0.
  virtual void extractDataFromBitSet(unsigned char* bits, const SbVec3i32& tileDim, const SbVec3i32& tileOrigin,
                                     SoBufferObject* output, const SbVec3i32& outputDim,
                                     const SbVec3i32& boxMin, const SbVec3i32& boxMax) const;
  // Output pixel (g1, g2) := tile voxel where the plane crosses the tile column at (g1, g2),
  // with g1 along (axis + 1) mod 3 and g2 along (axis + 2) mod 3, for g in [outMin, outMax].
  virtual void extractData(SoBufferObject* tile, SbVec3i32& tileDim, const SbVec3i32& tileOrigin, int dataSize,
                           int axis, const SbPlane& plane, SoBufferObject* output, const SbVec2i32& outputDim,
                           const SbVec2i32& outMin, const SbVec2i32& outMax) const;
  virtual void extractData(SoBufferObject* tile, const SbVec3i32& tileDim, const SbVec3i32& tileOrigin,
                           int dataSize, SoBufferObject* output, const SbVec3i32& outputDim,
                           const SbVec3i32& boxMin, const SbVec3i32& boxMax) const;
  // Fills the box part of the tile with one value converted to 'type'.
  virtual void extractData(const double& value, const SbDataType& type, const SbVec3i32& tileDim,
                           const SbVec3i32& tileOrigin, SoBufferObject* output, const SbVec3i32& outputDim,
                           const SbVec3i32& boxMin, const SbVec3i32& boxMax) const;
  // Slice 'sliceIndex' of the page along 'axis' into a buffer shared by all calls (valid until
  // the next call); null when the page is not a CPU buffer or the slice does not exist.
  virtual SoBufferObject* getDataOneSlice(const SbVec3i32& pageDim, SoBufferObject* page, SbDataType type,
                                          int dataSize, int axis, int sliceIndex);

  void extractDataFromBitSet(unsigned char* bits, const SbVec3i32& tileDim, const SbVec3i32& tileOrigin,
                             SoCpuBufferObject* output, const SbVec3i32& outputDim, const SbVec3i32& boxMin,
                             const SbVec3i32& boxMax) const;
  void extractData(SoCpuBufferObject* tile, SbVec3i32& tileDim, const SbVec3i32& tileOrigin, int dataSize,
                   int axis, const SbPlane& plane, SoCpuBufferObject* output, const SbVec2i32& outputDim,
                   const SbVec2i32& outMin, const SbVec2i32& outMax) const;
  void extractData(SoCpuBufferObject* tile, const SbVec3i32& tileDim, const SbVec3i32& tileOrigin, int dataSize,
                   SoCpuBufferObject* output, const SbVec3i32& outputDim, const SbVec3i32& boxMin,
                   const SbVec3i32& boxMax) const;
  SoBufferObject* getDataOneSlice(const SbVec3i32& pageDim, SoCpuBufferObject* page, SbDataType type,
                                  int dataSize, int axis, int sliceIndex);

  static void initClass();
  static void exitClass();

  static SoDataExtract* s_dataExtractAlgorithms;
};
