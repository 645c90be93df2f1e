#pragma once
// Helpers for the OpenGL back end's tests: an engine-made EGL context current for a scope, a
// capture of the engine's log, and scoped preference values.

#include "utils/GL/ContextHelpers.h"
#include "utils/GL/GlewContext.h"
#include "utils/GL/RenderingWindow.h"

#include <Quillon/SoPreferences.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dazeridodeda
{
namespace test
{

// A context of the default format made current, without surface, for the scope.
class CurrentContext
{
public:
  explicit CurrentContext(const std::vector<int>& attribs = {})
    : m_window(std::make_unique<utils::RenderingWindow>(SbVec2i32(1, 1)))
  {
    m_context = utils::GL::createContextAttribs(m_window->getDisplay(), m_window->getFormat().getVisualInfo(),
                                                nullptr, true, attribs);
    if (m_context && utils::GL::makeCurrent(m_window->getDisplay(), nullptr, m_context))
    {
      initGlewForCurrentContext();
      m_current = true;
    }
  }
  ~CurrentContext()
  {
    if (!m_context)
      return;
    utils::GL::GlewContextTables::destroyContext(m_context);
    utils::GL::makeCurrent(m_window->getDisplay(), nullptr, nullptr);
    utils::GL::destroyContext(m_window->getDisplay(), m_context);
  }
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;

  bool isCurrent() const { return m_current; }
  void* context() const { return m_context; }
  void* display() const { return m_window->getDisplay(); }

private:
  std::unique_ptr<utils::RenderingWindow> m_window;
  void* m_context = nullptr;
  bool m_current = false;
};

// The engine's log, bare and at every level, into a string for the guard's life.
class LogCapture
{
public:
  LogCapture() : m_previous(spdlog::default_logger())
  {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(m_stream);
    auto logger = std::make_shared<spdlog::logger>("gl_test_capture", sink);
    logger->set_pattern("%v");
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(m_previous); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string text() const
  {
    spdlog::default_logger()->flush();
    return m_stream.str();
  }
  size_t count(const std::string& needle) const
  {
    const std::string all = text();
    size_t n = 0;
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1))
      ++n;
    return n;
  }

private:
  std::shared_ptr<spdlog::logger> m_previous;
  std::ostringstream m_stream;
};

class ScopedPreferences
{
public:
  ScopedPreferences(std::initializer_list<std::pair<const char*, const char*>> values)
  {
    for (const auto& value : values)
    {
      SoPreferences::setValue(value.first, value.second);
      m_keys.push_back(value.first);
    }
  }
  ~ScopedPreferences()
  {
    for (const char* key : m_keys)
      SoPreferences::setValue(key, nullptr);
  }
  ScopedPreferences(const ScopedPreferences&) = delete;
  ScopedPreferences& operator=(const ScopedPreferences&) = delete;

private:
  std::vector<const char*> m_keys;
};

} // namespace test
} // namespace dazeridodeda
