#include "utils/GL/ContextHelpers.h"

namespace dazeridodeda
{
namespace utils
{
namespace GL
{

bool initializeGlew()
{
  // The EGL loader set-up comes with the OpenGL back end; until then no loader is available.
  return false;
}

} // namespace GL
} // namespace utils
} // namespace dazeridodeda
