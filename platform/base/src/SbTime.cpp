#include <Quillon/SbTime.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <sys/time.h>

SbTime::SbTime(const struct timeval* tv)
  : m_seconds(tv ? double(tv->tv_sec) + double(tv->tv_usec) * 1e-6 : 0.0)
{
}

SbTime SbTime::getTimeOfDay()
{
  using namespace std::chrono;
  return SbTime(duration<double>(system_clock::now().time_since_epoch()).count());
}

SbTime SbTime::maxTime()
{
  return SbTime(DBL_MAX);
}

void SbTime::getValue(time_t& seconds, long& microseconds) const
{
  double whole = std::floor(m_seconds);
  long usec = std::lround((m_seconds - whole) * 1e6);
  if (usec >= 1000000)
  {
    whole += 1.0;
    usec -= 1000000;
  }
  seconds = static_cast<time_t>(whole);
  microseconds = usec;
}

void SbTime::getValue(struct timeval* tv) const
{
  if (!tv)
    return;
  time_t sec;
  long usec;
  getValue(sec, usec);
  tv->tv_sec = sec;
  tv->tv_usec = static_cast<suseconds_t>(usec);
}

unsigned long SbTime::getMsecValue() const
{
  if (!(m_seconds > 0.0))
    return 0;
  return static_cast<unsigned long>(std::llround(m_seconds * 1e3));
}
