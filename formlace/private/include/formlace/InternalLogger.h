#pragma once

#include <datalace/Logger.h>

#include <spdlog/logger.h>

#include <memory>
#include <mutex>

namespace formlace
{

// The format library's single logger ("Formlace", standard output), created once per process.
class InternalLogger
{
public:
    InternalLogger(std::shared_ptr<spdlog::logger> logger, datalace::LogLevel level);

    // Created at the image data library's current level when nothing created it before.
    static std::shared_ptr<InternalLogger> instance();
    // Creates the logger at `level`; when it exists already, logs a warning and keeps it.
    static void init(datalace::LogLevel level);
    // Error "invalid log level" above LOG_TRACE.
    static spdlog::level::level_enum convertLogLevel(datalace::LogLevel level);

    const std::shared_ptr<spdlog::logger>& logger() const { return m_logger; }
    datalace::LogLevel level() const { return m_level; }

private:
    static void instanciate(datalace::LogLevel level);

    std::shared_ptr<spdlog::logger> m_logger;
    datalace::LogLevel m_level;

    static std::shared_ptr<InternalLogger> s_instance;
    static std::once_flag s_instanceFlag;
};

} // namespace formlace

// Logs through the format library's logger with the caller's source location; fmt syntax.
#define FORMLACE_LOG(level, ...)                                                               \
    ::formlace::InternalLogger::instance()->logger()->log(                                     \
        ::spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__)
#define FORMLACE_LOG_CRITICAL(...) FORMLACE_LOG(::spdlog::level::critical, __VA_ARGS__)
#define FORMLACE_LOG_WARN(...) FORMLACE_LOG(::spdlog::level::warn, __VA_ARGS__)
#define FORMLACE_LOG_INFO(...) FORMLACE_LOG(::spdlog::level::info, __VA_ARGS__)
