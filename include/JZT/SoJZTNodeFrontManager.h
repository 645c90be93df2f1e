#pragma once
// Interface of the front of the weighted tile octree (the tiles to show, their textures, the
// regions and slices that need them), plus the bookkeeping every implementation shares:
// a throttled redraw request (at most JZT_REDRAW_RATE per second), the geometry-changed flag
// that triggers the next valuation, the interaction state with its stopped-interaction alarm,
// and the notifier through which asynchronous tile buffers report new data.
//
// scheduleRedraw(), geomChangeNotify() and the notifier's refetchNotify() may be called from
// any thread: each only sets a flag under its own mutex. The timer and alarm run on the thread
// that processes the core's sensors.

#include <JZT/SoBufferAsyncNotifierInterface.h>
#include <JZT/SoJZTLargeDataManagement.h>
#include <JZT/SoJZTTileID.h>

#include <Quillon/SbBox3i32.h>
#include <Quillon/SbThreadMutex.h>
#include <Quillon/SbTime.h>
#include <Quillon/SbVec3i32.h>
#include <Quillon/sensors/SoAlarmSensor.h>

#include <memory>
#include <vector>

class SbPlane;
class SoJZTNodeFrontManager;
class SoJztShape;
class SoSensor;
class SoShape;
class SoTimerSensor;

// The notifier handed to asynchronous tile buffers; reports to its node front manager.
class SoJZTAsyncBufferNotifier : public SoBufferAsyncNotifierInterface
{
public:
  SoJZTAsyncBufferNotifier() = default;
  void setManager(SoJZTNodeFrontManager* manager);
  // Under the notifier mutex: the manager's resourceChangeNotify() and true; false without manager.
  bool refetchNotify() override;

protected:
  ~SoJZTAsyncBufferNotifier() override;

private:
  SoJZTNodeFrontManager* m_nodeFrontManager = nullptr; // not owned
};

class SoJZTNodeFrontManager : public SoJZTLargeDataManagement
{
public:
  using TileIdVector = SoJZT::TileIdVector;

  SoJZTNodeFrontManager();
  ~SoJZTNodeFrontManager() override;
  SoJZTNodeFrontManager(const SoJZTNodeFrontManager&) = delete;
  SoJZTNodeFrontManager& operator=(const SoJZTNodeFrontManager&) = delete;

  virtual int getFileID(SoJZTTileID tile) = 0;
  virtual SbBox3i32 getTilePos(SoJZTTileID tile) = 0;
  virtual int getMinResolution() = 0;
  virtual SoJZTTileID getTileID(const SbVec3i32& voxel, int resolution) = 0;
  virtual SoJZTTileID getTexTileID(SoJZTTileID tile) = 0;
  virtual SoJZTTileID getShape2dTexTileID(SoJztShape* shape, const SoJZTTileID& tile);
  virtual SoJZTTileID getDataTileID(SoJZTTileID tile) = 0;
  virtual void getTexFront(TileIdVector& toLoad, TileIdVector& toUnload) = 0;
  virtual void getNextTexFront(TileIdVector& toLoad, TileIdVector& toUnload) = 0;
  virtual void tryGetNextTexFrontInFine(TileIdVector& toLoad, TileIdVector& toUnload) = 0;
  virtual void tryGetNextSliceTexFrontInFine(int sliceID, TileIdVector& toLoad, TileIdVector& toUnload) = 0;
  virtual void tryGetNextSliceTexFrontInFine(SoJztShape* shape, TileIdVector& toLoad, TileIdVector& toUnload) = 0;
  virtual void getNextShape2dTexFront(SoJztShape* shape, TileIdVector& toLoad, TileIdVector& toUnload);
  virtual void reset2dTexFronts(SoJztShape* shape) = 0;
  virtual void getOrderedTexFront(const SbVec3i32& viewPoint, TileIdVector& list) = 0;
  virtual void getOrderedTilesForGeometry(const SbVec3i32& viewPoint, TileIdVector& list) = 0;
  virtual void getOrderedShape2dTexFront(SoJztShape* shape, const SbVec3i32& viewPoint, TileIdVector& list);
  virtual void getOrderedDataFront(const SbVec3i32& viewPoint, TileIdVector& list) = 0;
  virtual void getTiles(const SbBox3i32& region, TileIdVector& list) = 0;
  virtual bool getTiles(const SbBox3i32& region, int resolution, TileIdVector& list) = 0;
  virtual bool registerSlice(int& sliceID, SoShape* shape) = 0;
  virtual void unRegisterSlice(int sliceID) = 0;
  virtual void setSlicePlane(int sliceID, const SbPlane& plane) = 0;
  virtual bool getNextSliceTexFront(int sliceID, TileIdVector& toLoad, TileIdVector& toUnload) = 0;
  virtual void setNbTileIntersected(int sliceID, unsigned count) = 0;
  // Sets the geometry-changed flag; with a non-zero 'redraw' also schedules a redraw.
  virtual void geomChangeNotify(int redraw);
  virtual void resourceChangeNotify() { scheduleRedraw(); }
  virtual bool isTextureFrontEmpty() { return true; }
  virtual bool isSliceTexFrontEmpty(int) { return true; }
  virtual void startTraversalNotify() {}
  virtual float getWeight(SoJZTTileID) { return 0.f; }
  virtual int64_t getMaxTileIDAtResolution(int resolution) = 0;
  virtual int getTileLevel(SoJZTTileID tile) = 0;
  virtual void shouldInit() {}
  virtual void init(int) {}
  virtual int getNumFileIDsAtResolution(int) { return 0; }
  virtual void tryUpdateNode(int&, int64_t, int, int) {}
  virtual size_t getApproximateMaxNum2DTilesAtRes(int) { return 0; }
  virtual int getMaxLevel() const = 0;
  // Sum over the regions of the tiles getTiles(region, resolution, list) returns.
  virtual size_t getNumTiles(const std::vector<SbBox3i32>& regions, int resolution);

