#pragma once
// Helpers for the Vulkan tests: the validation layer's record (VulkanValidation.h), the
// context helpers, and scoped preferences.

#include "../ContextTestSupport.h"
#include "VulkanValidation.h"

#include <Quillon/SoPreferences.h>

#include <spdlog/sinks/base_sink.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace dazeridodeda
{
namespace test
{

// Preferences set for one scope.
class ScopedPreferences
{
public:
  ScopedPreferences(std::initializer_list<std::pair<const char*, const char*>> values)
  {
    for (const auto& value : values)
    {
      SoPreferences::setValue(value.first, value.second);
      m_keys.push_back(value.first);
    }
  }
  ~ScopedPreferences()
  {
    for (const char* key : m_keys)
      SoPreferences::setValue(key, nullptr);
  }

private:
  std::vector<const char*> m_keys;
};

} // namespace test
} // namespace dazeridodeda
