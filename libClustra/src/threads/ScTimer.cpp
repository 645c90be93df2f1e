#include <Clustra/ScTimer.h>

#include <chrono>

ScTimer::ScTimer(TimerCB f, void* data) : m_pFunc(f), m_cbData(data) { start(); }

ScTimer::~ScTimer()
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable())
    m_thread.join();
}

void ScTimer::start()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_thread.joinable())
    m_thread = std::thread(&ScTimer::run, this);
}

void ScTimer::stop()
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_periodMs = 0;
    ++m_generation;
  }
  m_changed.notify_all();
}

bool ScTimer::schedule(unsigned long ms)
{
  if (ms == static_cast<unsigned long>(-1))
  {
    stop();
    return true;
  }
  start();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_periodMs = ms;
    ++m_generation;
  }
  m_changed.notify_all();
  return true;
}

bool ScTimer::isArmed() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_periodMs != 0;
}

uint64_t ScTimer::getExpiryCount() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_expiries;
}

void ScTimer::run()
{
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_quit)
  {
    if (m_periodMs == 0)
    {
      m_changed.wait(lock);
      continue;
    }
    // Counts from the last (re)arming; a new schedule restarts the period.
    const uint64_t generation = m_generation;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_periodMs);
    while (!m_quit && generation == m_generation && std::chrono::steady_clock::now() < deadline)
      m_changed.wait_until(lock, deadline);
    if (m_quit || generation != m_generation)
      continue;
    ++m_expiries;
    // Periodic: the next period starts now unless the callback re-arms.
    ++m_generation;
    lock.unlock();
    if (m_pFunc)
      m_pFunc(m_cbData);
    lock.lock();
  }
}
