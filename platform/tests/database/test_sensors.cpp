// Notification through sensors and the delay and timer queues.
#include "database_test_util.h"

#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/sensors/SoAlarmSensor.h>
#include <Quillon/sensors/SoFieldSensor.h>
#include <Quillon/sensors/SoNodeSensor.h>
#include <Quillon/sensors/SoOneShotSensor.h>
#include <Quillon/sensors/SoSensorManager.h>
#include <Quillon/sensors/SoSystemTimer.h>
#include <Quillon/sensors/SoTimerSensor.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Counter
{
  int count = 0;
  SoField* lastTriggerField = nullptr;
  static void cb(void* data, SoSensor* sensor)
  {
    auto* self = static_cast<Counter*>(data);
    ++self->count;
    if (auto* dataSensor = dynamic_cast<SoDataSensor*>(sensor))
      self->lastTriggerField = dataSensor->getTriggerField();
  }
};

void processQueue()
{
  SoDB::getSensorManager()->processDelayQueue(FALSE);
}

TEST(Notification, FieldChangeRunsFieldAndParentNodeSensorsOnceProcessed)
{
  SoRef<SoSeparator> root = new SoSeparator;
  SoRef<SoCube> cube = new SoCube;
  root->addChild(cube);
  Counter fieldCount, nodeCount;
  SoFieldSensor fieldSensor(&Counter::cb, &fieldCount);
  SoNodeSensor nodeSensor(&Counter::cb, &nodeCount);
  fieldSensor.attach(&cube->width);
  nodeSensor.attach(root);

  const uint64_t idBefore = root->getNodeId();
  cube->width = 5.f;
  cube->width = 6.f; // a second change before processing adds no second run
  EXPECT_EQ(fieldCount.count, 0);
  EXPECT_EQ(nodeCount.count, 0);
  EXPECT_TRUE(fieldSensor.isScheduled());
  EXPECT_NE(root->getNodeId(), idBefore);

  processQueue();
  EXPECT_EQ(fieldCount.count, 1);
  EXPECT_EQ(nodeCount.count, 1);
  EXPECT_EQ(nodeCount.lastTriggerField, &cube->width);
  EXPECT_FALSE(SoDB::getSensorManager()->isDelaySensorPending());

  // A change of another field of the node reaches the node sensor only.
  cube->height = 1.f;
  processQueue();
  EXPECT_EQ(fieldCount.count, 1);
  EXPECT_EQ(nodeCount.count, 2);
}

TEST(Notification, DisabledNotificationAndDetachedSensorsStayQuiet)
{
  SoRef<SoCube> cube = new SoCube;
  Counter count;
  SoNodeSensor sensor(&Counter::cb, &count);
  sensor.attach(cube);
  cube->enableNotify(FALSE);
  cube->width = 3.f;
  processQueue();
  EXPECT_EQ(count.count, 0);
  cube->enableNotify(TRUE);
  sensor.detach();
  cube->width = 4.f;
  processQueue();
  EXPECT_EQ(count.count, 0);
}

TEST(Notification, SensorOfADeletedNodeDetachesAndIsTold)
{
  Counter deleted;
  SoNodeSensor sensor;
  sensor.setDeleteCallback(&Counter::cb, &deleted);
  {
    SoRef<SoCube> cube = new SoCube;
    sensor.attach(cube);
    cube->width = 2.f; // scheduled, then the node dies
  }
  EXPECT_EQ(deleted.count, 1);
  EXPECT_EQ(sensor.getAttachedNode(), nullptr);
  EXPECT_FALSE(sensor.isScheduled());
  processQueue();
}

TEST(DelayQueue, OneShotScheduledTwiceRunsOnce)
{
  Counter count;
  SoOneShotSensor oneShot(&Counter::cb, &count);
  oneShot.schedule();
  oneShot.schedule();
  EXPECT_TRUE(oneShot.isScheduled());
  processQueue();
  EXPECT_EQ(count.count, 1);
  processQueue();
  EXPECT_EQ(count.count, 1);
}

