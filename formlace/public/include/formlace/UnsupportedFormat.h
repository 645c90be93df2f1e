#pragma once

#include <datalace/Exception.h>

namespace formlace
{

// Data that no plug-in reads or writes in the asked format.
class UnsupportedFormat : public datalace::Error
{
public:
    // `message` must not be null.
    explicit UnsupportedFormat(const char* message);
    explicit UnsupportedFormat(const std::string& message);
};

} // namespace formlace
