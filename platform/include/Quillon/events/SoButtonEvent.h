#pragma once
#include <Quillon/events/SoEvent.h>

// Event of a button going down or up.
class SoButtonEvent : public SoEvent
{
public:
  enum State
  {
    UP,
    DOWN,
    UNKNOWN
  };
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();
  void setState(State state) { m_state = state; }
  State getState() const { return m_state; }

private:
  static SoType s_classTypeId;
  State m_state = UNKNOWN;
};
