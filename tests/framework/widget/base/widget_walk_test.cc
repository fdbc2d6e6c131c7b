// The frame's walks pass by a plain subtree that had nothing to do in the
// last frame; every way of giving one of its widgets work again must still
// reach that widget on the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/widget/event/event_callback.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;

// page > widget > outer > inner, and `adjusted` below outer following its
// width: all plain, run until the walks have marked them.
class WalkTest : public testing::PageTest {
 protected:
  // Builds the tree and runs it until it is idle. The size and the adjust mode count as work
  // themselves, so frames have to pass before the marks can appear, and the drain removes the
  // events left from construction.
  void SetUp() override {
    PageTest::SetUp();
    outer = NewForTest<WidgetBase>(widget);
    inner = NewForTest<WidgetBase>(outer);
    adjusted = NewForTest<WidgetBase>(outer);
    ASSERT_EQ(0, outer->SetSize(Vector4(100, 50, 0, 0)));
    ASSERT_EQ(0, adjusted->SetAdjust(1, 0, 0));
    frames->Run(2);
    (void)frames->Drain();
  }

  WidgetBase* outer = nullptr;
  WidgetBase* inner = nullptr;
  WidgetBase* adjusted = nullptr;
};

// A widget class whose frame hook counts.
class Counting : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  void OnFrame() override { ++frames_seen; }
  int frames_seen = 0;
};

// A mark states that the whole subtree below a widget is plain and idle. One derived descendant is
// enough to keep it off the entire chain above.
TEST_F(WalkTest, PlainSubtreesWithNothingToDoAreMarkedButNotTheirDerivedAncestors) {
  for (WidgetBase* w : {widget, outer, inner, adjusted}) {
    EXPECT_EQ(kWalkClean, w->walk_clean_) << "a plain widget with nothing to do";
  }
  EXPECT_EQ(Vector4(100, 0, 0, 0), adjusted->size_);
  EXPECT_EQ(0, page->walk_clean_) << "a page is a widget class of its own";
  auto* counting = NewForTest<Counting>(inner);
  for (WidgetBase* w : {widget, outer, inner}) {
    EXPECT_EQ(0, w->walk_clean_) << "a new child clears the marks up to the screen";
  }
  // Clearing goes upwards from the new child only, so the other branch can still be skipped.
  EXPECT_EQ(kWalkClean, adjusted->walk_clean_) << "a sibling's subtree keeps its mark";
  frames->Run(3);
  EXPECT_EQ(3, counting->frames_seen);
  EXPECT_EQ(0, inner->walk_clean_) << "a derived widget keeps its ancestors in the walks";
  EXPECT_EQ(0, widget->walk_clean_);
  EXPECT_EQ(kWalkClean, adjusted->walk_clean_);
}

// Each case gives inner (or its parent) work after the walks have marked
// the tree; the frames that follow must show the work done.
TEST_F(WalkTest, EveryWayOfGivingAMarkedWidgetWorkReachesItOnTheNextFrames) {
  // Static, because the destroy callback and the timed callback are plain functions without
  // captures; the loop resets both values for each case.
  static int fired = 0;
  static bool destroyed = false;
  struct Case {
    const char* name;
    // Returns nothing so that ASSERT_EQ can be used in it. A failure there ends the lambda, not
    // the loop.
    std::function<void()> give;
    // Direct changes must show after one frame. Cases with a 1 ms timer get three, which leaves
    // room for the timer to run out and its effect to follow.
    int frames;
    // Called once per case, since the check for the timed callback drains the queue and so changes
    // what a second call would see.
    std::function<bool()> done;
  };
  const std::vector<Case> cases = {
      {"a new position", [this] { ASSERT_EQ(0, inner->SetPosition(Vector4(5, 0, 0, 1))); },
       1, [this] { return inner->world_matrix_.m[12] == 5.0f; }},
      {"the parent's position",
       [this] { ASSERT_EQ(0, outer->SetPosition(Vector4(3, 0, 0, 1))); }, 1,
       [this] { return inner->world_matrix_.m[12] == 3.0f; }},
      {"a rotation",
       [this] { (void)inner->ApplyRotation(Quaternion(0, 0, 0.70710677f, 0.70710677f), 0); },
       1, [this] { return inner->world_rotation_.z > 0.7f; }},
      {"an adjust mode", [this] { ASSERT_EQ(0, inner->SetAdjust(1, 1, 0)); }, 1,
       [this] { return inner->size_ == Vector4(100, 50, 0, 0); }},
      {"the parent's size", [this] { ASSERT_EQ(0, outer->SetSize(Vector4(70, 9, 0, 0))); },
       1, [this] { return adjusted->size_ == Vector4(70, 0, 0, 0); }},
      {"the adjusted child's own size",
       [this] { (void)adjusted->ApplySize(Vector4(1, 2, 0, 0), 0, 0); }, 1,
       [this] { return adjusted->size_ == Vector4(100, 2, 0, 0); }},
      {"the parent's size turned by a two-pointer mode",
       [this] { outer->SetTwoPointerMode(0x400); }, 1,
       [this] { return adjusted->size_.x == outer->size_.x; }},
      {"an animation",
       [this] { ASSERT_EQ(0, inner->SetPosition(Vector4(9, 0, 0, 1), MakeTimer(1.0f))); },
       3, [this] { return inner->position_.x == 9.0f; }},
      {"a timed callback",
       [this] {
         ASSERT_EQ(0, inner->AddTimedCallback(
                          0x0100FF01,
                          NewForTest<EventFunctionCallback>(
                              [](int32_t, EventHandler*, WidgetEvent*, uintptr_t) { ++fired; }, 0,
                              kCallbackOwned),
                          1.0f));
       },
       3, [this] { return (void)frames->Drain(), fired == 1; }},
      {"a deletion later",
       [this] {
         // The flag is set by a destroy callback, so the check does not have to touch inner, which
         // may be gone by then.
         ASSERT_TRUE(inner->destroy_callbacks_.PushBack(
             DestroyCallback{[](WidgetBase*, uintptr_t) { destroyed = true; }, 0}));
         ASSERT_EQ(0, inner->DeleteLater(1.0f));
       },
       3, [] { return destroyed; }},
      {"a suspension",
       [this] { ASSERT_EQ(0, inner->SuspendFor(0, 1.0f)); }, 3,
       [this] {
         // Both bits must be clear: the suspension has ended and its timer entry is no longer
         // pending.
         return (inner->state_flags2_ & (kFlag2Suspended | kFlag2PendingEntry)) == 0;
       }},
      {"an input lock", [this] { inner->LockInput(1.0f); }, 3,
       [this] {
         return inner->input_lock_count_ == 0 && (inner->state_flags3_ & kFlag3PendingUnlock) == 0;
       }},
      {"an orientation change",
       [this] { ASSERT_EQ(0, inner->SetOrientation(1, MakeTimer(1.0f), 0)); }, 1,
       [this] { return inner->orientation_ == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fired = 0;
    destroyed = false;
    // Rebuilds the tree for each case, because the previous one has changed or even destroyed
    // inner. The lambdas capture this and read the members when called, so they find the new
    // widgets. The pair also keeps the fixture balanced for the framework's own final TearDown.
    TearDown();
    SetUp();
    // The case proves something only if the walks would skip this subtree at the moment the work
    // is given.
    ASSERT_EQ(kWalkClean, widget->walk_clean_);
    c.give();
    frames->Run(c.frames);
    EXPECT_TRUE(c.done());
  }
}

}  // namespace
}  // namespace qel::widget
