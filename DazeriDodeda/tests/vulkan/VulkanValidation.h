#pragma once
// The validation layer's side of the Vulkan tests: synchronization validation switched on for
// the process, and a record of every message the debug messenger passes to the engine's log.

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dazeridodeda
{
namespace test
{

// Asks the validation layer for synchronization validation; call before the first instance.
inline void enableSynchronizationValidation()
{
  setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 1);
}

// Collects the engine's log lines with their level for the guard's life.
class LevelCapture
{
public:
  struct Line
  {
    spdlog::level::level_enum level;
    std::string text;
  };

  LevelCapture() : m_previous(spdlog::default_logger())
  {
    auto logger = std::make_shared<spdlog::logger>("vk_test_capture", std::make_shared<Sink>(*this));
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  ~LevelCapture() { spdlog::set_default_logger(m_previous); }

  std::vector<Line> lines() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }

  // Messages of the validation layer (any severity), and warnings and errors of any other
  // source that reach the debug messenger.
  std::vector<std::string> validationMessages() const
  {
    std::vector<std::string> found;
    for (const Line& line : lines())
    {
      const bool messenger = line.text.rfind("Vulkan General:", 0) == 0 || line.text.rfind("Vulkan :", 0) == 0;
      const bool validation = line.text.rfind("Vulkan Validation:", 0) == 0 ||
                              line.text.rfind("Vulkan Performance:", 0) == 0;
      if (validation || (messenger && line.level >= spdlog::level::warn))
        found.push_back(line.text);
    }
    return found;
  }

  // Forgets what was captured (after a test provoked messages on purpose).
  void clear()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
  }

  bool contains(const std::string& text) const
  {
    for (const Line& line : lines())
    {
      if (line.text.find(text) != std::string::npos)
        return true;
    }
    return false;
  }

private:
  class Sink : public spdlog::sinks::base_sink<std::mutex>
  {
  public:
    explicit Sink(LevelCapture& owner) : m_owner(owner) {}

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
      std::lock_guard<std::mutex> lock(m_owner.m_mutex);
      m_owner.m_lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

  private:
    LevelCapture& m_owner;
  };

  std::shared_ptr<spdlog::logger> m_previous;
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
};

} // namespace test
} // namespace dazeridodeda
