#pragma once
// Builds the small built-in programs of the present paths and the overlay from vertex and
// fragment sources, logging compile and link failures at error level under the given name.

#include <Quillon/SoGLGlew.h>

#include <initializer_list>
#include <utility>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{

// Returns the linked program, or 0 (nothing left behind) when a stage or the link failed.
// 'attribLocations' are bound before the link.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::initializer_list<std::pair<GLuint, const char*>> attribLocations = {});

} // namespace GL
} // namespace utils
} // namespace dazeridodeda
