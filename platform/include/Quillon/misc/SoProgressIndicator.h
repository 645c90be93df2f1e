#pragma once
// Progress of a long task (a render of several passes, a load...): the task raises events at
// its start and end, at the start and end of each sub-task and at the end of each step.
#include <Quillon/SbEventArg.h>
#include <Quillon/SbEventHandler.h>
#include <Quillon/SbString.h>

class SoProgressIndicator
{
public:
  class TaskEventArg : public SbEventArg
  {
  public:
    TaskEventArg(SoProgressIndicator* source, const SbString& name, unsigned numSubTasks)
        : m_source(source), m_name(name), m_numSubTasks(numSubTasks)
    {
    }
    SoProgressIndicator* getSource() const { return m_source; }
    const SbString& getTaskName() const { return m_name; }
    unsigned getNumSubTasks() const { return m_numSubTasks; }

  private:
    SoProgressIndicator* m_source;
    SbString m_name;
    unsigned m_numSubTasks;
  };

  class SubTaskEventArg : public TaskEventArg
  {
  public:
    SubTaskEventArg(SoProgressIndicator* source, const SbString& task, unsigned numSubTasks, const SbString& name,
                    unsigned subTask, unsigned numSteps)
        : TaskEventArg(source, task, numSubTasks), m_subTaskName(name), m_subTask(subTask), m_numSteps(numSteps)
    {
    }
    const SbString& getSubTaskName() const { return m_subTaskName; }
    unsigned getSubTask() const { return m_subTask; }
    unsigned getNumSteps() const { return m_numSteps; }

  private:
    SbString m_subTaskName;
    unsigned m_subTask;
    unsigned m_numSteps;
  };

  class StepEventArg : public SubTaskEventArg
  {
  public:
    StepEventArg(const SubTaskEventArg& subTask, unsigned step) : SubTaskEventArg(subTask), m_step(step) {}
    unsigned getStep() const { return m_step; }

  private:
    unsigned m_step;
  };

  SbEventHandler<TaskEventArg&> onBeginTask;
  SbEventHandler<TaskEventArg&> onEndTask;
  SbEventHandler<SubTaskEventArg&> onBeginSubTask;
  SbEventHandler<SubTaskEventArg&> onEndSubTask;
  SbEventHandler<StepEventArg&> onEndStep;

  virtual ~SoProgressIndicator() = default;

  void beginTask(const SbString& name, unsigned numSubTasks)
  {
    m_task = name;
    m_numSubTasks = numSubTasks;
    m_subTask = 0;
    TaskEventArg arg(this, m_task, m_numSubTasks);
    onBeginTask(arg);
  }
  void endTask()
  {
    TaskEventArg arg(this, m_task, m_numSubTasks);
    onEndTask(arg);
  }
  void beginSubTask(const SbString& name, unsigned numSteps)
  {
    m_subTaskName = name;
    m_numSteps = numSteps;
    m_step = 0;
    SubTaskEventArg arg = subTaskArg();
    onBeginSubTask(arg);
  }
  void endSubTask()
  {
    SubTaskEventArg arg = subTaskArg();
    onEndSubTask(arg);
    ++m_subTask;
  }
  void endStep()
  {
    StepEventArg arg(subTaskArg(), m_step++);
    onEndStep(arg);
  }

private:
  SubTaskEventArg subTaskArg() { return {this, m_task, m_numSubTasks, m_subTaskName, m_subTask, m_numSteps}; }

  SbString m_task;
  unsigned m_numSubTasks = 0;
  unsigned m_subTask = 0;
  SbString m_subTaskName;
  unsigned m_numSteps = 0;
  unsigned m_step = 0;
};
