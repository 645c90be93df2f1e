#pragma once
// Resource parameters of a data set: for now the tile cache policy that the multi-resolution
// readers follow. The parameters node joins with the tile loading.

class SoJZTResourceParameters
{
public:
  // ALL: tiles decoded when read. NONE: tiles kept in their stored form (compressed, packed
  // bits) until mapped. LOWRES_ONLY: full-resolution tiles as NONE, coarser ones as ALL.
  enum TileCachePolicy
  {
    NONE = 0,
    LOWRES_ONLY = 1,
    ALL = 2
  };
};
