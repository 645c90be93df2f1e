#include "utils/ThreadName.h"

namespace dazeridodeda
{
namespace helper
{

void setThreadName(std::thread::id, const std::string&)
{
}

} // namespace helper
} // namespace dazeridodeda
