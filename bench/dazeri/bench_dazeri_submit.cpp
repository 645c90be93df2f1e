// Round trip of a waiting submission through a context's render thread (null renderer, empty
// frame), against the bare cost of handing a turn to another thread and back with a mutex and
// a condition variable. The ratio shows what the engine adds to the unavoidable thread switch.

#include <DazeriDodeda/ContextInterface.h>

#include <Quillon/SoPreferences.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

void BM_SubmitAndWait(benchmark::State& state)
{
  SoPreferences::setValue("QLN_DAZERIDODEDA_RENDERER", "NULL");
  SoPreferences::setValue("QLN_DAZERIDODEDA_MULTITHREAD", "true");
  std::unique_ptr<dazeridodeda::ContextInterface> context(dazeridodeda::ContextInterface::createInstance());
  context->initialize();
  if (!context->isValid())
  {
    state.SkipWithError("no valid context on the null renderer");
    return;
  }
  for (auto _ : state)
    context->submit(true);
}
BENCHMARK(BM_SubmitAndWait)->UseRealTime();

void BM_MutexConditionPingPong(benchmark::State& state)
{
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  bool request = false;
  bool stop = false;
  std::thread worker([&] {
    std::unique_lock<std::mutex> lock(mutex);
    while (true)
    {
      wake.wait(lock, [&] { return request || stop; });
      if (stop)
        return;
      request = false;
      done.notify_all();
    }
  });
  for (auto _ : state)
  {
    std::unique_lock<std::mutex> lock(mutex);
    request = true;
    wake.notify_one();
    done.wait(lock, [&] { return !request; });
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  wake.notify_one();
  worker.join();
}
BENCHMARK(BM_MutexConditionPingPong)->UseRealTime();

} // namespace
