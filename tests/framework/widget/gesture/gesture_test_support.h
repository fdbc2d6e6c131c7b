// What the gesture tests share: the real touch panels, input manager and
// environment (with its touch and pad sources) fed from an input script on
// the virtual clock, one 60 Hz frame at a time; recognizers attached to the
// sources' tables with ListenerTable::Add; and the gesture events each frame
// posted, with the frame's time since the script was loaded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_recognizer.h"
#include "framework/widget/screen/ui_system.h"
#include "platform/clock/clock.h"
#include "tests/framework/runtime/input/input_test_support.h"

namespace qel::widget::testing {

// One posted gesture event.
struct Gesture {
  uint32_t code;
  uint32_t index;  // pointer or button code
  uint32_t panel;  // or port
  int32_t x;
  int32_t y;
  uint32_t a;
  uint32_t b;
  uint32_t at_ms;  // the frame's time since the script was loaded
  WidgetBase* target;
};

// A listener that claims every channel it sits on while `capturing`, as
// another widget's capture recognizer would.
class Capturer : public InputListener {
 public:
  explicit Capturer(uintptr_t id) { BindListenerId(id); }
  uint32_t Update(const InputRecord*, int32_t) override {
    return capturing ? kListenerCapture : kListenerHandled;
  }
  bool capturing = true;
};

// A case's name as a test name: letters and digits, the rest '_'.
inline std::string CaseName(const char* name) {
  std::string out;
  for (const char* c = name; *c != '\0'; ++c) {
    const bool keep = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    out += keep ? *c : '_';
  }
  return out;
}

class GestureTest : public ScriptedInputTest {
 protected:
  void SetUp() override {
    ScriptedInputTest::SetUp();
    FrameTimer::SetFrameStepForTesting(1.0f);
    TouchPanel::SetScreenSize(960, 544);
    TouchPanel::SetScreenMapping(0, 0, 960, 544);
    ASSERT_EQ(0, InputManager::Init(InputManagerParams{0}));
    environment = UniqueForTest<Environment>(nullptr, 0, 1);
    ASSERT_EQ(0, environment->RegisterPadSource());
    GestureRecognizer::ResetTouchDistanceUnitForTesting();
    widget = UniqueForTest<WidgetBase>(nullptr);
    // The first update sees the start of the panels' report streams.
    Frame();
    gestures.clear();
    origin_ = platform::Clock::NowUs();
  }
  void TearDown() override {
    environment.reset();
    widget.reset();
    (void)InputManager::Term();
    FrameTimer::ResetForTesting();
    ScriptedInputTest::TearDown();
  }

  uintptr_t id() const { return reinterpret_cast<uintptr_t>(widget.get()); }
  ListenerTable& front() { return *environment->TouchSource(0); }
  ListenerTable& pad() { return *environment->pad_source_.Get(); }

  template <typename T>
  SharedRef<Listener> Attach(ListenerTable& table, int32_t channel, int32_t key, T* recognizer) {
    SharedRef<Listener> ref(SharedRef<T>::Adopt(recognizer));
    EXPECT_EQ(0, table.Add(channel, key, ref));
    return ref;
  }

  // Loads the script with its time 0 now.
  void Script(const std::string& text) { origin_ = Load(text); }

  // One frame of input: the devices' poll, the sources' updates and their
  // listeners' pass; the gesture events posted are kept, the rest dropped.
  void Frame() {
    Wait();
    UiSystemProcessInput();
    TakeEvents();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until `ms` after the script's start.
  void RunUntil(uint32_t ms) {
    while (platform::Clock::NowUs() < origin_ + static_cast<uint64_t>(ms) * 1000) Frame();
  }
  void TakeEvents() {
    const auto now_ms = static_cast<uint32_t>((platform::Clock::NowUs() - origin_) / 1000);
    WidgetEvent e;
    while (environment->event_queue().Pop(&e) == 0) {
      if (e.Code() != kEventGesture) continue;
      gestures.push_back({(e.data >> 8) & 0xFF, e.data & 0xFF, (e.data >> 20) & 0xF,
                          static_cast<int32_t>(e.param[0]), static_cast<int32_t>(e.param[1]),
                          e.param[2], e.param[3], now_ms, e.target});
    }
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const Gesture& g : gestures) codes.push_back(g.code);
    return codes;
  }
  // Screen pixels per gesture unit (8.75 with the default front panel).
  static float Unit() { return GestureRecognizer::TouchDistanceUnit(); }

  std::unique_ptr<Environment> environment;
  std::unique_ptr<WidgetBase> widget;
  std::vector<Gesture> gestures;

 private:
  uint64_t origin_ = 0;
};

}  // namespace qel::widget::testing
