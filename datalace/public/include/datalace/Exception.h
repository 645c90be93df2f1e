#pragma once

#include <exception>
#include <string>

namespace datalace
{

// Base of every failure the library throws; catch it to handle them all at once.
class Error : public std::exception
{
public:
    explicit Error(const std::string& msg);
    ~Error() override;

    const char* what() const noexcept override;

protected:
    std::string m_msg;
};

// An argument value (size, dimension count, value) the operation cannot accept.
class InvalidArgument : public Error
{
public:
    explicit InvalidArgument(const std::string& msg);
    ~InvalidArgument() override;
};

// The object does not provide the named operation or capability.
class NotImplemented : public Error
{
public:
    explicit NotImplemented(const std::string& function);
    ~NotImplemented() override;
};

} // namespace datalace
