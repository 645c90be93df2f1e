#pragma once
// The data set of the large-data library: for now its sample types and their properties,
// which readers use to describe and convert voxels. The node itself joins with the tile loading.

#include <vector>

class SoDataSet
{
public:
  // Bits 0-1: log2 of the byte size; bit 2: signed integer; bit 3: floating point.
  enum DataType
  {
    UNSIGNED_BYTE = 0,
    UNSIGNED_SHORT = 1,
    UNSIGNED_INT32 = 2,
    SIGNED_BYTE = 4,
    SIGNED_SHORT = 5,
    SIGNED_INT32 = 6,
    FLOAT = 10,
    DOUBLE = 11
  };

  // One kind of value in a voxel and how many of them.
  struct DatumElement
  {
    DataType type;
    int num;
  };

  // 1 << (type & 3): 1, 2, 4 for the integer types, 4 for FLOAT, 8 for DOUBLE.
  static int dataSize(DataType type) { return 1 << (type & 3); }
  static bool isDataSigned(DataType type) { return (type & 4) != 0 && (type & 8) == 0; }
  static bool isDataFloat(DataType type) { return (type & 8) != 0; }
};
