#pragma once
// The part of the data set implementation that readers use: whether a reader's tiled data may
// be served in another tile size, and the retiling reader that does it.

class SoVolumeReader;

namespace quillon::impl
{
class SoDataSetImpl
{
public:
  // TRUE when the reader's data is not converted, or when JZT_USE_CONVERTED_READERS_TILE_SIZE
  // is off and the reader's isRetilingSupported field is TRUE.
  static bool canUseAnyTileSize(SoVolumeReader* reader);
  // A retiling reader over 'srcReader' when its converted data may be retiled; else srcReader.
  static SoVolumeReader* createRetilingReader(SoVolumeReader* srcReader);
};
} // namespace quillon::impl