TEST(DelayQueue, RunsByPriorityThenOrderAndDefersRescheduling)
{
  std::vector<int> order;
  struct Tagged
  {
    std::vector<int>* order;
    int tag;
    SoOneShotSensor* again = nullptr;
  };
  auto cb = [](void* data, SoSensor*) {
    auto* t = static_cast<Tagged*>(data);
    t->order->push_back(t->tag);
    if (t->again)
    {
      t->again->schedule(); // runs at the next processing, not in this one
      t->again = nullptr;
    }
  };
  SoOneShotSensor late, first, second;
  Tagged tLate{&order, 3, nullptr}, tFirst{&order, 1, &late}, tSecond{&order, 2, nullptr};
  late.setFunction(cb, &tLate);
  first.setFunction(cb, &tFirst);
  second.setFunction(cb, &tSecond);
  second.setPriority(50);
  first.setPriority(50);
  second.schedule();
  first.schedule();
  late.setPriority(10);
  processQueue();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  processQueue();
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST(DelayQueue, PriorityZeroDataSensorRunsImmediately)
{
  SoRef<SoCube> cube = new SoCube;
  Counter count;
  SoFieldSensor sensor(&Counter::cb, &count);
  sensor.setPriority(0);
  sensor.attach(&cube->depth);
  cube->depth = 9.f;
  EXPECT_EQ(count.count, 1);
  EXPECT_FALSE(sensor.isScheduled());
}

TEST(TimerQueue, AlarmRunsOnceWhenDueAndTimerRepeats)
{
  Counter alarmCount, timerCount;
  SoAlarmSensor alarm(&Counter::cb, &alarmCount);
  alarm.setTimeFromNow(SbTime(0.0));
  alarm.schedule();
  SoTimerSensor timer(&Counter::cb, &timerCount);
  timer.setInterval(SbTime(0.001));
  timer.schedule();

  SbTime next;
  ASSERT_TRUE(SoDB::getSensorManager()->isTimerSensorPending(next));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  SoDB::getSensorManager()->processTimerQueue();
  EXPECT_EQ(alarmCount.count, 1);
  EXPECT_EQ(timerCount.count, 1);
  EXPECT_FALSE(alarm.isScheduled());
  EXPECT_TRUE(timer.isScheduled());

  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  SoDB::getSensorManager()->processTimerQueue();
  EXPECT_EQ(alarmCount.count, 1);
  EXPECT_EQ(timerCount.count, 2);
  timer.unschedule();
  EXPECT_FALSE(SoDB::getSensorManager()->isTimerSensorPending(next));
}
} // namespace

namespace
{
// A system timer driven by hand, as an application's event loop would.
class ManualTimer : public SoSystemTimer
{
public:
  void start() override { pending = true; }
  void stop() override { pending = false; }
  void setDelay(int milliseconds) override { delay = milliseconds; }
  bool isPending() const override { return pending; }
  void setRepeat(bool flag) override { repeat = flag; }
  void setTask(SoSystemTimerTask* newTask) override { task = newTask; }
  void fire()
  {
    if (pending && task.ptr())
      task->run();
  }
  SoRef<SoSystemTimerTask> task;
  int delay = 0;
  bool pending = false;
  bool repeat = false;
};

TEST(SystemTimer, DrivesTheSensorQueuesFromTheApplicationLoop)
{
  SoRef<ManualTimer> timer = new ManualTimer;
  SoDB::setSystemTimer(timer, 20);
  EXPECT_TRUE(timer->pending);
  EXPECT_TRUE(timer->repeat);
  EXPECT_EQ(timer->delay, 20);
  Counter count;
  SoOneShotSensor sensor(&Counter::cb, &count);
  sensor.schedule();
  timer->fire();
  EXPECT_EQ(count.count, 1);
  SoDB::setSystemTimer(nullptr);
  EXPECT_FALSE(timer->pending);
  EXPECT_EQ(timer->task.ptr(), nullptr);
}
} // namespace
