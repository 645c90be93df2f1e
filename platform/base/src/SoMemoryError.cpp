#include <Quillon/SoMemoryError.h>

#include "SoErrorHandler.h"

namespace
{
quillon::impl::ErrorHandlerSlot& handlerSlot()
{
  // Never destroyed: errors may be posted from static destructors.
  static auto* slot = new quillon::impl::ErrorHandlerSlot;
  return *slot;
}
} // namespace

void SoMemoryError::setHandlerCallback(SoErrorCB* cb, void* data)
{
  handlerSlot().set(cb, data);
}

SoErrorCB* SoMemoryError::getHandlerCallback()
{
  return handlerSlot().callback();
}

void* SoMemoryError::getHandlerData()
{
  return handlerSlot().data();
}

SoErrorCB* SoMemoryError::getHandler(void*& data) const
{
  return handlerSlot().get(data);
}

void SoMemoryError::post(const char* whatWasAllocated)
{
  SoMemoryError error;
  // The text is taken as is, never as a format.
  error.setDebugString(SbString("Quillon Memory Error: ") + (whatWasAllocated ? whatWasAllocated : ""));
  error.handleError();
}
