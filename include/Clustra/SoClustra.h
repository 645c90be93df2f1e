#pragma once
// Public entry of the cluster module: initialisation and the questions every module asks
// before it serialises anything (does a cluster or a recording run, is this a render unit).
// All answers come from the process-wide cluster object; without one they are neutral
// (false, 0, null, NONE; true for isLocalRedraw).

#include <Quillon/SbString.h>

#include <cstdint>

class SoClustra
{
public:
  enum CompositingType
  {
    NONE = 0,
    TILE = 1,
    DEPTH = 2
  };

  static void init();
  static void finish();
  static bool isInitialized();

  static SbString getProductName();
  static const char* getVersion();
  static const char* getCompactVersion();
  // The build's time of day, "hh:mm:ss".
  static const char* getCompilationDate();

  static void connect();
  static void disconnect();
  static bool isConnected();
  static bool isRunningCluster();
  static bool isRunningMultipipe();
  static bool isRunningKVX();
  // True in a render unit (the cluster object's rank is above 0).
  static bool isZnru();
  static CompositingType isComposing();
  static bool isLocalRedraw();
  static int getNumRenderUnits();
  static bool isUsingVnc();
  // QLN_REMOTE_ENABLE, read at the first call and kept for the life of the process.
  static bool isRemoteEnabled();

private:
  SoClustra() = delete;
  static int32_t s_initRefCount;
};
