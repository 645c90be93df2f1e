#pragma once
// EGL helpers of the OpenGL back end.

namespace dazeridodeda
{
namespace utils
{
namespace GL
{

// One-time set-up of EGL and the OpenGL function loader; true once it has succeeded.
bool initializeGlew();

} // namespace GL
} // namespace utils
} // namespace dazeridodeda
