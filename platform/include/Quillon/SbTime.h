#pragma once
// A time or a duration, in seconds held as a double.

#include <Quillon/SbBase.h>

#include <ctime>

struct timeval;

class SbTime
{
public:
  SbTime() = default;
  SbTime(double seconds) : m_seconds(seconds) {}
  SbTime(time_t seconds, long microseconds) : m_seconds(double(seconds) + double(microseconds) * 1e-6) {}
  explicit SbTime(const struct timeval* tv);

  // Wall-clock time since the Unix epoch.
  static SbTime getTimeOfDay();
  void setToTimeOfDay() { *this = getTimeOfDay(); }
  static SbTime zero() { return SbTime(0.0); }
  static SbTime maxTime();

  void setValue(double seconds) { m_seconds = seconds; }
  void setValue(time_t seconds, long microseconds) { *this = SbTime(seconds, microseconds); }
  void setMsecValue(unsigned long milliseconds) { m_seconds = double(milliseconds) * 1e-3; }
  double getValue() const { return m_seconds; }
  // Whole seconds and the microseconds of the rest (rounded).
  void getValue(time_t& seconds, long& microseconds) const;
  void getValue(struct timeval* tv) const;
  // Milliseconds, rounded to the nearest; negative times give 0.
  unsigned long getMsecValue() const;

  friend SbTime operator+(const SbTime& a, const SbTime& b) { return SbTime(a.m_seconds + b.m_seconds); }
  friend SbTime operator-(const SbTime& a, const SbTime& b) { return SbTime(a.m_seconds - b.m_seconds); }
  friend SbTime operator*(const SbTime& a, double s) { return SbTime(a.m_seconds * s); }
  friend SbTime operator*(double s, const SbTime& a) { return SbTime(a.m_seconds * s); }
  friend SbTime operator/(const SbTime& a, double d) { return SbTime(a.m_seconds / d); }
  friend double operator/(const SbTime& a, const SbTime& b) { return a.m_seconds / b.m_seconds; }
  SbTime operator-() const { return SbTime(-m_seconds); }
  SbTime& operator+=(const SbTime& t) { m_seconds += t.m_seconds; return *this; }
  SbTime& operator-=(const SbTime& t) { m_seconds -= t.m_seconds; return *this; }
  SbTime& operator*=(double s) { m_seconds *= s; return *this; }
  SbTime& operator/=(double d) { m_seconds /= d; return *this; }
  friend bool operator==(const SbTime& a, const SbTime& b) { return a.m_seconds == b.m_seconds; }
  friend bool operator!=(const SbTime& a, const SbTime& b) { return a.m_seconds != b.m_seconds; }
  friend bool operator<(const SbTime& a, const SbTime& b) { return a.m_seconds < b.m_seconds; }
  friend bool operator>(const SbTime& a, const SbTime& b) { return a.m_seconds > b.m_seconds; }
  friend bool operator<=(const SbTime& a, const SbTime& b) { return a.m_seconds <= b.m_seconds; }
  friend bool operator>=(const SbTime& a, const SbTime& b) { return a.m_seconds >= b.m_seconds; }

private:
  double m_seconds = 0.0;
};
