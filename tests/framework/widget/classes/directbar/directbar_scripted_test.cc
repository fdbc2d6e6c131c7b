// A direct bar driven by input scripts through the whole input path on the
// virtual clock: the front panel's reports become panel touches that the
// camera's ray delivers to the bar, which captures the finger on its press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/directbar/directbar.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/scripted_page_test.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;

// A bar of 100 x 300 at the screen's centre (screen x 430..530, y 122..422)
// with ten items in bands of 24.8 from y 124 down; the closed bar takes
// touches only on its 64 x 64 launch button around the centre.
class DirectbarScriptedTest : public testing::ScriptedPageTest {
 protected:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    bar = NewForTest<Directbar>(page, 0);
    ASSERT_EQ(0, bar->SetSize(Vector4(100.0f, 300.0f, 0.0f, 0.0f)));
    ASSERT_LE(0, bar->SetDrawObjString(u"a,b,c,d,e,f,g,h,i,j", kDirectbarPartLabel));
    callbacks.Watch(bar, {kDirectbarPressCallback, kDirectbarChosenCallback,
                          kDirectbarHighlightCallback, kDirectbarLeftCallback,
                          kDirectbarCancelCallback});
    RunFrames(2);
  }
  // Frames until `ms` after the script's start; the bar state after each.
  std::vector<int32_t> Until(uint32_t ms) {
    std::vector<int32_t> states;
    RunUntil(ms, [&]() { states.push_back(bar->bar_state()); });
    return states;
  }

  Directbar* bar = nullptr;
  CallbackRecorder callbacks;
};

TEST_F(DirectbarScriptedTest, ASlideFromTheLaunchButtonChoosesTheItemItEndsOn) {
  // y 0 is item 5, y 25 item 3, y 50 item 2.
  Play(
      "20ms touch front 1:480,272\n"
      "60ms touch front 1:480,247\n"
      "100ms touch front 1:480,222\n"
      "140ms touch front 1:480,222\n"
      "160ms touch front\n");
  (void)Until(120);
  EXPECT_EQ(kDirectbarTracking, bar->bar_state());
  EXPECT_EQ(2, bar->highlighted_item());
  (void)Until(400);
  EXPECT_EQ(kDirectbarClosed, bar->bar_state());
  EXPECT_EQ(-1, bar->tracked_pointer());
  EXPECT_EQ((std::vector<int32_t>{kDirectbarPressCallback, kDirectbarHighlightCallback,
                                  kDirectbarHighlightCallback, kDirectbarChosenCallback}),
            callbacks.ids);
  EXPECT_EQ((std::vector<int32_t>{0, 3, 2, 2}), callbacks.params);
}

TEST_F(DirectbarScriptedTest, APressBesideTheClosedButtonDoesNotOpenTheBar) {
  // Inside the widget but outside the launch button's square.
  Play("20ms touch front 1:480,172\n60ms touch front\n");
  (void)Until(200);
  EXPECT_EQ(kDirectbarClosed, bar->bar_state());
  EXPECT_TRUE(callbacks.ids.empty());
}

}  // namespace
}  // namespace qel::widget
