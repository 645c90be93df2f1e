#pragma once
#include <Quillon/SbTime.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2s.h>
#include <Quillon/SbViewportRegion.h>
#include <Quillon/SoTypedObject.h>

// Base of the user input events: where (pixels in the window, origin bottom left), when, and
// the modifier keys held.
class SoEvent : public SoTypedObject
{
public:
  SoEvent() = default;
  ~SoEvent() override = default;
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();
  // Every event class of the kernel.
  static void initClasses();

  void setPosition(const SbVec2s& position) { m_position = position; }
  const SbVec2s& getPosition() const { return m_position; }
  // Position in the viewport, in pixels from its origin.
  SbVec2s getPosition(const SbViewportRegion& viewport) const;
  // Position in the viewport, from (0, 0) to (1, 1).
  SbVec2f getNormalizedPosition(const SbViewportRegion& viewport) const;
  void setTime(const SbTime& time) { m_time = time; }
  const SbTime& getTime() const { return m_time; }
  void setShiftDown(SbBool flag) { m_shift = flag != 0; }
  void setCtrlDown(SbBool flag) { m_ctrl = flag != 0; }
  void setAltDown(SbBool flag) { m_alt = flag != 0; }
  SbBool wasShiftDown() const { return m_shift; }
  SbBool wasCtrlDown() const { return m_ctrl; }
  SbBool wasAltDown() const { return m_alt; }

private:
  static SoType s_classTypeId;
  SbVec2s m_position{0, 0};
  SbTime m_time;
  bool m_shift = false;
  bool m_ctrl = false;
  bool m_alt = false;
};
