#pragma once
// Tile load balancing: render units that take longer get smaller tiles. Durations reported per
// render unit accumulate; on each timer tick, once every unit has reported, the row heights are
// evened out, and when the rows are balanced the tile widths within each row.
//
// Layout for N units (node numbers 1..N): the lower row holds 1..N/2 left to right; for odd N the
// unit N/2+1 is a central band; the upper row holds the rest. Steps on degenerate input (no
// reports, zero durations, a single unit) change nothing, and the column passes are bounded.

#include <Quillon/SbLinear.h>
#include <Quillon/SbVec2i32.h>

#include <cstdint>
#include <map>
#include <set>

class SbThreadMutex;
class SoBaseScreen;
class SoFlatScreen;
class SoSensor;
class SoTileComposerParams;
class SoTimerSensor;

class ScTileLoadBalancing
{
public:
  struct t_znruProperties
  {
    uint32_t duration = 0;
    float newXOrigin = 0;
    float newXSize = 0;
    float newYOrigin = 0;
    float newYSize = 0;
    SbVec2f startTileSize;
    SbVec2f startTileOrig;
    int averageDiff = 0;
    SoFlatScreen* node = nullptr;
  };
  typedef std::map<int, t_znruProperties*> t_znruList;

  // Parameters and unit count of the process object's active configuration.
  ScTileLoadBalancing();
  ScTileLoadBalancing(SoTileComposerParams* params, int numZnrus);
  ~ScTileLoadBalancing();
  ScTileLoadBalancing(const ScTileLoadBalancing&) = delete;
  ScTileLoadBalancing& operator=(const ScTileLoadBalancing&) = delete;

  // True schedules the timer; false unschedules it and restores every tile's first geometry.
  void enable(bool on);
  void setTimerInterval(unsigned int ms);
  // One duration report of the unit rendering `screen` (a flat screen with its nodeid).
  void setZnruDurationInfo(SoBaseScreen* screen, unsigned int duration);
  static void TileLoadBalancingSensorCB(void* data, SoSensor* sensor);
  // One balancing step (what the timer runs).
  void TileLoadBalancingSensor();

  // Most column passes of one step.
  static const int MAX_COLUMN_PASSES = 64;

private:
  void setZnruDurationInfoConf(SoFlatScreen* screen, unsigned int duration);
  void calculateRowsDuration();
  void resetCounter();
  bool equalizeRowsEven();
  bool equalizeRowsOdd();
  void equalizeCols(bool firstRow);
  void equalizeColsRec(t_znruList* row, int nodeid, uint32_t rowAverageDuration);
  SbVec2i32 getMinMaxDuration(t_znruList* row);
  void resetZnruSize();
  uint32_t percentOf(uint32_t value, uint32_t percent) const;
  t_znruProperties* centralEntry();

  SoTileComposerParams* m_TileComposerParam;
  int m_iNbznru;
  SoTimerSensor* m_tileLoadBalancingSensor;
  std::set<int> m_znruIdSet;
  float m_timerIntervalSec;
  unsigned int m_remoteLowerFrameReceived = 0;
  unsigned int m_remoteUpperFrameReceived = 0;
  unsigned int m_centralFrameReceived = 0;
  t_znruList m_lstUpperRow;
  t_znruList m_lstLowerRow;
  t_znruList m_lstCentralNode;
  uint32_t m_lowerRowDuration = 0;
  uint32_t m_upperRowDuration = 0;
  SbThreadMutex* m_mutexDataAccess;
};
