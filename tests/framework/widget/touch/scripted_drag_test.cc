// A drag from an input script through the input path: the front touch
// source posts the pointer's panel touches to the screens, the widget under
// the camera's ray
// captures the pointer by its capture policy and attaches its tracking
// recognizer to the front panel's table, which follows the scripted finger
// on the real panel; its track start and moves reach the widget's gesture
// handler, which drags the widget in its plane.
#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/screen/ui_system.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

class ScriptedDragTest : public testing::GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    page = NewForTest<testing::FakePage>(environment.get());
    auto* camera = NewForTest<testing::FakeCamera>(page);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    (void)camera->ApplyRotationEuler(Vector4(0.0f, 3.1415927f, 0.0f, 0.0f), 0, 0);
    page->camera = camera;
    ASSERT_EQ(0, environment->AddRootWidget(page, 0, nullptr));
    environment->RebuildDrawOrder();
    dragged = NewForTest<WidgetBase>(page);
    dragged->accepted_mask_ |= kEventTouch | kEventPanelTouch;
    dragged->size_ = Vector4(200.0f, 200.0f, 10.0f, 0.0f);
    dragged->pre_hit_mode_ = 0;  // a box test, as a button
    dragged->post_hit_mode_ = 0;
    dragged->SetGestureFlags(0x10, 1);
    dragged->SetTouchTrackMode(0x110);
  }
  void TearDown() override {
    (void)environment->RemoveRootWidget(page);
    delete page;
    GestureTest::TearDown();
  }
  // One frame: the devices and sources (the front touch source posts the
  // panel's touches), then the environment's dispatch.
  void InputFrame() {
    Wait();
    UiSystemProcessInput();
    environment->DispatchInput();
  }

  testing::FakePage* page = nullptr;
  WidgetBase* dragged = nullptr;
};

TEST_F(ScriptedDragTest, TheWidgetFollowsTheFingerAndLetsGoAtTheLift) {
  // Screen (480, 272) is the centre; the finger goes 60 right and 40 up.
  Script(
      "20ms touch front 1:500,262\n"
      "60ms touch front 1:520,252\n"
      "100ms touch front 1:540,242\n"
      "140ms touch front 1:560,222\n"
      "300ms touch front\n");
  for (int i = 0; i < 8; ++i) InputFrame();
  EXPECT_EQ(dragged, environment->capture(0, 0).owner);
  ASSERT_NE(nullptr, dragged->first_manipulation_);
  for (int i = 0; i < 12; ++i) InputFrame();
  EXPECT_NEAR(60.0f, dragged->position_.x, 0.5f);
  EXPECT_NEAR(40.0f, dragged->position_.y, 0.5f);
  EXPECT_NEAR(0.0f, dragged->position_.z, 1e-3f);
  for (int i = 0; i < 10; ++i) InputFrame();
  EXPECT_EQ(nullptr, dragged->first_manipulation_) << "the track ended";
  EXPECT_EQ(nullptr, environment->capture(0, 0).owner) << "released at the lift";
}

}  // namespace
}  // namespace qel::widget
