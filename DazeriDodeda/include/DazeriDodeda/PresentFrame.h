#pragma once
// Draws an engine frame into the framebuffer the caller has bound, on the caller's thread and
// in the caller's context.

namespace dazeridodeda
{

class FramebufferParameterEventArg;

class PresentFrame
{
public:
  virtual ~PresentFrame() = default;
  virtual void presentFrame(const FramebufferParameterEventArg* parameters) = 0;
};

} // namespace dazeridodeda
