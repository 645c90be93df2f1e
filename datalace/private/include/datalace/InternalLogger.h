#pragma once

#include <datalace/Logger.h>

#include <spdlog/logger.h>

#include <memory>
#include <mutex>

namespace datalace
{

// The library's single named logger ("Datalace"), created once per process.
class InternalLogger
{
public:
    // Creates the logger at `level`; when it exists already, logs a warning and keeps it.
    static void init(LogLevel level);
    // The logger, created at LOG_ERR when nothing created it before.
    static std::shared_ptr<InternalLogger> instance();

    std::shared_ptr<spdlog::logger> logger() const { return m_logger; }
    LogLevel logLevel() const { return m_logLevel; }

private:
    explicit InternalLogger(LogLevel level);

    static void instanciate(LogLevel level);
    static spdlog::level::level_enum convertLogLevel(LogLevel level);

    std::shared_ptr<spdlog::logger> m_logger;
    LogLevel m_logLevel;

    static std::shared_ptr<InternalLogger> s_instance;
    static std::once_flag s_instanceFlag;
};

} // namespace datalace

// Logs through the library logger with the caller's source location; the format string and
// arguments are fmt's.
#define DATALACE_LOG(level, ...)                                                               \
    ::datalace::InternalLogger::instance()->logger()->log(                                     \
        ::spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__)
#define DATALACE_LOG_WARN(...) DATALACE_LOG(::spdlog::level::warn, __VA_ARGS__)
#define DATALACE_LOG_INFO(...) DATALACE_LOG(::spdlog::level::info, __VA_ARGS__)
#define DATALACE_LOG_DEBUG(...) DATALACE_LOG(::spdlog::level::debug, __VA_ARGS__)
#define DATALACE_LOG_ERROR(...) DATALACE_LOG(::spdlog::level::err, __VA_ARGS__)
