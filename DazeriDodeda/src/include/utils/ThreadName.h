#pragma once
// Hook through which the engine names its threads.

#include <string>
#include <thread>

namespace dazeridodeda
{
namespace helper
{

// Does nothing on Linux: the engine's behaviour doesn't depend on thread names.
void setThreadName(std::thread::id id, const std::string& name);

} // namespace helper
} // namespace dazeridodeda
