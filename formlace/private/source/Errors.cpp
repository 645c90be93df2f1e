#include <formlace/EncodingError.h>
#include <formlace/UnsupportedFormat.h>

namespace formlace
{

UnsupportedFormat::UnsupportedFormat(const char* message)
    : datalace::Error(message)
{
}

UnsupportedFormat::UnsupportedFormat(const std::string& message)
    : datalace::Error(message)
{
}

EncodingError::EncodingError(const char* message)
    : datalace::Error(message)
{
}

EncodingError::EncodingError(const std::string& message)
    : datalace::Error(message)
{
}

} // namespace formlace
