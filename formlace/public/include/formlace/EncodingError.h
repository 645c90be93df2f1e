#pragma once

#include <datalace/Exception.h>

#include <string>

namespace formlace
{

// A failure while decoding or encoding data, or a step called out of order.
class EncodingError : public datalace::Error
{
public:
    // `message` must not be null.
    explicit EncodingError(const char* message);
    explicit EncodingError(const std::string& message);
};

} // namespace formlace
