#pragma once
#include <Quillon/SoRefCounter.h>

// Work the database hands to a system timer: processing of the sensor queues.
class SoSystemTimerTask : public SoRefCounter
{
public:
  virtual void run() = 0;

protected:
  ~SoSystemTimerTask() override = default;
};

// Timer of the application's event loop, installed with SoDB::setSystemTimer(); the database
// gives it a task and a delay and starts it, the timer runs the task when due.
class SoSystemTimer : public SoRefCounter
{
public:
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void setDelay(int milliseconds) = 0;
  virtual bool isPending() const = 0;
  virtual void setRepeat(bool flag) = 0;
  virtual void setTask(SoSystemTimerTask* task) = 0;

protected:
  ~SoSystemTimer() override = default;
};
