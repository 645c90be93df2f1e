#pragma once
// A guard that turns a hang into a failure, for tests that run threads.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace dazeridodeda
{
namespace test
{

// Runs 'body' and aborts the program if it has not finished within 'seconds': a thread test
// that would hang fails instead.
inline void runWithTimeout(const std::function<void()>& body, int seconds = 20)
{
  std::packaged_task<void()> task(body);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready)
  {
    std::fprintf(stderr, "test timed out after %d s: a thread is blocked\n", seconds);
    std::fflush(stderr);
    std::abort();
  }
  runner.join();
  done.get();
}

} // namespace test
} // namespace dazeridodeda
