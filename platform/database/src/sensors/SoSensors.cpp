#include <Quillon/SoDB.h>
#include <Quillon/fields/SoField.h>
#include <Quillon/nodes/SoNode.h>
#include <Quillon/sensors/SoDataSensor.h>
#include <Quillon/sensors/SoSensorManager.h>
#include <Quillon/sensors/SoTimerQueueSensor.h>

#include <algorithm>
#include <cmath>

void SoSensor::trigger()
{
  if (m_func)
    m_func(m_data, this);
}

// Delay queue sensors.

SoDelayQueueSensor::SoDelayQueueSensor() : m_priority(getDefaultPriority()) {}

SoDelayQueueSensor::SoDelayQueueSensor(SoSensorCB* func, void* data)
    : SoSensor(func, data), m_priority(getDefaultPriority())
{
}

SoDelayQueueSensor::~SoDelayQueueSensor()
{
  unschedule();
}

void SoDelayQueueSensor::setPriority(uint32_t priority)
{
  if (priority == m_priority)
    return;
  const bool wasScheduled = m_scheduled;
  unschedule();
  m_priority = priority;
  if (wasScheduled)
    schedule();
}

void SoDelayQueueSensor::schedule()
{
  if (!m_scheduled)
    SoDB::getSensorManager()->insertDelaySensor(this);
}

void SoDelayQueueSensor::unschedule()
{
  if (m_scheduled)
    SoDB::getSensorManager()->removeDelaySensor(this);
}

void SoDelayQueueSensor::trigger()
{
  SoSensor::trigger();
}

// Data sensors.

void SoDataSensor::notify(SoNotList* list)
{
  m_triggerField = list->getLastField();
  const SoNotRec* first = list->getFirstRec();
  m_triggerNode = nullptr;
  if (first && first->getBase() && first->getBase()->isOfType(SoNode::getClassTypeId()))
    m_triggerNode = static_cast<SoNode*>(first->getBase());
  if (getPriority() == 0)
    trigger();
  else
    schedule();
}

void SoDataSensor::invokeDeleteCallback()
{
  if (m_deleteFunc)
    m_deleteFunc(m_deleteData, this);
}

SoFieldSensor::~SoFieldSensor()
{
  detach();
}

void SoFieldSensor::attach(SoField* field)
{
  detach();
  m_field = field;
  if (m_field)
    m_field->addAuditor(this, SoNotRec::SENSOR);
}

void SoFieldSensor::detach()
{
  if (m_field)
  {
    m_field->removeAuditor(this, SoNotRec::SENSOR);
    m_field = nullptr;
  }
  unschedule();
}

void SoFieldSensor::dyingReference()
{
  invokeDeleteCallback();
  detach();
}

SoNodeSensor::~SoNodeSensor()
{
  detach();
}

void SoNodeSensor::attach(SoNode* node)
{
  detach();
  m_node = node;
  if (m_node)
    m_node->addAuditor(this, SoNotRec::SENSOR);
}

void SoNodeSensor::detach()
{
  if (m_node)
  {
    m_node->removeAuditor(this, SoNotRec::SENSOR);
    m_node = nullptr;
  }
  unschedule();
}

void SoNodeSensor::dyingReference()
{
  invokeDeleteCallback();
  detach();
}

// Timer queue sensors.

SoTimerQueueSensor::~SoTimerQueueSensor()
{
  unschedule();
}

void SoTimerQueueSensor::setTriggerTime(const SbTime& time)
{
  const bool wasScheduled = m_scheduled;
  unschedule();
  m_triggerTime = time;
  if (wasScheduled)
    SoDB::getSensorManager()->insertTimerSensor(this);
}

void SoTimerQueueSensor::schedule()
{
  if (!m_scheduled)
    SoDB::getSensorManager()->insertTimerSensor(this);
}

void SoTimerQueueSensor::unschedule()
{
  if (m_scheduled)
    SoDB::getSensorManager()->removeTimerSensor(this);
}

void SoTimerQueueSensor::trigger()
{
  SoSensor::trigger();
}

void SoAlarmSensor::setTimeFromNow(const SbTime& relTime)
{
  m_time = SbTime::getTimeOfDay() + relTime;
}

