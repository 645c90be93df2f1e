#pragma once
#include <Quillon/SbTime.h>
#include <Quillon/sensors/SoSensor.h>

// Sensor run from the timer queue at a given time.
class SoTimerQueueSensor : public SoSensor
{
public:
  SoTimerQueueSensor() = default;
  SoTimerQueueSensor(SoSensorCB* func, void* data) : SoSensor(func, data) {}
  ~SoTimerQueueSensor() override;

  const SbTime& getTriggerTime() const { return m_triggerTime; }
  void schedule() override;
  void unschedule() override;
  SbBool isScheduled() const override { return m_scheduled; }
  void trigger() override;

  void setScheduled(bool flag) { m_scheduled = flag; }

protected:
  void setTriggerTime(const SbTime& time);

private:
  SbTime m_triggerTime;
  bool m_scheduled = false;
};

// Runs once at a set time.
class SoAlarmSensor : public SoTimerQueueSensor
{
public:
  SoAlarmSensor() = default;
  SoAlarmSensor(SoSensorCB* func, void* data) : SoTimerQueueSensor(func, data) {}
  void setTime(const SbTime& absTime) { m_time = absTime; }
  void setTimeFromNow(const SbTime& relTime);
  const SbTime& getTime() const { return m_time; }
  void schedule() override;

private:
  SbTime m_time;
};

// Runs repeatedly every interval, from a base time (default: when scheduled).
class SoTimerSensor : public SoTimerQueueSensor
{
public:
  SoTimerSensor() = default;
  SoTimerSensor(SoSensorCB* func, void* data) : SoTimerQueueSensor(func, data) {}
  void setBaseTime(const SbTime& base)
  {
    m_baseTime = base;
    m_baseTimeSet = true;
  }
  const SbTime& getBaseTime() const { return m_baseTime; }
  void setInterval(const SbTime& interval) { m_interval = interval; }
  const SbTime& getInterval() const { return m_interval; }
  void schedule() override;
  void trigger() override;

private:
  SbTime m_baseTime;
  SbTime m_interval{1.0 / 30.0};
  bool m_baseTimeSet = false;
};
