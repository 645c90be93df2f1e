#pragma once
// OpenGL error codes reported through the core's error machinery. A post's text is
// "Quillon GL error : " [+ function + " returned "] + "GL Error " + code + " : "
// [+ "(" + GLU's text for the code + ")"] + the formatted message + "\r\n".

#include <Quillon/SoError.h>
#include <Quillon/SoType.h>

class SoGLError : public SoError
{
public:
  static void initClass();
  static void exitClass();

  static void setHandlerCallback(SoErrorCB* cb, void* data);
  static SoErrorCB* getHandlerCallback();
  static void* getHandlerData();

  static SoType getClassTypeId();
  virtual SoType getTypeId() const;

  static void post(int glErrorCode, const char* glFunctionName, const char* format, ...) QLN_PRINTF_FORMAT(3, 4);

protected:
  SoErrorCB* getHandler(void*& data) const override;
  bool isInit() const override;
};
