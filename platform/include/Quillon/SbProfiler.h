#pragma once
// Profiling scope: marks a named region of code (with a detail level) for an external
// profiler. Without one attached, it costs nothing and records nothing.

namespace quillon
{
namespace helper
{
class SbProfiler
{
public:
  explicit SbProfiler(const char* name, int level = 0) : m_name(name), m_level(level) {}
  ~SbProfiler() = default;
  SbProfiler(const SbProfiler&) = delete;
  SbProfiler& operator=(const SbProfiler&) = delete;

  const char* getName() const { return m_name; }
  int getLevel() const { return m_level; }

private:
  const char* m_name;
  int m_level;
};
} // namespace helper
} // namespace quillon
