#pragma once

#include <datalace/Logger.h>

#include <spdlog/logger.h>

#include <memory>
#include <mutex>
#include <string>

namespace formlace
{

// The one console logger of a plug-in library, named after its plug-ins; its level is that of
// the first initLog.
class InternalPluginLogger
{
public:
    // Creates the logger once per library; later calls change nothing.
    static void init(const std::string& name, datalace::LogLevel level);
    static std::shared_ptr<InternalPluginLogger> instance() { return s_instance; }
    // Error "unsupported log level" above LOG_TRACE.
    static spdlog::level::level_enum convertLogLevel(datalace::LogLevel level);

    const std::shared_ptr<spdlog::logger>& logger() const { return m_logger; }
    datalace::LogLevel logLevel() const { return m_level; }

private:
    static void initialize(const std::string& name, datalace::LogLevel level);

    std::shared_ptr<spdlog::logger> m_logger;
    datalace::LogLevel m_level = datalace::LogLevel::LOG_OFF;

    static std::once_flag s_initFlag;
    static std::shared_ptr<InternalPluginLogger> s_instance;
};

class PluginLogger
{
public:
    PluginLogger() = delete;

    static void init(const std::string& name, datalace::LogLevel level) { InternalPluginLogger::init(name, level); }
    // Before the first init, a logger that drops everything.
    static std::shared_ptr<spdlog::logger> logger();
};

} // namespace formlace

#define FORMLACE_PLUGIN_LOG(level, ...)                                                        \
    ::formlace::PluginLogger::logger()->log(::spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, \
                                            __VA_ARGS__)
