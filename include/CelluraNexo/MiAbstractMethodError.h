#pragma once

#include <exception>
#include <string>

// Thrown by the default body of an optional interface method that the input object does not implement.
class MiAbstractMethodError : public std::exception
{
public:
  explicit MiAbstractMethodError(const std::string& methodName)
    : m_error("method " + methodName + " is not implemented or not consistent!")
  {
  }

  const char* what() const noexcept override { return m_error.c_str(); }

private:
  std::string m_error;
};
