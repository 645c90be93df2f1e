#pragma once
// The engine's logger: a static front to spdlog's default logger, whose output goes by default
// into the core's error posting. Formats use fmt's "{}" placeholders.

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>
#include <utility>

namespace dazeridodeda
{

class Logger
{
public:
  // Configures spdlog once per process from the preferences (later calls do nothing).
  static void initialize();

  // Level of a QLN_DAZERIDODEDA_LOG_LEVEL value, compared case-sensitively; warn for any
  // unknown name.
  static spdlog::level::level_enum levelFromName(const std::string& name);

  // The pattern of every line the engine logs.
  static constexpr const char* pattern = "DazeriDodeda: [%^%l%$] %v";

  template <typename Format, typename... Args> static void trace(const Format& format, Args&&... args)
  {
    log(spdlog::level::trace, format, std::forward<Args>(args)...);
  }
  template <typename Format, typename... Args> static void debug(const Format& format, Args&&... args)
  {
    log(spdlog::level::debug, format, std::forward<Args>(args)...);
  }
  template <typename Format, typename... Args> static void info(const Format& format, Args&&... args)
  {
    log(spdlog::level::info, format, std::forward<Args>(args)...);
  }
  template <typename Format, typename... Args> static void warn(const Format& format, Args&&... args)
  {
    log(spdlog::level::warn, format, std::forward<Args>(args)...);
  }
  template <typename Format, typename... Args> static void error(const Format& format, Args&&... args)
  {
    log(spdlog::level::err, format, std::forward<Args>(args)...);
  }
  template <typename Format, typename... Args> static void critical(const Format& format, Args&&... args)
  {
    log(spdlog::level::critical, format, std::forward<Args>(args)...);
  }

private:
  template <typename Format, typename... Args>
  static void log(spdlog::level::level_enum level, const Format& format, Args&&... args)
  {
    spdlog::default_logger_raw()->log(level, fmt::runtime(std::string_view(format)), std::forward<Args>(args)...);
  }
};

} // namespace dazeridodeda
