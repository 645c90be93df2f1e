#pragma once
// An identity of the current OpenGL context that is never given to another context. The native
// handle is not enough: a destroyed context's handle can come back for a new one, and objects
// cached against it would then be used in a context where they do not exist.
#include <cstdint>

namespace quillon
{
namespace draw
{
// 0 when no context is current.
uint64_t currentContextId();
} // namespace draw
} // namespace quillon
