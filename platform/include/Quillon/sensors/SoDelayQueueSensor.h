#pragma once
#include <Quillon/sensors/SoSensor.h>
#include <cstdint>

// Sensor run from the delay queue, in priority order (0 runs at once, without queueing).
class SoDelayQueueSensor : public SoSensor
{
public:
  SoDelayQueueSensor();
  SoDelayQueueSensor(SoSensorCB* func, void* data);
  ~SoDelayQueueSensor() override;

  void setPriority(uint32_t priority);
  uint32_t getPriority() const { return m_priority; }
  static uint32_t getDefaultPriority() { return 100; }

  void schedule() override;
  void unschedule() override;
  SbBool isScheduled() const override { return m_scheduled; }
  void trigger() override;

  // Queue bookkeeping used by the sensor manager.
  void setScheduled(bool flag) { m_scheduled = flag; }
  uint64_t getCounter() const { return m_counter; }
  void setCounter(uint64_t counter) { m_counter = counter; }

private:
  uint32_t m_priority;
  bool m_scheduled = false;
  uint64_t m_counter = 0;
};

// Runs once per scheduling at the next processing of the delay queue.
class SoOneShotSensor : public SoDelayQueueSensor
{
public:
  SoOneShotSensor() = default;
  SoOneShotSensor(SoSensorCB* func, void* data) : SoDelayQueueSensor(func, data) {}
};

// Runs when the application is idle (the delay queue processed as idle).
class SoIdleSensor : public SoDelayQueueSensor
{
public:
  SoIdleSensor() = default;
  SoIdleSensor(SoSensorCB* func, void* data) : SoDelayQueueSensor(func, data) {}
};
