#pragma once
// Per-thread tables of the toolkit's OpenGL function loader: each thread keeps one loader
// object per native context it made current, found only by that thread; all of a thread's
// objects go when the thread ends.

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{

// The calling thread's loader object for its current EGL context, made and initialised on
// first request.
SoGLGlew* initGlewForCurrentContext();
// OpenGL and EGL function tables of that object.
SoGLEWContext* glewGetContext();
SoEGLEWContext* eglewGetContext();

namespace utils
{
namespace GL
{

class GlewContextTables
{
public:
  static SoGLGlew* getGlewContextInfo();
  // Deletes the calling thread's object for 'context', if it has one; else does nothing.
  static void destroyContext(void* context);
  // Number of objects the calling thread holds (0 when it never asked for one).
  static size_t size();
};

} // namespace GL
} // namespace utils
} // namespace dazeridodeda