  // Reads JZT_REDRAW_RATE (default 30, at least 1).
  static void initClass();
  static void exitClass() {}
  static float getRedrawRate() { return s_jztRedrawRate; }

  int64_t getNumTileIDs() const { return m_numTileIDs; }
  int getNumFileIDs() const { return m_numFileIDs; }
  void setMultiData(bool flag) { m_isDoingMultiData = flag; }
  bool isDoingMultiData() const { return m_isDoingMultiData; }
  void setFixedResolution(bool flag) { m_fixedResolution = flag; }
  void setUpdatingTopology(bool flag) { m_updatingTopology = flag; }
  bool isUpdatingTopology() const { return m_updatingTopology; }
  bool isMoving() const { return m_moving != 0; }
  // The end of an interaction (non-zero to zero) raises the geometry flag with a redraw.
  void movingChangeNotify(int moving);
  // (Re)arms the alarm that ends the interaction 'delay' from now.
  void scheduleStoppedInteraction(const SbTime& delay);
  SoBufferAsyncNotifierInterface* getAsyncBufferNotifier() const { return m_asyncBufferNotifier; }
  void scheduleRedraw();

  static void redrawSensorCB(void* data, SoSensor* sensor);
  static void stoppedInteractionCB(void* data, SoSensor* sensor);

  // State read by the valuation and the tests.
  bool isGeomChangeNotified();
  // Reads and clears the geometry-changed flag.
  bool consumeGeomChangeNotify();
  bool isRedrawScheduled();
  const SoTimerSensor* getRedrawSensor() const { return m_scheduleRedrawSensor.get(); }

protected:
  bool m_fixedResolution = false;
  bool m_isDoingMultiData = false;
  std::unique_ptr<SoTimerSensor> m_scheduleRedrawSensor;
  bool m_scheduleRedrawIndicator = false;
  SbThreadMutex m_redrawSensorMutex;
  int m_geomChangeNotify = 1;
  SbThreadMutex m_geomChangeNotifyMutex;
  int m_moving = 0;
  int64_t m_numTileIDs = 0;
  int m_numFileIDs = 0;
  bool m_updatingTopology = false;
  SoAlarmSensor m_userInteractionAlarm;
  SoJZTAsyncBufferNotifier* m_asyncBufferNotifier = nullptr; // one reference held

  static float s_jztRedrawRate;
};
