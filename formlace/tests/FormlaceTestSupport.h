#pragma once

// Helpers of the format library tests: TRAW files, a child process for what must start from a
// fresh process (the plug-in loader and the logger exist once per process), and a capture of
// the library's log records.

#include <formlace/InternalLogger.h>
#include <formlace/Logger.h>

#include <spdlog/sinks/ostream_sink.h>

#include <boost/filesystem.hpp>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace formlace_test
{

inline std::string pluginPath(const std::string& name)
{
    return std::string(FORMLACE_TEST_PLUGINS) + "/" + name + ".so";
}

// A TRAW file of width × height samples, sample (x, y) = seed + x + y * width (mod 256).
inline void writeRaw(const std::string& path, uint32_t width, uint32_t height, uint8_t seed)
{
    std::ofstream out(path, std::ios::binary);
    out.write("TRAW", 4);
    out.write(reinterpret_cast<const char*>(&width), 4);
    out.write(reinterpret_cast<const char*>(&height), 4);
    for (uint32_t i = 0; i < width * height; ++i)
    {
        const char value = static_cast<char>(static_cast<uint8_t>(seed + i));
        out.write(&value, 1);
    }
}

// Runs `body` in a forked child with the environment variables set (an empty value unsets;
// a value "\x01" sets the empty string) and returns what it returned, or "child failed: ..."
// when it threw, crashed or ran over 60 s.
inline std::string inChild(const std::vector<std::pair<std::string, std::string>>& environment,
                           const std::function<std::string()>& body, bool runExitHandlers = false)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "child failed: pipe";
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        ::alarm(60);
        std::string result;
        try
        {
            for (const auto& entry : environment)
            {
                if (entry.second.empty())
                    ::unsetenv(entry.first.c_str());
                else
                    ::setenv(entry.first.c_str(), entry.second == "\x01" ? "" : entry.second.c_str(), 1);
            }
            result = body();
        }
        catch (const std::exception& e)
        {
            result = std::string("child failed: ") + e.what();
        }
        size_t written = 0;
        while (written < result.size())
        {
            const ssize_t n = ::write(fds[1], result.data() + written, result.size() - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        ::close(fds[1]);
        std::fflush(nullptr);
        if (runExitHandlers)
            std::exit(0);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof(buffer))) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: status " + std::to_string(status) + " " + output;
    return output;
}

// Collects the format library's records as "level|function|message" lines; its console sink
// is silenced meanwhile. The logger level is left as it is.
class FormlaceLogCapture
{
public:
    FormlaceLogCapture()
        : m_logger(formlace::InternalLogger::instance()->logger())
        , m_sink(std::make_shared<spdlog::sinks::ostream_sink_mt>(m_stream))
    {
        for (const auto& sink : m_logger->sinks())
            sink->set_level(spdlog::level::off);
        m_sink->set_pattern("%l|%!|%v");
        m_logger->sinks().push_back(m_sink);
    }
    FormlaceLogCapture(const FormlaceLogCapture&) = delete;
    FormlaceLogCapture& operator=(const FormlaceLogCapture&) = delete;
    ~FormlaceLogCapture()
    {
        auto& sinks = m_logger->sinks();
        sinks.pop_back();
        for (const auto& sink : sinks)
            sink->set_level(spdlog::level::trace);
    }

    std::string text() const { return m_stream.str(); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream input(m_stream.str());
        for (std::string line; std::getline(input, line);)
            result.push_back(line);
        return result;
    }

private:
    std::shared_ptr<spdlog::logger> m_logger;
    std::ostringstream m_stream;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> m_sink;
};

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder
{
public:
    ScratchFolder()
        : m_path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("formlace-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_path);
        boost::filesystem::permissions(m_path, boost::filesystem::owner_all | boost::filesystem::group_read |
                                                   boost::filesystem::group_exe | boost::filesystem::others_read |
                                                   boost::filesystem::others_exe);
    }
    ~ScratchFolder()
    {
        boost::system::error_code error;
        boost::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // Copies test plug-ins (by target name) into the folder.
    void addPlugins(const std::vector<std::string>& names) const
    {
        for (const auto& name : names)
            boost::filesystem::copy_file(pluginPath(name), m_path / (name + ".so"));
    }

private:
    boost::filesystem::path m_path;
};

} // namespace formlace_test
