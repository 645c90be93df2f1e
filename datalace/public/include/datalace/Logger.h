#pragma once

namespace datalace
{

// Levels of the library logger, from least to most verbose.
enum LogLevel : int
{
    LOG_OFF = 0,
    LOG_CRITICAL = 1,
    LOG_ERR = 2,
    LOG_WARNING = 3,
    LOG_INFO = 4,
    LOG_DEBUG = 5,
    LOG_TRACE = 6,
};

// Level of the library logger, chosen once per process.
class Logger
{
public:
    Logger() = delete;

    // Creates the logger at `level`; when it already exists, only logs a warning and the
    // level stays as it was. Throws Error for a value outside LogLevel.
    static void init(LogLevel level);
    // The logger's level; creates it at LOG_ERR when it does not exist yet.
    static LogLevel logLevel();
};

} // namespace datalace
