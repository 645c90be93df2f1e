#include <formlace/InternalLogger.h>
#include <formlace/Logger.h>

#include <datalace/Exception.h>

#include <spdlog/sinks/stdout_color_sinks.h>

#include <atomic>

namespace formlace
{

std::shared_ptr<InternalLogger> InternalLogger::s_instance;
std::once_flag InternalLogger::s_instanceFlag;

namespace
{

// Set once the logger exists, so init() can tell without racing the creation.
std::atomic<bool> g_created{false};

} // namespace

InternalLogger::InternalLogger(std::shared_ptr<spdlog::logger> logger, datalace::LogLevel level)
    : m_logger(std::move(logger))
    , m_level(level)
{
    m_logger->set_level(convertLogLevel(level));
    m_logger->set_pattern("<Formlace> [%H:%M:%S %z] [%^%l%$] [%!]: %v", spdlog::pattern_time_type::local);
}

spdlog::level::level_enum InternalLogger::convertLogLevel(datalace::LogLevel level)
{
    const int value = static_cast<int>(level);
    if (value < 0 || value > 6)
        throw datalace::Error("invalid log level");
    return static_cast<spdlog::level::level_enum>(6 - value);
}

void InternalLogger::instanciate(datalace::LogLevel level)
{
    convertLogLevel(level);
    auto logger = spdlog::stdout_color_mt("Formlace", spdlog::color_mode::automatic);
    s_instance = std::make_shared<InternalLogger>(std::move(logger), level);
    g_created = true;
}

std::shared_ptr<InternalLogger> InternalLogger::instance()
{
    if (!g_created)
        std::call_once(s_instanceFlag, instanciate, datalace::Logger::logLevel());
    return s_instance;
}

void InternalLogger::init(datalace::LogLevel level)
{
    bool createdHere = false;
    std::call_once(s_instanceFlag, [&] {
        instanciate(level);
        createdHere = true;
    });
    if (createdHere)
        FORMLACE_LOG_INFO("Formlace logger is initialized to level {0}", static_cast<int>(level));
    else
        FORMLACE_LOG_WARN("Formlace logger already initialized, the logging level can not change");
}

void Logger::init(datalace::LogLevel level)
{
    InternalLogger::init(level);
}

datalace::LogLevel Logger::logLevel()
{
    return InternalLogger::instance()->level();
}

} // namespace formlace
