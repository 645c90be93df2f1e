#pragma once

#include <exception>
#include <string>

// Ends an extraction whose progress callback asked to cancel.
class MiCancellationException : public std::exception
{
public:
  explicit MiCancellationException(const std::string& extractorName)
    : m_algorithmCancelled(extractorName + " has been cancelled.")
  {
  }

  const char* what() const noexcept override { return m_algorithmCancelled.c_str(); }

private:
  std::string m_algorithmCancelled;
};
