#include <Quillon/SoGLError.h>

#include <GL/glu.h>

#include <cstdarg>

namespace
{
SoType s_classTypeId;
SoErrorCB* s_handlerCB = nullptr;
void* s_cbData = nullptr;
bool s_wasInitted = false;
} // namespace

void SoGLError::initClass()
{
  if (!s_classTypeId.isBad())
    return;
  s_classTypeId = SoType::createType(SoType::fromName("SoError"), "GLError");
  if (!s_wasInitted)
  {
    s_handlerCB = &SoError::defaultHandlerCB;
    s_cbData = nullptr;
  }
  s_wasInitted = true;
}

void SoGLError::exitClass()
{
  SoType::removeType("GLError");
  s_classTypeId = SoType::badType();
}

void SoGLError::setHandlerCallback(SoErrorCB* cb, void* data)
{
  s_handlerCB = cb;
  s_cbData = data;
  s_wasInitted = true;
}

SoErrorCB* SoGLError::getHandlerCallback()
{
  return s_handlerCB;
}

void* SoGLError::getHandlerData()
{
  return s_cbData;
}

SoType SoGLError::getClassTypeId()
{
  return s_classTypeId;
}

SoType SoGLError::getTypeId() const
{
  return s_classTypeId;
}

SoErrorCB* SoGLError::getHandler(void*& data) const
{
  data = s_cbData;
  return s_handlerCB;
}

bool SoGLError::isInit() const
{
  return s_wasInitted;
}

void SoGLError::post(int glErrorCode, const char* glFunctionName, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  const SbString message = SoError::format(format, args);
  va_end(args);

  SbString text("Quillon GL error : ");
  if (glFunctionName != nullptr)
  {
    text += glFunctionName;
    text += " returned ";
  }
  text += "GL Error ";
  text += SbString(glErrorCode);
  text += " : ";
  if (const GLubyte* glu = gluErrorString(static_cast<GLenum>(glErrorCode)))
  {
    text += "(";
    text += reinterpret_cast<const char*>(glu);
    text += ")";
  }
  text += message;
  text += "\r\n";

  SoGLError error;
  error.setDebugString(text);
  error.handleError();
}