void SoAlarmSensor::schedule()
{
  unschedule();
  setTriggerTime(m_time);
  SoTimerQueueSensor::schedule();
}

void SoTimerSensor::schedule()
{
  unschedule();
  if (!m_baseTimeSet)
    m_baseTime = SbTime::getTimeOfDay();
  setTriggerTime(m_baseTime + m_interval);
  SoTimerQueueSensor::schedule();
}

void SoTimerSensor::trigger()
{
  // Next time on the base-time grid after now, so that a late trigger does not pile up.
  const SbTime now = SbTime::getTimeOfDay();
  SbTime next = getTriggerTime() + m_interval;
  if (m_interval.getValue() > 0.0 && next < now)
  {
    const double missed = std::floor((now - next).getValue() / m_interval.getValue()) + 1.0;
    next += m_interval * missed;
  }
  setTriggerTime(next);
  SoTimerQueueSensor::schedule();
  SoTimerQueueSensor::trigger();
}

// Sensor manager.

void SoSensorManager::insertDelaySensor(SoDelayQueueSensor* sensor)
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  sensor->setCounter(m_counter++);
  sensor->setScheduled(true);
  // Stable: after every sensor of the same or a more urgent priority.
  auto it = std::upper_bound(m_delay.begin(), m_delay.end(), sensor,
                             [](const SoDelayQueueSensor* a, const SoDelayQueueSensor* b) {
                               return a->getPriority() < b->getPriority();
                             });
  m_delay.insert(it, sensor);
}

void SoSensorManager::removeDelaySensor(SoDelayQueueSensor* sensor)
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_delay.erase(std::remove(m_delay.begin(), m_delay.end(), sensor), m_delay.end());
  sensor->setScheduled(false);
}

void SoSensorManager::insertTimerSensor(SoTimerQueueSensor* sensor)
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  sensor->setScheduled(true);
  auto it = std::upper_bound(m_timers.begin(), m_timers.end(), sensor,
                             [](const SoTimerQueueSensor* a, const SoTimerQueueSensor* b) {
                               return a->getTriggerTime() < b->getTriggerTime();
                             });
  m_timers.insert(it, sensor);
}

void SoSensorManager::removeTimerSensor(SoTimerQueueSensor* sensor)
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), sensor), m_timers.end());
  sensor->setScheduled(false);
}

void SoSensorManager::processDelayQueue(SbBool isIdle)
{
  (void)isIdle;
  uint64_t limit;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    limit = m_counter;
  }
  while (true)
  {
    SoDelayQueueSensor* next = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      for (SoDelayQueueSensor* s : m_delay)
        if (s->getCounter() < limit)
        {
          next = s;
          break;
        }
      if (!next)
        return;
      m_delay.erase(std::find(m_delay.begin(), m_delay.end(), next));
      next->setScheduled(false);
    }
    // Unscheduled before the callback, which may schedule it again for the next pass.
    next->trigger();
  }
}

void SoSensorManager::processTimerQueue()
{
  const SbTime now = SbTime::getTimeOfDay();
  // One at a time: a callback may delete or unschedule sensors that are due too. A timer
  // sensor rescheduled for a time already past waits for the next call.
  std::vector<SoTimerQueueSensor*> triggered;
  while (true)
  {
    SoTimerQueueSensor* due = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      for (SoTimerQueueSensor* s : m_timers)
      {
        if (s->getTriggerTime() > now)
          break;
        if (std::find(triggered.begin(), triggered.end(), s) == triggered.end())
        {
          due = s;
          break;
        }
      }
      if (!due)
        return;
      m_timers.erase(std::find(m_timers.begin(), m_timers.end(), due));
      due->setScheduled(false);
    }
    triggered.push_back(due);
    due->trigger();
  }
}

SbBool SoSensorManager::isDelaySensorPending() const
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return !m_delay.empty();
}

SbBool SoSensorManager::isTimerSensorPending(SbTime& tm) const
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_timers.empty())
    return FALSE;
  tm = m_timers.front()->getTriggerTime();
  return TRUE;
}
