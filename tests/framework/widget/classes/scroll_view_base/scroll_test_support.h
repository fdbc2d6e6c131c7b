// What the scroll-view tests share: a page on an environment with one
// scroll view of a chosen size and view box, callbacks counted by id, and
// a finger placed by writing the pointer's ray (the page's camera looks
// straight down the z axis, so a ray at (x, y) meets the view plane there).
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget::testing {

class ScrollTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ScrollDragTracker::Get().ResetForTesting();
  }
  void TearDown() override {
    ScrollDragTracker::Get().ResetForTesting();
    PageTest::TearDown();
  }

  // A view of w x h under `parent` (the page when null) showing `box`.
  template <typename View = ScrollViewBase>
  View* MakeView(float w, float h, const Vector4& box, WidgetBase* parent = nullptr) {
    auto* view = NewForTest<View>(parent != nullptr ? parent : page, -1);
    EXPECT_EQ(0, view->SetSize(Vector4(w, h, 0.0f, 0.0f)));
    view->SetViewBox(box);
    return view;
  }

  // Counts the notify callbacks of `id` raised on the view, keeping the
  // first parameter of the last one.
  void Count(ScrollViewBase* view, int32_t id) {
    (void)view->AddCallback(id,
                            NewForTest<EventFunctionCallback>(
                                [](int32_t cid, EventHandler*, WidgetEvent* e, uintptr_t word) {
                                  auto* self = reinterpret_cast<ScrollTest*>(word);
                                  ++self->fired[cid];
                                  self->last_param[cid] = e != nullptr ? e->param[0] : 0;
                                },
                                reinterpret_cast<uintptr_t>(this), kCallbackOwned),
                            0);
  }
  int Fired(int32_t id) {
    frames->Drain();
    return fired[id];
  }

  // Puts front pointer p at (x, y) of the page with the given last event.
  void Finger(int32_t p, float x, float y, uint32_t sub_code = 0x43) {
    TouchRay& ray = environment->pointers_[0][p].ray;
    ray.panel = 0;
    ray.pointer = p;
    ray.subCode = sub_code;
    ray.valid = 1;
    ray.origin = Vector4(x, y, 1000.0f, 1.0f);
    ray.point = Vector4(x, y, 0.0f, 1.0f);
  }

  static Vector2 Position(ScrollViewBase* view) { return view->ContentPosition(); }

  std::map<int32_t, int> fired;
  std::map<int32_t, uint32_t> last_param;
};

inline ::testing::AssertionResult Near2(const Vector2& expected, const Vector2& actual,
                                        float tolerance = 1e-3f) {
  const float e[2] = {expected.x, expected.y};
  const float a[2] = {actual.x, actual.y};
  return NearFloats(e, a, 2, tolerance);
}

}  // namespace qel::widget::testing
