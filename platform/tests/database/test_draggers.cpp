// Draggers driven by synthetic mouse events through the handle-event action.
#include <Quillon/SoDB.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoHandleEventAction.h>
#include <Quillon/draggers/SoTabBoxDragger.h>
#include <Quillon/draggers/SoTranslate1Dragger.h>
#include <Quillon/events/SoLocation2Event.h>
#include <Quillon/events/SoMouseButtonEvent.h>
#include <Quillon/nodes/SoOrthographicCamera.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoTranslation.h>

#include <gtest/gtest.h>

namespace
{
// 64 x 64 pixels over the world square [-2, 2]^2 seen from +z: one pixel is 1/16.
const int kSize = 64;
float worldX(int pixel) { return static_cast<float>(pixel) / kSize * 4.f - 2.f; }

struct Counts
{
  int start = 0, motion = 0, finish = 0, valueChanged = 0;
  int stateDuringMotion = -1;
};

void countStart(void* data, SoDragger*) { ++static_cast<Counts*>(data)->start; }
void countMotion(void* data, SoDragger* dragger)
{
  auto* counts = static_cast<Counts*>(data);
  ++counts->motion;
  if (dragger->isOfType(SoTabBoxDragger::getClassTypeId()))
    counts->stateDuringMotion = static_cast<SoTabBoxDragger*>(dragger)->getCurrentState();
}
void countFinish(void* data, SoDragger*) { ++static_cast<Counts*>(data)->finish; }
void countValue(void* data, SoDragger*) { ++static_cast<Counts*>(data)->valueChanged; }

class Draggers : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { SoDB::init(); }

  Draggers() : m_action(SbViewportRegion(kSize, kSize)) {}

  SoSeparator* sceneWith(SoDragger* dragger, const SbVec3f& offset)
  {
    m_root = new SoSeparator;
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
    camera->height.setValue(4.f);
    camera->nearDistance.setValue(1.f);
    camera->farDistance.setValue(10.f);
    m_root->addChild(camera);
    auto* translation = new SoTranslation;
    translation->translation.setValue(offset);
    m_root->addChild(translation);
    m_root->addChild(dragger);
    dragger->addStartCallback(&countStart, &m_counts);
    dragger->addMotionCallback(&countMotion, &m_counts);
    dragger->addFinishCallback(&countFinish, &m_counts);
    dragger->addValueChangedCallback(&countValue, &m_counts);
    return m_root.ptr();
  }

  // Sends one event; TRUE when a node handled it.
  SbBool button(int x, int y, SoButtonEvent::State state)
  {
    SoMouseButtonEvent event;
    event.setButton(SoMouseButtonEvent::BUTTON1);
    event.setState(state);
    event.setPosition(SbVec2s(static_cast<short>(x), static_cast<short>(y)));
    m_action.setEvent(&event);
    m_action.apply(m_root.ptr());
    m_action.setEvent(nullptr);
    return m_action.isHandled();
  }
  SbBool move(int x, int y)
  {
    SoLocation2Event event;
    event.setPosition(SbVec2s(static_cast<short>(x), static_cast<short>(y)));
    m_action.setEvent(&event);
    m_action.apply(m_root.ptr());
    m_action.setEvent(nullptr);
    return m_action.isHandled();
  }

  SoRef<SoSeparator> m_root;
  SoHandleEventAction m_action;
  Counts m_counts;
};
} // namespace

