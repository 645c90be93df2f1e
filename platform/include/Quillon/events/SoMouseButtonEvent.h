#pragma once
#include <Quillon/events/SoButtonEvent.h>

// A mouse button pressed or released.
class SoMouseButtonEvent : public SoButtonEvent
{
public:
  enum Button
  {
    ANY,
    BUTTON1,
    BUTTON2,
    BUTTON3
  };
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();
  void setButton(Button button) { m_button = button; }
  Button getButton() const { return m_button; }
  static SbBool isButtonPressEvent(const SoEvent* event, Button button);
  static SbBool isButtonReleaseEvent(const SoEvent* event, Button button);

private:
  static SoType s_classTypeId;
  Button m_button = ANY;
};
