#include "utils/Logger.h"

#include "renderer/RendererBase.h"
#include "utils/CallbackSink.h"

#include <Quillon/SoError.h>
#include <Quillon/SoPreferences.h>

#include <spdlog/pattern_formatter.h>

#include <memory>

namespace dazeridodeda
{

namespace
{

bool s_initialized = false;

// Posts the formatted text as the argument of "%s", so a '%' in a message stays as it is.
void postToCore(const std::shared_ptr<spdlog::formatter>& formatter, const spdlog::details::log_msg& msg)
{
  spdlog::memory_buf_t text;
  formatter->format(msg, text);
  const std::string message(text.data(), text.size());
  SoError::post("%s", message.c_str());
}

} // namespace

spdlog::level::level_enum Logger::levelFromName(const std::string& name)
{
  if (name == "TRACE")
    return spdlog::level::trace;
  if (name == "DEBUG")
    return spdlog::level::debug;
  if (name == "INFO")
    return spdlog::level::info;
  if (name == "WARNING")
    return spdlog::level::warn;
  if (name == "ERROR")
    return spdlog::level::err;
  if (name == "FATAL" || name == "CRITICAL")
    return spdlog::level::critical;
  return spdlog::level::warn;
}

void Logger::initialize()
{
  if (s_initialized)
    return;

  std::shared_ptr<spdlog::formatter> formatter = std::make_shared<spdlog::pattern_formatter>(pattern);

  if (RendererBase::getPreferredRendererType() == "LOG")
  {
    // The logging renderer prints its command trace bare on the console.
    spdlog::set_level(spdlog::level::trace);
    spdlog::set_pattern("%v", spdlog::pattern_time_type::local);
  }
  else
  {
    if (SoPreferences::getInt("QLN_DAZERIDODEDA_LOG_TYPE", 0) != 0)
    {
      spdlog::set_pattern(pattern, spdlog::pattern_time_type::local);
    }
    else
    {
      auto sink = std::make_shared<utils::CallbackSink>(
        [formatter](const spdlog::details::log_msg& msg) { postToCore(formatter, msg); });
      auto logger = std::make_shared<spdlog::logger>("qln_log", std::move(sink));
      spdlog::initialize_logger(logger);
      spdlog::set_default_logger(logger);
    }
    const SbString level = SoPreferences::getString("QLN_DAZERIDODEDA_LOG_LEVEL", "WARNING");
    spdlog::set_level(levelFromName(level.toStdString()));
  }

  s_initialized = true;
}

} // namespace dazeridodeda
