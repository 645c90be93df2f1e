#pragma once
// Callback that an asynchronous tile buffer calls when the data it was asked to refetch has
// arrived. Reference counted; may be called from any thread.

#include <Quillon/SbThreadMutex.h>
#include <Quillon/SoRefCounter.h>

class SoBufferAsyncNotifierInterface : public SoRefCounter
{
public:
  // True when someone was told about the new data.
  virtual bool refetchNotify() = 0;

protected:
  ~SoBufferAsyncNotifierInterface() override = default;

  SbThreadMutex m_asynchNotifierMtx;
};
