#pragma once

#include <datalace/Logger.h>

namespace formlace
{

// The level of the format library's logger, fixed by the first of init() and the library's
// first use (which takes the image data library's level then).
class Logger
{
public:
    Logger() = delete;

    static void init(datalace::LogLevel level);
    static datalace::LogLevel logLevel();
};

} // namespace formlace
