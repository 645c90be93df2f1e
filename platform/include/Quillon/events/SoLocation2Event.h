#pragma once
#include <Quillon/events/SoEvent.h>

// The pointer moved to the event's position.
class SoLocation2Event : public SoEvent
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();

private:
  static SoType s_classTypeId;
};
