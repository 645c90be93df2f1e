// Redraw throttling, geometry and interaction flags, and the asynchronous buffer notifier of the
// node front manager base.
#include <JZT/SoJZTMediator.h>
#include <JZT/SoJZTNodeFrontManager.h>

#include "JztTestUtils.h"

#include <ClustraTestProcess.h>

#include <Quillon/SoDB.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/sensors/SoTimerSensor.h>

#include <atomic>
#include <thread>

namespace
{
class CountingMediator : public SoJZTMediator
{
public:
  void renderNotify() const override { ++renders; }
  mutable std::atomic<int> renders{0};
};

// The base's own behaviour; the front queries answer neutrally.
class TestFront : public SoJZTNodeFrontManager
{
public:
  int getFileID(SoJZTTileID) override { return -1; }
  SbBox3i32 getTilePos(SoJZTTileID) override { return SbBox3i32(); }
  int getMinResolution() override { return 0; }
  SoJZTTileID getTileID(const SbVec3i32&, int) override { return SoJZTTileID(-1); }
  SoJZTTileID getTexTileID(SoJZTTileID tile) override { return SoJZTTileID(tile.getID() + 100); }
  SoJZTTileID getDataTileID(SoJZTTileID tile) override { return tile; }
  void getTexFront(TileIdVector&, TileIdVector&) override {}
  void getNextTexFront(TileIdVector& toLoad, TileIdVector&) override { toLoad.push_back(SoJZTTileID(7)); }
  void tryGetNextTexFrontInFine(TileIdVector&, TileIdVector&) override {}
  void tryGetNextSliceTexFrontInFine(int, TileIdVector&, TileIdVector&) override {}
  void tryGetNextSliceTexFrontInFine(SoJztShape*, TileIdVector&, TileIdVector&) override {}
  void reset2dTexFronts(SoJztShape*) override {}
  void getOrderedTexFront(const SbVec3i32&, TileIdVector&) override {}
  void getOrderedTilesForGeometry(const SbVec3i32&, TileIdVector&) override {}
  void getOrderedDataFront(const SbVec3i32&, TileIdVector& list) override { list.push_back(SoJZTTileID(3)); }
  void getTiles(const SbBox3i32&, TileIdVector&) override {}
  bool getTiles(const SbBox3i32& region, int, TileIdVector& list) override
  {
    // One tile per voxel along X of the region.
    for (int x = region.getMin()[0]; x <= region.getMax()[0]; ++x)
      list.push_back(SoJZTTileID(x));
    return true;
  }
  bool registerSlice(int&, SoShape*) override { return false; }
  void unRegisterSlice(int) override {}
  void setSlicePlane(int, const SbPlane&) override {}
  bool getNextSliceTexFront(int, TileIdVector&, TileIdVector&) override { return false; }
  void setNbTileIntersected(int, unsigned) override {}
  int64_t getMaxTileIDAtResolution(int) override { return 0; }
  int getTileLevel(SoJZTTileID) override { return 0; }
  int getMaxLevel() const override { return 0; }
};

class NodeFrontManager : public qln::jzt::test::JztModuleTest
{
protected:
  void SetUp() override { front.setMediator(&mediator); }
  void tick() { SoJZTNodeFrontManager::redrawSensorCB(&front, nullptr); }

