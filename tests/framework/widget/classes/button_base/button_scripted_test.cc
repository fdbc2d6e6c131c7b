// A button driven as a person would: an input script played on the virtual
// clock through the framework's frames (the input stand-ins, the input
// manager, the environment's dispatch, the pad's recognizers), with a
// recording sound hook. Touches need a page's real camera to find the
// button and are driven event by event in button_base_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/button/button.h"
#include "platform/input/input_feed.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::FakeCamera;
using testing::FakePage;
using testing::FrameHarness;
using testing::SoundRecorder;

constexpr int32_t kNormal = kButtonCallbackNormal;
constexpr int32_t kPress = kButtonCallbackPress;
constexpr int32_t kDecide = kButtonCallbackDecide;

struct Scene {
  explicit Scene(FrameHarness& harness) {
    Environment& env = harness.environment();
    page = NewForTest<FakePage>(&env);
    page->camera = NewForTest<FakeCamera>(page);
    EXPECT_EQ(0, env.AddRootWidget(page, 0, nullptr));
    button = NewForTest<Button>(page, 0);
    (void)button->SetSize(Vector4(200, 100, 0, 0));
    sounds.Install(&env, button);
    callbacks.Watch(button, {kNormal, kPress, kButtonCallbackPressOut,
                             kButtonCallbackLongPress, kDecide});
    EXPECT_EQ(0, env.SetFocusWidget(button, 0));
  }
  FakePage* page = nullptr;
  Button* button = nullptr;
  SoundRecorder sounds;
  CallbackRecorder callbacks;
};

void Play(const std::string& script) {
  std::string error;
  ASSERT_EQ(0, platform::InputFeed::Get().LoadScript(script, &error)) << error;
}

TEST(ButtonScriptedTest, ThePadsDecideButtonPressesAndDecides) {
  FrameHarness harness;
  Scene scene(harness);
  (void)harness.RunFrames(5);
  Play("0 pad\n100ms pad face1\n+100ms pad\n");  // face1 is the decide button
  (void)harness.RunFrames(40);
  EXPECT_EQ((std::vector<int32_t>{kPress, kDecide, kNormal}), scene.callbacks.ids);
  EXPECT_EQ((std::vector<int32_t>{1, 4}), scene.sounds.played);
  EXPECT_EQ(kButtonNormal, scene.button->button_state());
}

TEST(ButtonScriptedTest, OtherPadButtonsLeaveTheButtonAlone) {
  FrameHarness harness;
  Scene scene(harness);
  (void)harness.RunFrames(5);
  Play("0 pad\n100ms pad face3\n+100ms pad\n300ms pad face4\n+100ms pad\n");
  (void)harness.RunFrames(40);
  EXPECT_TRUE(scene.callbacks.ids.empty());
  EXPECT_TRUE(scene.sounds.played.empty());
}

}  // namespace
}  // namespace qel::widget
