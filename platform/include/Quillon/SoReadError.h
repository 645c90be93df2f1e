#pragma once
#include <Quillon/SoError.h>

class SoInput;

// Error met while reading a scene file; the text names the file and the line.
class SoReadError : public SoError
{
public:
  static void post(const SoInput* in, const char* format, ...) QLN_PRINTF_FORMAT(2, 3);
  static void setHandlerCallback(SoErrorCB* cb, void* data);
  static SoErrorCB* getHandlerCallback();
  static void* getHandlerData();

protected:
  SoErrorCB* getHandler(void*& data) const override;
};
