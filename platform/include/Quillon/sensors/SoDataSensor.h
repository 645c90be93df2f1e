#pragma once
#include <Quillon/misc/SoNotification.h>
#include <Quillon/sensors/SoDelayQueueSensor.h>

class SoBase;
class SoField;
class SoNode;
class SoPath;

// Sensor triggered by changes of a field or node it is attached to.
class SoDataSensor : public SoDelayQueueSensor
{
public:
  SoDataSensor() = default;
  SoDataSensor(SoSensorCB* func, void* data) : SoDelayQueueSensor(func, data) {}
  ~SoDataSensor() override = default;

  // Called when the watched object is about to be destroyed (before the sensor detaches).
  void setDeleteCallback(SoSensorCB* func, void* data = nullptr)
  {
    m_deleteFunc = func;
    m_deleteData = data;
  }
  SoField* getTriggerField() const { return m_triggerField; }
  SoNode* getTriggerNode() const { return m_triggerNode; }
  void setTriggerPathFlag(SbBool flag) { m_triggerPathFlag = flag != 0; }
  SbBool getTriggerPathFlag() const { return m_triggerPathFlag; }

  // Called through the auditor lists.
  virtual void notify(SoNotList* list);
  virtual void dyingReference() = 0;

protected:
  void invokeDeleteCallback();

private:
  SoSensorCB* m_deleteFunc = nullptr;
  void* m_deleteData = nullptr;
  SoField* m_triggerField = nullptr;
  SoNode* m_triggerNode = nullptr;
  bool m_triggerPathFlag = false;
};

// Watches one field.
class SoFieldSensor : public SoDataSensor
{
public:
  SoFieldSensor() = default;
  SoFieldSensor(SoSensorCB* func, void* data) : SoDataSensor(func, data) {}
  ~SoFieldSensor() override;
  void attach(SoField* field);
  void detach();
  SoField* getAttachedField() const { return m_field; }
  void dyingReference() override;

private:
  SoField* m_field = nullptr;
};

// Watches a node and everything below it.
class SoNodeSensor : public SoDataSensor
{
public:
  SoNodeSensor() = default;
  SoNodeSensor(SoSensorCB* func, void* data) : SoDataSensor(func, data) {}
  ~SoNodeSensor() override;
  void attach(SoNode* node);
  void detach();
  SoNode* getAttachedNode() const { return m_node; }
  void dyingReference() override;

private:
  SoNode* m_node = nullptr;
};
