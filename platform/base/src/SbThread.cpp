#include <Quillon/SbThread.h>

#include <Quillon/SoDebugError.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

// Shared by the object and the running thread, so that a thread destroyed from inside itself
// keeps its state until its routine returns.
struct SbThread::State
{
  SbThreadRoutine* routine = nullptr;
  void* userData = nullptr;
  void* result = nullptr;
  std::atomic<bool> stopRequested{false};
  std::thread thread;

  // The id is published by the new thread before create() returns.
  std::mutex startMutex;
  std::condition_variable started;
  SbThreadId_t id = 0;
};

namespace
{

// Stop flag of the calling thread when SbThread::create() made it.
thread_local const std::atomic<bool>* t_stopFlag = nullptr;
thread_local std::string t_name;

} // namespace

SbThread::SbThread(std::shared_ptr<State> state) : m_state(std::move(state)) {}

SbThread::~SbThread()
{
  // Never let a std::thread be destroyed joinable (that terminates the process).
  if (m_state->thread.joinable())
    m_state->thread.detach();
}

SbThread* SbThread::create(SbThreadRoutine* routine, void* userData)
{
  if (!routine)
  {
    SoDebugError::post("SbThread::create", "No thread routine given");
    return nullptr;
  }
  auto state = std::make_shared<State>();
  state->routine = routine;
  state->userData = userData;
  try
  {
    state->thread = std::thread([state] {
      t_stopFlag = &state->stopRequested;
      {
        std::lock_guard<std::mutex> lock(state->startMutex);
        state->id = getCurrentThreadId();
      }
      state->started.notify_all();
      state->result = state->routine(state->userData);
      t_stopFlag = nullptr;
    });
  }
  catch (const std::system_error& e)
  {
    SoDebugError::post("SbThread::create", "Cannot start a thread: %s", e.what());
    return nullptr;
  }
  {
    std::unique_lock<std::mutex> lock(state->startMutex);
    state->started.wait(lock, [&] { return state->id != 0; });
  }
  return new SbThread(std::move(state));
}

void SbThread::destroy(SbThread* thread)
{
  if (!thread)
    return;
  thread->requestStop();
  thread->join();
  delete thread;
}

int SbThread::join(void** result)
{
  std::thread& t = m_state->thread;
  if (!t.joinable() || t.get_id() == std::this_thread::get_id())
    return -1;
  t.join();
  if (result)
    *result = m_state->result;
  return 0;
}

void SbThread::requestStop()
{
  m_state->stopRequested.store(true);
}

SbThreadId_t SbThread::getId() const
{
  std::lock_guard<std::mutex> lock(m_state->startMutex);
  return m_state->id;
}

SbBool SbThread::isStopRequested()
{
  return t_stopFlag && t_stopFlag->load();
}

SbThreadId_t SbThread::getCurrentThreadId()
{
  thread_local const SbThreadId_t id = static_cast<SbThreadId_t>(::syscall(SYS_gettid));
  return id;
}

void SbThread::setName(const char* name)
{
  t_name = name ? name : "";
  // The system limit is 16 bytes with the terminating zero.
  ::pthread_setname_np(::pthread_self(), t_name.substr(0, 15).c_str());
}

const char* SbThread::getName()
{
  return t_name.c_str();
}

void SbThread::switchThread()
{
  std::this_thread::yield();
}

void SbThread::sleep_ms(unsigned int milliseconds)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
