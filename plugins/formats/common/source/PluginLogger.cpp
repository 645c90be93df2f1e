#include <formlace/plugin/PluginLogger.h>

#include <datalace/Exception.h>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace formlace
{

std::once_flag InternalPluginLogger::s_initFlag;
std::shared_ptr<InternalPluginLogger> InternalPluginLogger::s_instance;

spdlog::level::level_enum InternalPluginLogger::convertLogLevel(datalace::LogLevel level)
{
    const int value = static_cast<int>(level);
    if (value < 0 || value > 6)
        throw datalace::Error("unsupported log level");
    return static_cast<spdlog::level::level_enum>(6 - value);
}

void InternalPluginLogger::initialize(const std::string& name, datalace::LogLevel level)
{
    const auto spdlogLevel = convertLogLevel(level);
    auto instance = std::make_shared<InternalPluginLogger>();
    // spdlog's registry is shared by the process: a library loaded again finds its logger there.
    instance->m_logger = spdlog::get(name);
    if (!instance->m_logger)
        instance->m_logger = spdlog::stdout_color_mt(name, spdlog::color_mode::automatic);
    instance->m_level = level;
    instance->m_logger->set_level(spdlogLevel);
    s_instance = instance;
}

void InternalPluginLogger::init(const std::string& name, datalace::LogLevel level)
{
    std::call_once(s_initFlag, initialize, name, level);
}

std::shared_ptr<spdlog::logger> PluginLogger::logger()
{
    if (auto instance = InternalPluginLogger::instance())
        return instance->logger();
    static const auto silent = std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::null_sink_mt>());
    return silent;
}

} // namespace formlace
