#pragma once
// Copies the caller's current framebuffer into the textures named by the parameters, on the
// caller's thread and in the caller's context.

namespace dazeridodeda
{

class FramebufferParameterEventArg;

class ReversePresentFrame
{
public:
  virtual ~ReversePresentFrame() = default;
  virtual void reversePresentFrame(const FramebufferParameterEventArg* parameters) = 0;
};

} // namespace dazeridodeda
