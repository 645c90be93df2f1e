#pragma once
#include <Quillon/SbBase.h>

class SoSensor;
typedef void SoSensorCB(void* data, SoSensor* sensor);

// Something that calls back when triggered by the sensor manager.
class SoSensor
{
public:
  SoSensor() = default;
  SoSensor(SoSensorCB* func, void* data) : m_func(func), m_data(data) {}
  virtual ~SoSensor() = default;
  SoSensor(const SoSensor&) = delete;
  SoSensor& operator=(const SoSensor&) = delete;

  void setFunction(SoSensorCB* func) { m_func = func; }
  void setFunction(SoSensorCB* func, void* data)
  {
    m_func = func;
    m_data = data;
  }
  SoSensorCB* getFunction() const { return m_func; }
  void setData(void* data) { m_data = data; }
  void* getData() const { return m_data; }

  virtual void schedule() = 0;
  virtual void unschedule() = 0;
  virtual SbBool isScheduled() const = 0;
  // Runs the callback (the sensor manager calls it).
  virtual void trigger();

private:
  SoSensorCB* m_func = nullptr;
  void* m_data = nullptr;
};
