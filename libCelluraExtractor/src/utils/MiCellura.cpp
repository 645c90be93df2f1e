#include <CelluraNexo/MiCellura.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolTables.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include <memory>
#include <new>
#include <optional>

int MiCellura::s_initRefCount = 0;

namespace
{
// The scheduler started by the first init: a handle on the task scheduler, so that finish can wait for
// its workers, and the control that holds the thread count.
struct Scheduler
{
  explicit Scheduler(int numThreads)
    : handle(tbb::attach{}),
      threadCount(std::in_place, tbb::global_control::max_allowed_parallelism, static_cast<size_t>(numThreads))
  {
  }

  ~Scheduler()
  {
    // Release the thread count, then wait for the workers. Another user of the task scheduler in the
    // process may still hold it; the wait is then skipped rather than failing the finish.
    threadCount.reset();
    tbb::finalize(handle, std::nothrow);
  }

  tbb::task_scheduler_handle handle;
  std::optional<tbb::global_control> threadCount;
};

std::unique_ptr<Scheduler> s_scheduler;

// 0 asks for the automatic count, a negative value for the default count plus that value; a count
// that would leave no thread at all is raised to one.
int schedulerThreadCount(int numThreads)
{
  const int defaultCount = tbb::info::default_concurrency();
  int count = numThreads;
  if (numThreads == 0)
    count = defaultCount;
  else if (numThreads < 0)
    count = defaultCount + numThreads;
  return count < 1 ? 1 : count;
}
} // namespace

void MiCellura::init(int numThreads)
{
  if (s_initRefCount == 0)
  {
    MxCellToolTables::buildAll();
    s_scheduler = std::make_unique<Scheduler>(schedulerThreadCount(numThreads));
  }
  ++s_initRefCount;
}

void MiCellura::finish()
{
  if (s_initRefCount == 0)
    return;
  if (--s_initRefCount == 0)
  {
    s_scheduler.reset();
    MxCellToolTables::releaseAll();
  }
}

bool MiCellura::isInitialized()
{
  return s_initRefCount > 0;
}

const char* MiCellura::getProductName()
{
  return "CelluraExtractor";
}

const char* MiCellura::getVersion()
{
  return "10.0";
}
