#pragma once
// SoCpuBufferBasicProperty with the asynchronous interface: as it stands it always answers
// "not in memory" and ignores refetch requests; a derived class whose data arrives later gives
// the real answers. Run-time type "CpuBufferAsyncBasicProperty" under "CpuBufferBasicProperty".

#include <JZT/tiles/SoBufferAsyncInterface.h>
#include <JZT/tiles/SoCpuBufferBasicProperty.h>

class SoCpuBufferAsyncBasicProperty : public SoCpuBufferBasicProperty, public SoBufferAsyncInterface
{
public:
  SoCpuBufferAsyncBasicProperty() = default;

  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  bool isInMemory() override { return false; }
  void requestRefetch(SoBufferAsyncNotifierInterface*, double) override {}

protected:
  ~SoCpuBufferAsyncBasicProperty() override = default;
};
