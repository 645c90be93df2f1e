#pragma once
// Base of buffers shared with a graphics or compute API (an OpenGL buffer, for example):
// their storage belongs to a device context, and CPU access goes through map()/unmap().

#include <Quillon/SoBufferObject.h>

class SoInteropBufferObject : public SoBufferObject
{
protected:
  SoInteropBufferObject() = default;
  ~SoInteropBufferObject() override = default;
};
