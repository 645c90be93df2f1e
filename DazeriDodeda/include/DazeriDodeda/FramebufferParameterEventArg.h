#pragma once
// Description of a frame handed to the present paths: the frame size, and for the OpenGL back
// end the names of the colour and depth textures that hold it.

#include <Quillon/SbVec2i32.h>

namespace dazeridodeda
{

class FramebufferParameterEventArg
{
public:
  FramebufferParameterEventArg() = default;
  virtual ~FramebufferParameterEventArg() = default;

  const SbVec2i32& getSize() const { return m_size; }
  void setSize(const SbVec2i32& size) { m_size = size; }

private:
  SbVec2i32 m_size{0, 0};
};

class FramebufferParameterGLEventArg : public FramebufferParameterEventArg
{
public:
  unsigned getColorTexId() const { return m_colorTexId; }
  unsigned getDepthTexId() const { return m_depthTexId; }
  void setColorTexId(unsigned id) { m_colorTexId = id; }
  void setDepthTexId(unsigned id) { m_depthTexId = id; }

private:
  unsigned m_colorTexId = 0;
  unsigned m_depthTexId = 0;
};

} // namespace dazeridodeda
