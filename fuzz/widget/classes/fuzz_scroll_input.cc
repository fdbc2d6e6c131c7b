// Touch input of any shape fed to a page of nested scroll views: a vertical
// view holding a horizontal strip and a second vertical view. Each 8-byte
// record of the input is one touch sample: a time step, the panel, how
// many fingers, their ids and positions (off the screen too). The samples
// play on the virtual clock through the real panels, input manager and
// environment, one frame at a time; then every finger lifts. Checks: no
// content position that is not a number, and the drag tracker idle again
// once the fingers are up and the motion has settled.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/screen/ui_system.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::Vector4;
using qel::widget::ScrollDragTracker;
using qel::widget::ScrollView;
using qel::widget::ScrollViewBase;

constexpr uint32_t kFrameUs = 16667;
constexpr size_t kRecordBytes = 8;
constexpr size_t kMaxRecords = 256;

ScrollView* View(qel::widget::WidgetBase* parent, float w, float h, const Vector4& box,
                 float y) {
  auto* view = qel::NewForTest<ScrollView>(parent, 0);
  (void)view->SetSize(Vector4(w, h, 10.0f, 0.0f));
  (void)view->SetPosition(Vector4(0.0f, y, 0.0f, 0.0f));
  view->SetManualViewBox(box);
  view->UpdateViewBox();
  return view;
}

void Abort(const char* what) {
  std::fprintf(stderr, "fuzz_scroll_input: %s\n", what);
  std::abort();
}

void Check(ScrollViewBase* v) {
  const qel::Vector2 p = v->ContentPosition();
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) Abort("a content position is not a number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::SetVirtualClockForTesting(true);
  platform::ResetInputForTesting();
  (void)tovThreadDelay(1000000);
  qel::FrameTimer::SetFrameStepForTesting(1.0f);
  qel::TouchPanel::SetScreenSize(960, 544);
  qel::TouchPanel::SetScreenMapping(0, 0, 960, 544);
  if (qel::InputManager::Init(qel::InputManagerParams{0}) != 0) return 0;
  {
    auto environment = qel::UniqueForTest<qel::widget::Environment>(nullptr, 0, 1);
    (void)environment->RegisterPadSource();
    auto* page = qel::NewForTest<qel::widget::testing::FakePage>(environment.get());
    auto* camera = qel::NewForTest<qel::widget::testing::FakeCamera>(page);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    (void)camera->ApplyRotationEuler(Vector4(0.0f, 3.1415927f, 0.0f, 0.0f), 0, 0);
    page->camera = camera;
    (void)environment->AddRootWidget(page, 0, nullptr);
    environment->RebuildDrawOrder();
    qel::widget::testing::Frames frames(environment.get());
    frames.AddScreen(page);
    ScrollView* outer = View(page, 600, 400, Vector4(-300, 200, 300, -1800), 0);
    ScrollView* strip = View(outer->GetChildContainer(), 600, 100, Vector4(-300, 50, 1700, -50), 100);
    ScrollView* inner = View(outer->GetChildContainer(), 600, 200, Vector4(-300, 100, 300, -700), -150);
    ScrollViewBase* views[] = {outer, strip, inner};

    const uint64_t origin = platform::Clock::NowUs() + kFrameUs;
    uint64_t at = origin;
    const size_t records = std::min(size / kRecordBytes, kMaxRecords);
    platform::InputFeed& feed = platform::InputFeed::Get();
    for (size_t i = 0; i < records; ++i) {
      const uint8_t* r = data + i * kRecordBytes;
      at += static_cast<uint64_t>(r[0]) * 500;  // up to 127 ms between samples
      platform::TouchInput touch;
      touch.panel = r[1] & 1;
      const int fingers = (r[1] >> 1) % 4;
      for (int f = 0; f < fingers; ++f) {
        platform::TouchPoint point;
        point.id = static_cast<uint8_t>((r[2] >> (2 * f)) & 3);
        point.x = static_cast<int16_t>((r[3 + f] * 8) - 64 + (r[6] & 0x3F) * f);
        point.y = static_cast<int16_t>((r[4 + (f & 1)] * 5) - 64 + (r[7] & 0x1F) * f);
        touch.touches.push_back(point);
      }
      feed.Add(at, touch);
    }
    // Every finger lifts at the end.
    for (int32_t panel = 0; panel < 2; ++panel) {
      platform::TouchInput up;
      up.panel = panel;
      feed.Add(at + kFrameUs, up);
    }
    const uint64_t end = at + 4000000;  // the motion's settling time after the lift
    while (platform::Clock::NowUs() < end) {
      (void)tovThreadDelay(kFrameUs);
      qel::FrameTimer::Update();
      qel::widget::UiSystemProcessInput();
      environment->DispatchInput();
      frames.Run();
      frames.Drain();
      for (ScrollViewBase* v : views) Check(v);
    }
    ScrollDragTracker& tracker = ScrollDragTracker::Get();
    if (tracker.state != qel::widget::DragState::kIdle || !tracker.chain.empty()) {
      Abort("the drag tracker is not idle once every finger is up");
    }
    (void)environment->RemoveRootWidget(page);
    delete page;
    qel::widget::RunTreeOperations();
  }
  ScrollDragTracker::Get().ResetForTesting();
  (void)qel::InputManager::Term();
  qel::FrameTimer::ResetForTesting();
  platform::ResetInputForTesting();
  return 0;
}
