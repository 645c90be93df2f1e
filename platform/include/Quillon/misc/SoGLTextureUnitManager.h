#pragma once
#include <Quillon/SbString.h>

#include <map>
#include <string>

class SoGLRenderAction;

// Texture units reserved by name during a render traversal: libraries ask for a unit by a
// name of their own and get the same unit for that name until it is freed. Units are taken
// from the top (highest free unit) or from the bottom.
class SoGLTextureUnitManager
{
public:
  enum AllocationMode
  {
    FIRST_TOP_ALLOCATION = 0,
    FIRST_BOTTOM_ALLOCATION = 1
  };

  // Reserved names of the libraries' units.
  static const char* const PAGETABLE_TEXTURE_UNIT_OFFSET;
  static const char* const ISOSURFACE_TEXTURE_UNIT_OFFSET;
  static const char* const MATPAL_TEXTURE_UNIT_OFFSET;
  static const char* const JITTER_TEXTURE_UNIT_OFFSET;
  static const char* const PREINT_TEXTURE_UNIT_OFFSET;
  static const char* const BBOX_CLIPPING_TEXTURE_UNIT_OFFSET;
  static const char* const RECTILINEAR_MAPPING_TEXTURE_UNIT_OFFSET;
  static const char* const VOLUMEMASKGROUP_TEST_UNIT_OFFSET;
  static const char* const VOLUMEMASKGROUP_STYLE_UNIT_OFFSET;
  static const char* const TRANSFER_FUNCTION;
  static const char* const DEPTH_PEELING_DEPTH_UNIT;
  static const char* const DEPTH_PEELING_COLOR_UNIT;
  static const char* const DEPTH_COLOR_PEELING_DEPTH_TEXTURE;

  explicit SoGLTextureUnitManager(int numUnits = 32);

  // The manager of a render action.
  static SoGLTextureUnitManager* getInstance(SoGLRenderAction* action);

  // Unit of the name, reserved when it has none yet; -1 when every unit is taken.
  int allocUnit(const SbString& name, AllocationMode mode = FIRST_TOP_ALLOCATION) { return getUnit(name, mode); }
  int getUnit(const SbString& name, AllocationMode mode = FIRST_TOP_ALLOCATION);
  // Unit of the name, reserving `requestedUnit` when the name has none yet (even if another
  // name holds it: fixed units are shared by agreement).
  int getUnit(const SbString& name, int requestedUnit);
  // Unit of the name without reserving; -1 when the name has none.
  int findUnit(const SbString& name) const;
  void freeUnit(const SbString& name);
  // Frees every unit whose name begins with the prefix.
  void freeUnits(const SbString& prefix);
  // Lowest unit reserved from the top, or the number of units when none.
  int getLowestTopUnit() const;
  int getNumUnits() const { return m_numUnits; }

private:
  bool isTaken(int unit) const;
  int m_numUnits;
  std::map<std::string, std::pair<int, bool>> m_units; // name -> (unit, from the top)
};
