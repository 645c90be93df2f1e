#include <datalace/Logger.h>

#include <datalace/Exception.h>
#include <datalace/InternalLogger.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>

namespace datalace
{

std::shared_ptr<InternalLogger> InternalLogger::s_instance;
std::once_flag InternalLogger::s_instanceFlag;

InternalLogger::InternalLogger(LogLevel level)
{
    // Checked before the logger is registered with spdlog, so that a rejected level leaves
    // nothing behind and a later creation can still succeed.
    const spdlog::level::level_enum spdlogLevel = convertLogLevel(level);
    m_logger = spdlog::stdout_color_mt("Datalace", spdlog::color_mode::automatic);
    m_logLevel = level;
    m_logger->set_level(spdlogLevel);
    m_logger->set_pattern("<Datalace> [%H:%M:%S %z] [%^%l%$] [%!]: %v",
                          spdlog::pattern_time_type::local);
    m_logger->log(spdlog::source_loc{__FILE__, __LINE__, "InternalLogger"}, spdlog::level::info,
                  "Datalace logger initialized with level {0}", static_cast<int>(level));
}

void InternalLogger::init(LogLevel level)
{
    // The existence test may race with a creation on another thread, hence the atomic load.
    if (std::shared_ptr<InternalLogger> existing = std::atomic_load(&s_instance))
        existing->m_logger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION},
                                spdlog::level::warn, "Datalace logger already initialized");
    std::call_once(s_instanceFlag, &InternalLogger::instanciate, level);
}

std::shared_ptr<InternalLogger> InternalLogger::instance()
{
    std::call_once(s_instanceFlag, &InternalLogger::instanciate, LOG_ERR);
    return std::atomic_load(&s_instance);
}

void InternalLogger::instanciate(LogLevel level)
{
    std::atomic_store(&s_instance, std::shared_ptr<InternalLogger>(new InternalLogger(level)));
}

spdlog::level::level_enum InternalLogger::convertLogLevel(LogLevel level)
{
    switch (level)
    {
    case LOG_OFF: return spdlog::level::off;
    case LOG_CRITICAL: return spdlog::level::critical;
    case LOG_ERR: return spdlog::level::err;
    case LOG_WARNING: return spdlog::level::warn;
    case LOG_INFO: return spdlog::level::info;
    case LOG_DEBUG: return spdlog::level::debug;
    case LOG_TRACE: return spdlog::level::trace;
    }
    throw Error("invalid log level");
}

void Logger::init(LogLevel level)
{
    InternalLogger::init(level);
}

LogLevel Logger::logLevel()
{
    return InternalLogger::instance()->logLevel();
}

} // namespace datalace
