#pragma once
// What the GPU is doing with a Vulkan frame's images; the frame description carries the
// previous frame's state to the OpenGL side.

namespace dazeridodeda
{
namespace vulkan
{

enum class WorkState : int
{
  NONE = 0,
  REVERSE_PRESENTING = 1,
  RENDERING = 2,
  PRESENTING = 3
};

} // namespace vulkan
} // namespace dazeridodeda
