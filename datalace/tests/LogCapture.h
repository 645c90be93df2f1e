#pragma once

// Collects what the library logger writes while the object lives, one "level|function|message"
// line per record; the logger's own sinks are silenced meanwhile.

#include <datalace/InternalLogger.h>

#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace datalace
{

class LogCapture
{
public:
    LogCapture()
        : m_logger(InternalLogger::instance()->logger())
        , m_previousLevel(m_logger->level())
        , m_sink(std::make_shared<spdlog::sinks::ostream_sink_mt>(m_stream))
    {
        for (const auto& sink : m_logger->sinks())
        {
            m_silenced.emplace_back(sink, sink->level());
            sink->set_level(spdlog::level::off);
        }
        m_sink->set_pattern("%l|%!|%v");
        m_logger->sinks().push_back(m_sink);
        m_logger->set_level(spdlog::level::trace);
    }

    ~LogCapture()
    {
        auto& sinks = m_logger->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
        for (const auto& entry : m_silenced)
            entry.first->set_level(entry.second);
        m_logger->set_level(m_previousLevel);
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The records so far, in order; clears them.
    std::vector<std::string> take()
    {
        std::vector<std::string> lines;
        std::istringstream input(m_stream.str());
        for (std::string line; std::getline(input, line);)
            lines.push_back(line);
        m_stream.str(std::string());
        return lines;
    }

private:
    std::shared_ptr<spdlog::logger> m_logger;
    spdlog::level::level_enum m_previousLevel;
    std::ostringstream m_stream;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> m_sink;
    std::vector<std::pair<spdlog::sink_ptr, spdlog::level::level_enum>> m_silenced;
};

} // namespace datalace
