#pragma once
// Failed memory allocations. Text of a post: "Quillon Memory Error: <what>".

#include <Quillon/SoError.h>

class SoMemoryError : public SoError
{
public:
  // Handler of SoMemoryError posts; null restores the default handler.
  static void setHandlerCallback(SoErrorCB* cb, void* data);
  static SoErrorCB* getHandlerCallback();
  static void* getHandlerData();

  // 'whatWasAllocated' names the object that could not be allocated.
  static void post(const char* whatWasAllocated);

protected:
  SoErrorCB* getHandler(void*& data) const override;
};
