#pragma once
// Helpers for tests that run contexts: a context whose native binding is scripted, a capture
// of the engine's log, and a guard that turns a hang into a failure.

#include "context/ContextBase.h"
#include "renderer/RendererBase.h"

#include "TimeoutGuard.h"

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace dazeridodeda
{
namespace test
{

// A context over a given renderer; bind() succeeds unless told otherwise and may throw.
class TestContext : public ContextBase
{
public:
  TestContext(uint8_t flags, RendererBase* renderer, bool bindSucceeds = true)
    : ContextBase(flags, 1), m_pendingRenderer(renderer), m_bindSucceeds(bindSucceeds)
  {
  }
  ~TestContext() override { killRenderer(); }

  bool isValid() const override { return getRenderer() != nullptr; }
  void initialize() override
  {
    setRenderer(m_pendingRenderer);
    if (wantsRenderThread())
      launchRenderThread();
  }
  const quillon::helper::SbGraphicsCapabilities& getGraphicsCapabilities() override { return m_capabilities; }

  bool bind() override
  {
    ++binds;
    if (throwOnBind)
      throw std::runtime_error("bind exploded");
    return m_bindSucceeds;
  }
  void unbind() override { ++unbinds; }

  std::atomic<int> binds{0};
  std::atomic<int> unbinds{0};
  std::atomic<bool> throwOnBind{false};

private:
  RendererBase* m_pendingRenderer;
  bool m_bindSucceeds;
  quillon::helper::SbGraphicsCapabilities m_capabilities;
};

// Makes the engine's log go, bare and at every level, into a string for the guard's life.
class LogCapture
{
public:
  LogCapture() : m_previous(spdlog::default_logger())
  {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(m_stream);
    auto logger = std::make_shared<spdlog::logger>("test_capture", sink);
    logger->set_pattern("%v");
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(m_previous); }

  std::vector<std::string> lines() const
  {
    spdlog::default_logger()->flush();
    std::vector<std::string> out;
    std::istringstream in(m_stream.str());
    for (std::string line; std::getline(in, line);)
      out.push_back(line);
    return out;
  }
  std::string text() const { return m_stream.str(); }

private:
  std::shared_ptr<spdlog::logger> m_previous;
  std::ostringstream m_stream;
};

} // namespace test
} // namespace dazeridodeda