  CountingMediator mediator;
  TestFront front;
};

TEST_F(NodeFrontManager, RedrawRequestsAreThrottledToOnePerTick)
{
  tick();
  EXPECT_EQ(mediator.renders, 0); // nothing requested
  front.scheduleRedraw();
  front.scheduleRedraw();
  tick();
  EXPECT_EQ(mediator.renders, 1);
  tick();
  EXPECT_EQ(mediator.renders, 1);

  // Requests from many threads still make one redraw per tick.
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([this] {
      for (int i = 0; i < 100; ++i)
        front.geomChangeNotify(1);
    });
  for (std::thread& thread : threads)
    thread.join();
  tick();
  EXPECT_EQ(mediator.renders, 2);
}

TEST_F(NodeFrontManager, ApplicationSideOfARunningClusterRequestsNoRedraw)
{
  {
    ClustraTestProcess application(0);
    application.setConnected(true);
    front.scheduleRedraw();
    tick();
    EXPECT_EQ(mediator.renders, 0);
    EXPECT_TRUE(front.isRedrawScheduled());
  }
  {
    ClustraTestProcess renderUnit(2);
    renderUnit.setConnected(true);
    tick();
    EXPECT_EQ(mediator.renders, 1);
    EXPECT_FALSE(front.isRedrawScheduled());
  }
}

TEST_F(NodeFrontManager, GeometryAndInteractionFlags)
{
  EXPECT_TRUE(front.consumeGeomChangeNotify()); // the first valuation runs
  EXPECT_FALSE(front.isGeomChangeNotified());

  front.movingChangeNotify(0); // not moving: nothing changes
  EXPECT_FALSE(front.isGeomChangeNotified());
  EXPECT_FALSE(front.isRedrawScheduled());

  front.movingChangeNotify(1);
  EXPECT_TRUE(front.isMoving());
  EXPECT_FALSE(front.isGeomChangeNotified());
  front.movingChangeNotify(0); // the interaction ended: refine once
  EXPECT_FALSE(front.isMoving());
  EXPECT_TRUE(front.isGeomChangeNotified());
  EXPECT_TRUE(front.isRedrawScheduled());

  front.consumeGeomChangeNotify();
  front.geomChangeNotify(0);
  EXPECT_TRUE(front.isGeomChangeNotified());
}

TEST_F(NodeFrontManager, StoppedInteractionAlarmEndsTheInteraction)
{
  front.movingChangeNotify(1);
  front.consumeGeomChangeNotify();
  front.scheduleStoppedInteraction(SbTime(0.01));
  front.scheduleStoppedInteraction(SbTime(0.02)); // postponed, not doubled
  const SbTime deadline = SbTime::getTimeOfDay() + SbTime(5.0);
  while (front.isMoving() && SbTime::getTimeOfDay() < deadline)
  {
    SoDB::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(front.isMoving());
  EXPECT_TRUE(front.isGeomChangeNotified());
}

TEST_F(NodeFrontManager, NotifierReportsUntilTheManagerIsGone)
{
  SoBufferAsyncNotifierInterface* notifier = nullptr;
  {
    TestFront shortLived;
    notifier = shortLived.getAsyncBufferNotifier();
    notifier->ref(); // a buffer keeps it
    EXPECT_TRUE(notifier->refetchNotify());
    EXPECT_TRUE(shortLived.isRedrawScheduled()); // resourceChangeNotify schedules a redraw
  }
  EXPECT_FALSE(notifier->refetchNotify());
  notifier->unref();
}

TEST_F(NodeFrontManager, BaseOperationsForwardToTheFront)
{
  SoJZT::TileIdVector toLoad, toUnload, ordered;
  EXPECT_EQ(front.getShape2dTexTileID(nullptr, SoJZTTileID(5)).getID(), 105);
  front.getNextShape2dTexFront(nullptr, toLoad, toUnload);
  ASSERT_EQ(toLoad.size(), 1u);
  front.getOrderedShape2dTexFront(nullptr, SbVec3i32(0, 0, 0), ordered);
  ASSERT_EQ(ordered.size(), 1u);
  EXPECT_EQ(front.getNumTiles({}, 0), 0u);
  EXPECT_EQ(front.getNumTiles({SbBox3i32(SbVec3i32(0, 0, 0), SbVec3i32(2, 0, 0)),
                               SbBox3i32(SbVec3i32(5, 0, 0), SbVec3i32(5, 0, 0))},
                              0),
            4u);
  EXPECT_TRUE(front.isTextureFrontEmpty());
  EXPECT_EQ(front.getWeight(SoJZTTileID(1)), 0.f);
}

TEST(NodeFrontManagerRate, RedrawRateFromThePreferenceIsAtLeastOne)
{
  SoPreferences::setFloat("JZT_REDRAW_RATE", 0.5f);
  SoJZTNodeFrontManager::initClass();
  EXPECT_EQ(SoJZTNodeFrontManager::getRedrawRate(), 1.f);
  {
    SoJZTLargeDataManagement::init();
    TestFront front;
    EXPECT_DOUBLE_EQ(front.getRedrawSensor()->getInterval().getValue(), 1.0);
    SoJZTLargeDataManagement::finish();
  }
  SoPreferences::setValue("JZT_REDRAW_RATE", nullptr);
  SoJZTNodeFrontManager::initClass();
  EXPECT_EQ(SoJZTNodeFrontManager::getRedrawRate(), 30.f);
}
} // namespace
