#include <JZT/SoJZTNodeFrontManager.h>

#include <JZT/SoJZTMediator.h>

#include <Clustra/SoClustra.h>

#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/sensors/SoTimerSensor.h>

float SoJZTNodeFrontManager::s_jztRedrawRate = 30.f;

SoJZTAsyncBufferNotifier::~SoJZTAsyncBufferNotifier()
{
  m_nodeFrontManager = nullptr;
}

void SoJZTAsyncBufferNotifier::setManager(SoJZTNodeFrontManager* manager)
{
  SbThreadAutoLock lock(&m_asynchNotifierMtx);
  m_nodeFrontManager = manager;
}

bool SoJZTAsyncBufferNotifier::refetchNotify()
{
  SbThreadAutoLock lock(&m_asynchNotifierMtx);
  if (!m_nodeFrontManager)
    return false;
  m_nodeFrontManager->resourceChangeNotify();
  return true;
}

void SoJZTNodeFrontManager::initClass()
{
  const float rate = SoPreferences::getFloat("JZT_REDRAW_RATE", 30.f);
  s_jztRedrawRate = rate <= 1.f ? 1.f : rate;
}

SoJZTNodeFrontManager::SoJZTNodeFrontManager()
{
  m_scheduleRedrawSensor = std::make_unique<SoTimerSensor>(&SoJZTNodeFrontManager::redrawSensorCB, this);
  m_scheduleRedrawSensor->setBaseTime(SbTime(0.0));
  m_scheduleRedrawSensor->setInterval(SbTime(static_cast<double>(1.f / s_jztRedrawRate)));
  m_scheduleRedrawSensor->schedule();
  m_userInteractionAlarm.setFunction(&SoJZTNodeFrontManager::stoppedInteractionCB, this);
  m_asyncBufferNotifier = new SoJZTAsyncBufferNotifier;
  m_asyncBufferNotifier->ref();
  m_asyncBufferNotifier->setManager(this);
}

SoJZTNodeFrontManager::~SoJZTNodeFrontManager()
{
  // A buffer still holding the notifier gets false from refetchNotify() from now on.
  m_asyncBufferNotifier->setManager(nullptr);
  m_asyncBufferNotifier->unref();
  m_asyncBufferNotifier = nullptr;
  m_userInteractionAlarm.unschedule();
  m_scheduleRedrawSensor->unschedule();
  m_scheduleRedrawSensor.reset();
}

SoJZTTileID SoJZTNodeFrontManager::getShape2dTexTileID(SoJztShape*, const SoJZTTileID& tile)
{
  return getTexTileID(tile);
}

void SoJZTNodeFrontManager::getNextShape2dTexFront(SoJztShape*, TileIdVector& toLoad, TileIdVector& toUnload)
{
  getNextTexFront(toLoad, toUnload);
}

void SoJZTNodeFrontManager::getOrderedShape2dTexFront(SoJztShape*, const SbVec3i32& viewPoint, TileIdVector& list)
{
  getOrderedDataFront(viewPoint, list);
}

size_t SoJZTNodeFrontManager::getNumTiles(const std::vector<SbBox3i32>& regions, int resolution)
{
  size_t count = 0;
  for (const SbBox3i32& region : regions)
  {
    TileIdVector tiles;
    getTiles(region, resolution, tiles);
    count += tiles.size();
  }
  return count;
}

void SoJZTNodeFrontManager::scheduleRedraw()
{
  SbThreadAutoLock lock(&m_redrawSensorMutex);
  m_scheduleRedrawIndicator = true;
}

void SoJZTNodeFrontManager::redrawSensorCB(void* data, SoSensor*)
{
  // The application side of a running cluster gets its redraws from the render units.
  if (SoClustra::isRunningCluster() && !SoClustra::isZnru())
    return;
  auto* self = static_cast<SoJZTNodeFrontManager*>(data);
  SbThreadAutoLock lock(&self->m_redrawSensorMutex);
  if (!self->m_scheduleRedrawIndicator)
    return;
  if (SoJZTMediator* mediator = self->getMediator())
    mediator->renderNotify();
  self->m_scheduleRedrawIndicator = false;
}

void SoJZTNodeFrontManager::geomChangeNotify(int redraw)
{
  {
    SbThreadAutoLock lock(&m_geomChangeNotifyMutex);
    m_geomChangeNotify = 1;
  }
  if (redraw)
    scheduleRedraw();
}

bool SoJZTNodeFrontManager::isGeomChangeNotified()
{
  SbThreadAutoLock lock(&m_geomChangeNotifyMutex);
  return m_geomChangeNotify != 0;
}

bool SoJZTNodeFrontManager::consumeGeomChangeNotify()
{
  SbThreadAutoLock lock(&m_geomChangeNotifyMutex);
  const bool notified = m_geomChangeNotify != 0;
  m_geomChangeNotify = 0;
  return notified;
}

bool SoJZTNodeFrontManager::isRedrawScheduled()
{
  SbThreadAutoLock lock(&m_redrawSensorMutex);
  return m_scheduleRedrawIndicator;
}

void SoJZTNodeFrontManager::movingChangeNotify(int moving)
{
  if (moving == 0 && m_moving != 0)
    geomChangeNotify(1);
  m_moving = moving;
}

void SoJZTNodeFrontManager::scheduleStoppedInteraction(const SbTime& delay)
{
  m_userInteractionAlarm.unschedule();
  m_userInteractionAlarm.setTimeFromNow(delay);
  m_userInteractionAlarm.schedule();
}

void SoJZTNodeFrontManager::stoppedInteractionCB(void* data, SoSensor*)
{
  static_cast<SoJZTNodeFrontManager*>(data)->movingChangeNotify(0);
}
