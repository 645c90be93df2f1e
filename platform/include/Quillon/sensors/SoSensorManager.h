#pragma once
#include <Quillon/SbTime.h>
#include <cstdint>
#include <mutex>
#include <vector>

class SoDelayQueueSensor;
class SoTimerQueueSensor;

// The delay queue (by priority, then order of scheduling) and the timer queue (by time).
class SoSensorManager
{
public:
  void insertDelaySensor(SoDelayQueueSensor* sensor);
  void removeDelaySensor(SoDelayQueueSensor* sensor);
  void insertTimerSensor(SoTimerQueueSensor* sensor);
  void removeTimerSensor(SoTimerQueueSensor* sensor);

  // Runs the sensors queued before the call; those scheduled meanwhile wait for the next call.
  void processDelayQueue(SbBool isIdle);
  void processImmediateQueue() {}
  // Runs every timer sensor whose time has come.
  void processTimerQueue();
  SbBool isDelaySensorPending() const;
  // Time of the next timer sensor; false when there is none.
  SbBool isTimerSensorPending(SbTime& tm) const;

private:
  mutable std::recursive_mutex m_mutex;
  std::vector<SoDelayQueueSensor*> m_delay;
  std::vector<SoTimerQueueSensor*> m_timers;
  uint64_t m_counter = 0;
};
