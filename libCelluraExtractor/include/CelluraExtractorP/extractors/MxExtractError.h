#pragma once

#include <exception>
#include <string>

// An extraction that cannot be done with the given input.
class MxExtractError : public std::exception
{
public:
  explicit MxExtractError(const std::string& message) : m_message(message) {}

  MxExtractError(const std::string& extractorName, const std::string& interfaceName, const std::string& message)
    : m_message(interfaceName + " " + extractorName + " " + message)
  {
  }

  const char* what() const noexcept override { return m_message.c_str(); }

private:
  std::string m_message;
};
