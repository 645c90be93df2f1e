#pragma once
// Slice, tile and plane extraction from tile buffers. Only the Z slice is done here; the other
// operations belong to the large-data library and only report so.

class SoBufferObject;

class SoDataExtract
{
public:
  SoDataExtract() = default;
  virtual ~SoDataExtract();

  virtual int getXSliceFromTile(SoBufferObject* source, int, int, int, int, int, SoBufferObject* target);
  virtual int getYSliceFromTile(SoBufferObject* source, int, int, int, int, int, SoBufferObject* target);
  // Target element r * C + j := source element (r, k, j) of an A x B x C tile of s-byte elements
  // (first extent fastest). Returns 0, or -1 when k or the buffers do not fit the extents.
  virtual int getZSliceFromTile(SoBufferObject* source, int extentA, int extentB, int extentC,
                                int elementSize, int sliceIndex, SoBufferObject* target);
  virtual int copyTile(SoBufferObject* source, int, int, int, int, int, int, int, int, int, int, int, int, int,
                       int, int, int, SoBufferObject* target);
  virtual int copyPlane(SoBufferObject* source, int, int, int, int, int, int, int, int, int, int, int, int, int,
                        int, float, float, float, float, int, int, int, SoBufferObject* target);

  static void initClass() {}
  static void exitClass() {}
};
