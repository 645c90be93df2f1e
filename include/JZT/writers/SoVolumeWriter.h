#pragma once
// Abstract writer of volume data, set up through fields: extent, dimension, data type and word
// format. Writers take either whole tiles of the multi-resolution layout (isDataConverted) or
// sub-slices. Run-time type "VolumeWriter".

#include <JZT/SoJZTTileID.h>

#include <Quillon/SbBox2i32.h>
#include <Quillon/fields/SoFieldContainer.h>
#include <Quillon/fields/SoSFBox3f.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFVec3i32.h>
#include <Quillon/fields/SoSubFieldContainer.h>

class SoBufferObject;

class SoVolumeWriter : public SoFieldContainer
{
  SO_FIELDCONTAINER_ABSTRACT_HEADER(SoVolumeWriter);

public:
  enum DataType
  {
    UNSIGNED_BYTE = 0,
    UNSIGNED_SHORT = 1,
    UNSIGNED_INT32 = 2,
    SIGNED_BYTE = 4,
    SIGNED_SHORT = 5,
    SIGNED_INT32 = 6,
    FLOAT = 10
  };
  enum WordFormat
  {
    WF_BIG_ENDIAN = 0,
    WF_LITTLE_ENDIAN = 1
  };

  SoSFBox3f extent;
  SoSFVec3i32 dimension;
  SoSFEnum dataType;
  SoSFEnum wordFormat;

  static void initClass();
  static void exitClass();

  virtual SbBool initialize() { return TRUE; }
  virtual SbBool closeAllHandles() { return TRUE; }
  virtual SbBool restoreAllHandles() { return TRUE; }
  virtual SbBool isDataConverted() const = 0;
  virtual SbBool writeTile(const SoJZTTileID& tileId, SoBufferObject* buffer);
  virtual SbBool writeSubSlice(int slice, const SbBox2i32& subSlice, SoBufferObject* data);
  virtual SbBool finish() { return TRUE; }

protected:
  SoVolumeWriter();
  ~SoVolumeWriter() override = default;
};