TEST_F(Draggers, TranslateDraggerMovesByTheWorldDeltaAlongItsAxis)
{
  auto* dragger = new SoTranslate1Dragger;
  // The bar spans x in [-0.5, 1.5] at y = 0.25 once the parent translation applies.
  sceneWith(dragger, SbVec3f(0.5f, 0.25f, 0.f));
  EXPECT_FALSE(button(5, 5, SoButtonEvent::DOWN)) << "a press beside the dragger is not its";
  EXPECT_EQ(m_action.getGrabber(), nullptr);

  ASSERT_TRUE(button(40, 36, SoButtonEvent::DOWN));
  EXPECT_EQ(m_action.getGrabber(), dragger);
  EXPECT_TRUE(dragger->isActive.getValue());
  EXPECT_TRUE(move(48, 36));
  EXPECT_FLOAT_EQ(dragger->translation.getValue()[0], worldX(48) - worldX(40));
  // Motion across the axis does not count; along it, the total delta from the press.
  EXPECT_TRUE(move(44, 50));
  EXPECT_FLOAT_EQ(dragger->translation.getValue()[0], worldX(44) - worldX(40));
  EXPECT_EQ(dragger->translation.getValue()[1], 0.f);
  EXPECT_EQ(dragger->translation.getValue()[2], 0.f);
  EXPECT_TRUE(button(44, 50, SoButtonEvent::UP));
  EXPECT_EQ(m_action.getGrabber(), nullptr);
  EXPECT_FALSE(dragger->isActive.getValue());

  EXPECT_EQ(m_counts.start, 1);
  EXPECT_EQ(m_counts.motion, 2);
  EXPECT_EQ(m_counts.valueChanged, 2) << "one value change per motion";
  EXPECT_EQ(m_counts.finish, 1);

  // Once released, motions reach no dragger.
  EXPECT_FALSE(move(60, 36));
  EXPECT_EQ(m_counts.motion, 2);
  EXPECT_FLOAT_EQ(dragger->translation.getValue()[0], 0.25f);
}

TEST_F(Draggers, DisabledValueChangedCallbacksStayQuiet)
{
  auto* dragger = new SoTranslate1Dragger;
  sceneWith(dragger, SbVec3f(0.f, 0.f, 0.f));
  EXPECT_TRUE(dragger->enableValueChangedCallbacks(FALSE));
  ASSERT_TRUE(button(32, 32, SoButtonEvent::DOWN));
  move(40, 32);
  button(40, 32, SoButtonEvent::UP);
  EXPECT_FLOAT_EQ(dragger->translation.getValue()[0], 0.5f);
  EXPECT_EQ(m_counts.valueChanged, 0);
  EXPECT_EQ(m_counts.motion, 1);
  EXPECT_FALSE(dragger->enableValueChangedCallbacks(TRUE));
}

TEST_F(Draggers, TabBoxTranslatesByItsFacesAndScalesByItsTabs)
{
  auto* dragger = new SoTabBoxDragger;
  sceneWith(dragger, SbVec3f(0.f, 0.f, 0.f));
  // Centre of the front face: translation in the face's plane.
  ASSERT_TRUE(button(32, 32, SoButtonEvent::DOWN));
  move(40, 28);
  EXPECT_EQ(m_counts.stateDuringMotion, SoTabBoxDragger::TRANSLATING);
  button(40, 28, SoButtonEvent::UP);
  EXPECT_EQ(dragger->getCurrentState(), SoTabBoxDragger::INACTIVE);
  EXPECT_FLOAT_EQ(dragger->translation.getValue()[0], 0.5f);
  EXPECT_FLOAT_EQ(dragger->translation.getValue()[1], -0.25f);
  EXPECT_EQ(dragger->scaleFactor.getValue(), SbVec3f(1.f, 1.f, 1.f));

  // Near the right edge (box x 0.875, y 0): the right side follows, the left one stays.
  ASSERT_TRUE(button(54, 28, SoButtonEvent::DOWN));
  move(62, 28);
  EXPECT_EQ(m_counts.stateDuringMotion, SoTabBoxDragger::SCALING);
  button(62, 28, SoButtonEvent::UP);
  const SbVec3f t = dragger->translation.getValue();
  const SbVec3f s = dragger->scaleFactor.getValue();
  EXPECT_FLOAT_EQ(s[0], 1.25f);
  EXPECT_FLOAT_EQ(s[1], 1.f);
  EXPECT_FLOAT_EQ(t[0] - s[0], -0.5f) << "left side in place";
  EXPECT_FLOAT_EQ(t[0] + s[0], 2.f) << "right side moved by the pointer's 0.5";
  EXPECT_EQ(m_counts.valueChanged, 2);
}
