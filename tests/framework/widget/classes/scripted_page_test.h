// A fake page with a camera looking at the screen's centre, on the real
// touch panels, input manager and environment, played from an input script
// on the virtual clock one program frame at a time (input, its dispatch,
// the widgets' updates and pre-draws, the deferred callbacks).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/screen/ui_system.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget::testing {

class ScriptedPageTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    page = NewForTest<FakePage>(environment.get());
    auto* camera = NewForTest<FakeCamera>(page);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    (void)camera->ApplyRotationEuler(Vector4(0.0f, 3.1415927f, 0.0f, 0.0f), 0, 0);
    page->camera = camera;
    ASSERT_EQ(0, environment->AddRootWidget(page, 0, nullptr));
    environment->RebuildDrawOrder();
    frames = std::make_unique<::qel::widget::testing::Frames>(environment.get());
    frames->AddScreen(page);
    // The one drag tracker of all scroll views starts idle in every test.
    ScrollDragTracker::Get().ResetForTesting();
  }
  void TearDown() override {
    ScrollDragTracker::Get().ResetForTesting();
    (void)environment->RemoveRootWidget(page);
    delete page;
    GestureTest::TearDown();
  }

  // One frame of the program. The front panel's touch margins are taken
  // each frame as the environment's update takes them.
  void ProgramFrame() {
    Wait();
    FrameTimer::Update();
    UpdateTouchMargins();
    UiSystemProcessInput();
    environment->DispatchInput();
    frames->Run();
    frames->Drain();
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) ProgramFrame();
  }
  // Frames until `ms` after the script's start, calling `after` after each.
  template <typename F>
  void RunUntil(uint32_t ms, F after) {
    const uint64_t end = start_ + static_cast<uint64_t>(ms) * 1000;
    while (platform::Clock::NowUs() < end) {
      ProgramFrame();
      after();
    }
  }
  void Play(const std::string& script) {
    Script(script);
    start_ = platform::Clock::NowUs();
  }
  // Plays the script and runs frames until `ms` after its start.
  void PlayUntil(const std::string& script, uint32_t ms) {
    Play(script);
    RunUntil(ms, [] {});
  }

  FakePage* page = nullptr;
  std::unique_ptr<::qel::widget::testing::Frames> frames;
  uint64_t start_ = 0;
};

}  // namespace qel::widget::testing
