#include <datalace/Exception.h>

namespace datalace
{

Error::Error(const std::string& msg)
    : m_msg(msg)
{
}

Error::~Error() = default;

const char* Error::what() const noexcept
{
    return m_msg.c_str();
}

InvalidArgument::InvalidArgument(const std::string& msg)
    : Error(msg)
{
}

InvalidArgument::~InvalidArgument() = default;

NotImplemented::NotImplemented(const std::string& function)
    : Error(function)
{
}

NotImplemented::~NotImplemented() = default;

} // namespace datalace
