#include <Quillon/SoError.h>

#include "SoErrorHandler.h"

#include <cstdio>

namespace
{
quillon::impl::ErrorHandlerSlot& handlerSlot()
{
  // Never destroyed: errors may be posted from static destructors.
  static auto* slot = new quillon::impl::ErrorHandlerSlot;
  return *slot;
}
} // namespace

void SoError::setHandlerCallback(SoErrorCB* cb, void* data)
{
  handlerSlot().set(cb, data);
}

SoErrorCB* SoError::getHandlerCallback()
{
  return handlerSlot().callback();
}

void* SoError::getHandlerData()
{
  return handlerSlot().data();
}

SoErrorCB* SoError::getHandler(void*& data) const
{
  return handlerSlot().get(data);
}

SbString SoError::format(const char* fmt, va_list args)
{
  SbString text;
  text.vsprintf(fmt, args);
  return text;
}

void SoError::post(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  SoError error;
  error.setDebugString(SoError::format(format, args));
  va_end(args);
  error.handleError();
}

void SoError::defaultHandlerCB(const SoError* error, void*)
{
  if (!error)
    return;
  // One write per message so that posts from several threads do not interleave.
  const SbString line = error->getDebugString() + "\n";
  std::fwrite(line.getString(), 1, line.getSize(), stderr);
  std::fflush(stderr);
}

void SoError::handleError()
{
  void* data = nullptr;
  SoErrorCB* cb = getHandler(data);
  if (!cb || !isInit())
    cb = &SoError::defaultHandlerCB;
  cb(this, data);
}
