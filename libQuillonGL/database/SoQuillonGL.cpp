#include <Quillon/SoQuillonGL.h>

#include <Quillon/SoGLBufferObject.h>
#include <Quillon/SoGLContext.h>
#include <Quillon/SoGLDevice.h>
#include <Quillon/SoGLError.h>
#include <Quillon/SoGLExtension.h>
#include <Quillon/SoGLWindow.h>
#include <Quillon/SoLibQuillonGLWrapper.h>
#include <Quillon/SoModule.h>
#include <Quillon/SoQuillonBase.h>

namespace
{
int s_initCount = 0;

class SoQuillonGLModule : public SoModule
{
public:
  SoQuillonGLModule() : SoModule("libqor_quillon_gl.so", "10.19.0.0", "", "Linux", true, true) {}
};

const SoQuillonGLModule s_module;
} // namespace

void SoQuillonGL::init()
{
  if (s_initCount == 0)
  {
    SoQuillonBase::init();
    SoLibQuillonGLWrapper::instance(false);
    SoGLExtension::initClass();
    SoGLError::initClass();
    SoGLContext::initClass();
    SoGLWindow::initClass();
    SoGLBufferObject::initClass();
  }
  ++s_initCount;
}

void SoQuillonGL::finish()
{
  if (s_initCount == 0 || --s_initCount != 0)
    return;
  SoGLWindow::exitClass();
  SoGLContext::exitClass();
  SoGLError::exitClass();
  SoGLExtension::exitClass();
  SoGLBufferObject::exitClass();
  SoLibQuillonGLWrapper::finish();
  SoGLDevice::exitClass();
  SoQuillonBase::finish();
}

bool SoQuillonGL::isInitialized()
{
  return s_initCount > 0;
}
