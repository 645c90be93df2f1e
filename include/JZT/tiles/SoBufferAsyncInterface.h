#pragma once
// A tile buffer whose data may arrive later: the tile loader asks whether it is in memory and
// may ask it to fetch again, telling the notifier when the data is there.

class SoBufferAsyncNotifierInterface;

class SoBufferAsyncInterface
{
public:
  virtual bool isInMemory() = 0;
  virtual void requestRefetch(SoBufferAsyncNotifierInterface* notifier, double weight) = 0;
  virtual ~SoBufferAsyncInterface() = default;
};
