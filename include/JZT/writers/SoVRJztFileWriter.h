#pragma once
// Writer of multi-resolution files: its fields are the converter's options; initialize() turns
// them into an option list and opens a programmatic writer, which receives every tile.
// Field changes while initialised are reported and take effect at the next initialize().
// Run-time type "VRJztFileWriter".

#include <JZT/converters/SoConverterParameters.h>
#include <JZT/converters/SoJZTWriter.h>
#include <JZT/writers/SoVolumeWriter.h>

#include <Quillon/fields/SoMFFloat.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFDouble.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFString.h>
#include <Quillon/fields/SoSFVec2d.h>

#include <memory>
#include <string>
#include <vector>

class SoVRJztFileWriter : public SoVolumeWriter
{
  SO_FIELDCONTAINER_HEADER(SoVRJztFileWriter);

public:
  enum CoordinateType
  {
    COORDINATES_UNIFORM = 0,
    COORDINATES_RECTILINEAR = 1
  };

  SoSFString headerFilename;
  SoSFString dataFilename;
  SoSFString originalFilename;
  SoSFVec3i32 tileDimension;
  SoSFBool doMultiResolution;
  SoSFInt32 lowResAlgorithm;
  SoSFBool saveAsBitSet;
  SoSFDouble bitSetThreashold;
  SoSFBool isRGBA;
  SoSFBool enableHistogram;
  SoSFBool enableTileMinMax;
  SoSFDouble undefinedValue;
  SoSFDouble defaultValue;
  SoSFString compressionName;
  SoSFInt32 compressionLevel;
  SoSFBool headerOnly;
  SoSFBool verbose;
  SoSFBool crcCheck;
  SoSFVec2d inputDataRange;
  SoSFEnum coordinateType;
  SoMFFloat coordinatesX;
  SoMFFloat coordinatesY;
  SoMFFloat coordinatesZ;
  SoSFBool forceAlwaysUpdateLowRes;

  static void initClass();
  static void exitClass();
  SoVRJztFileWriter();

  SbBool initialize() override;
  SbBool closeAllHandles() override;
  SbBool restoreAllHandles() override;
  SbBool isDataConverted() const override { return TRUE; }
  SbBool writeTile(const SoJZTTileID& tileId, SoBufferObject* buffer) override;
  SbBool finish() override;
  void notify(SoNotList* list) override;

  // The option list of the last initialize().
  const std::vector<std::string>& getWriterParameters() const { return m_writerParameters; }

protected:
  ~SoVRJztFileWriter() override = default;

private:
  void buildOptionList();

  bool m_isInitialized = false;
  // Declared before the writer, which uses them until it is destroyed.
  std::unique_ptr<SoConverterParameters> m_parameters;
  SoJZTWriter m_jztWriter;
  std::vector<std::string> m_writerParameters;
};
