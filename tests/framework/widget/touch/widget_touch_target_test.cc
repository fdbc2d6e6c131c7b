// The search of a page's tree for the widget under a ray, the margin
// candidate, the delivery to the widget and its ancestors, and the entered
// and left events of a pointer moving between widgets; also through the
// environment's dispatch with a camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/touch/touch_margin_candidate.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::FakeCamera;
using testing::PageTest;

// Records the code and phase of every event its handler sees.
class Recorder : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  // Stores the event before the base class sees it, so the record holds it whatever the base
  // handler then does or returns.
  int32_t HandleEvent(WidgetEvent* event) override {
    seen.push_back({event->Code(), event->Phase()});
    return WidgetBase::HandleEvent(event);
  }
  struct Seen {
    uint32_t code;
    uint32_t phase;
    bool operator==(const Seen&) const = default;
  };
  // Kept in order of arrival. Tests clear it between steps, so each comparison covers one step
  // only.
  std::vector<Seen> seen;
  bool Saw(uint32_t code) const {
    return std::any_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.code == code; });
  }
};

// The parts of an event that the tests compare, copied out so that whole lists can be checked with
// one ==. The target is only compared by address and is not owned.
struct Held {
  WidgetBase* target;
  uint32_t code;
  uint32_t phase;
  uint32_t route;
  bool operator==(const Held&) const = default;
};

// Builds a touch event. One word carries the pointer in its low bits and the panel from bit 20 up:
// panel 1 with pointer 3 gives 0x1B0003. A negative x or y keeps its bit pattern through the cast
// to unsigned.
WidgetEvent Touch(uint32_t code, uint32_t panel = 0, uint32_t pointer = 0, int32_t x = 0,
                  int32_t y = 0) {
  return WidgetEvent(code, kEventRouteScreens, kEventPhaseDirect, pointer | 0xB0000 | (panel << 20),
                     static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0, 0);
}

// Fixture that builds small trees under the page, aims a ray at them and drains the resulting
// events. The margin candidate is one shared object reached through Get(), so it is cleared on
// both sides of a test; one left behind would be scored against the hits of the next test.
class TouchTargetTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    TouchMarginCandidate::Get().Clear();
    UpdateTouchMargins();
  }
  void TearDown() override {
    TouchMarginCandidate::Get().Clear();
    PageTest::TearDown();
  }

  // A widget hit-tested like a button: box test before and after its
  // children. With `touch` it takes touches (and so gets the touch margin).
  Recorder* Make(WidgetBase* parent, const Vector4& position, const Vector4& size,
                 bool touch = false) {
    auto* w = NewForTest<Recorder>(parent);
    EXPECT_EQ(0, w->SetSize(size));
    EXPECT_EQ(0, w->SetPosition(position));
    w->pre_hit_mode_ = 0;
    w->post_hit_mode_ = 0;
    if (touch) w->accepted_mask_ |= kEventTouch | kEventPanelTouch;
    return w;
  }
  // A ray along z (slightly slanted) through (fx, fy) of w's frame.
  void RayAt(WidgetBase* w, float fx, float fy) {
    // Only the world translation is used, so fx and fy are offsets in w's own frame as long as w
    // is neither turned nor scaled. The ray runs from 100 before the widget to 100 behind it and
    // crosses its plane halfway, at x = fx + 0.0005.
    const Vector4 t = w->GetWorldTranslation();
    origin = t + Vector4(fx + 0.001f, fy, -100, 0);
    point = t + Vector4(fx, fy, 100, 0);
  }
  // Starts the search at the page with the ray last set by RayAt. The event is a copy, so nothing
  // the search writes to it reaches the caller.
  int32_t Find(WidgetEvent event, HitRecord* record) {
    return page->FindTouchTarget(&event, point, origin, nullptr, record);
  }
  // The pending events from the one delivered first to the one delivered last.
  std::vector<Held> TakePending() {
    // Empties the list as it reads, so a second call sees only events added since the first. Tests
    // also call it just to discard what one case left before the next begins.
    std::vector<Held> out;
    WidgetEvent e;
    while (environment->pending_events_.TakeBack(&e)) {
      out.push_back({e.target, e.Code(), e.Phase(), e.Route()});
    }
    return out;
  }
  // The same for the environment's queue, in the order Pop hands the events out; a result other
  // than 0 ends the loop.
  std::vector<Held> TakeQueued() {
    std::vector<Held> out;
    WidgetEvent e;
    while (environment->event_queue().Pop(&e) == 0) {
      out.push_back({e.target, e.Code(), e.Phase(), e.Route()});
    }
    return out;
  }

  // The two ends of the ray: near end, then far end. They hold default values until a test calls
  // RayAt.
  Vector4 origin;
  Vector4 point;
};

// Both widgets have the same place and size, so the ray hits both and only their order among the
// page's children decides.
TEST_F(TouchTargetTest, TheChildAddedLastIsFoundFirst) {
  Recorder* a = Make(page, Vector4(0, 0, 0, 1), Vector4(100, 50, 10, 0));
  Recorder* b = Make(page, Vector4(0, 0, 0, 1), Vector4(100, 50, 10, 0));
  RayAt(a, 10, 5);
  HitRecord record;
  EXPECT_EQ(2, Find(Touch(0x21), &record));
  EXPECT_EQ(b, record.widget);
  EXPECT_EQ(1, record.hit);
  // A null second argument puts the child at the end of the list, which the search tries first.
  // The result 1 differs from the 0 that the setters return on success.
  ASSERT_EQ(1, page->MoveChild(a, nullptr));
  EXPECT_EQ(2, Find(Touch(0x21), &record));
  EXPECT_EQ(a, record.widget) << "moved to the end of the list";
  RayAt(a, 200, 5);
  // The record still held a from the search before, so the null shows that a miss overwrites an
  // old result. The widget ends at x = 50 and the ray passes at 200.
  EXPECT_EQ(0, Find(Touch(0x21), &record));
  EXPECT_EQ(nullptr, record.widget);
}

// The parent spans x from -50 to 50 and the child, in the parent's frame, from 20 to 80. So x =
// -25 in the child's frame is 25 in the parent's, inside both, while x = 25 is 75, over the child
// alone.
TEST_F(TouchTargetTest, ChildrenAreVisitedOnlyWhereTheyMayBeHit) {
  Recorder* parent = Make(page, Vector4(0, 0, 0, 1), Vector4(100, 100, 10, 0));
  Recorder* child = Make(parent, Vector4(50, 0, 0, 1), Vector4(60, 40, 10, 0));
  struct Case {
    const char* name;
    void (*arrange)(Recorder* parent, Recorder* child);
    uint32_t panel;
    float x;  // in the child's frame: -25 lies inside the parent, 25 beyond its margin
    int expected;  // 0 nothing, 1 the parent, 2 the child
  };
  const Case kCases[] = {
      {"inside both", [](Recorder*, Recorder*) {}, 0, -25, 2},
      {"beyond the parent", [](Recorder*, Recorder*) {}, 0, 25, 2},
      {"clipped inside the parent",
       [](Recorder* p, Recorder*) {
         p->state_flags1_ |= kFlag1TouchClip;
         p->pre_hit_mode_ = 2;  // read as 0 by the clip test
       },
       0, -25, 2},
      {"clipped beyond the parent",
       [](Recorder* p, Recorder*) { p->state_flags1_ |= kFlag1TouchClip; }, 0, 25, 0},
      {"a clip test that never hits",
       [](Recorder* p, Recorder*) {
         p->state_flags1_ |= kFlag1TouchClip;
         // The ray is inside the parent, yet mode 3 fails the clip test and the child is skipped.
         // The parent's own test after its children uses the other mode, still 0, so the parent
         // itself is found.
         p->pre_hit_mode_ = 3;
       },
       0, -25, 1},
      {"children blocked", [](Recorder* p, Recorder*) { p->child_hit_block_ = 1; }, 0, -25, 1},
      {"input locked", [](Recorder* p, Recorder*) { p->input_lock_count_ = 1; }, 0, -25, 0},
      {"rear panel without rear children",
       [](Recorder* p, Recorder*) { p->SetRearTouchEnabled(1); }, 1, -25, 1},
      {"rear panel with a rear child",
       [](Recorder* p, Recorder* c) {
         p->SetRearTouchEnabled(1);
         c->SetRearTouchEnabled(1);
       },
       1, -25, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The two widgets serve every case, so each field that a case may change is put back first. A
    // new case that touches another field needs a reset here as well.
    parent->state_flags1_ &= static_cast<uint8_t>(~kFlag1TouchClip);
    parent->pre_hit_mode_ = 0;
    parent->child_hit_block_ = 0;
    parent->input_lock_count_ = 0;
    child->SetRearTouchEnabled(0);
    parent->SetRearTouchEnabled(0);
    c.arrange(parent, child);
    RayAt(child, c.x, 5);
    HitRecord record;
    const int32_t r = Find(Touch(0x41, c.panel), &record);
    WidgetBase* expected = c.expected == 2 ? child : c.expected == 1 ? parent : nullptr;
    EXPECT_EQ(expected, record.widget);
    // The result tells only that something was hit: it is 2 for the parent as well as for the
    // child and does not follow the numbers in the expected column.
    EXPECT_EQ(expected != nullptr ? 2 : 0, r);
  }
}

// With page mode 2 the search reads the parent's block and both hit modes as 0.
TEST_F(TouchTargetTest, APageInMode2UnblocksChildren) {
  Recorder* parent = Make(page, Vector4(0, 0, 0, 1), Vector4(100, 100, 10, 0));
  Recorder* child = Make(parent, Vector4(0, 0, 0, 1), Vector4(40, 40, 10, 0));
  parent->child_hit_block_ = 1;
  child->post_hit_mode_ = 2;
  RayAt(child, 5, 5);
  HitRecord record;
  EXPECT_EQ(2, Find(Touch(0x21), &record));
  EXPECT_EQ(parent, record.widget);
  // The block on the parent and mode 2 on the child stay set, so the page mode alone moves the
  // result from the parent to the child.
  page->page_mode = 2;
  EXPECT_EQ(2, Find(Touch(0x21), &record));
  EXPECT_EQ(child, record.widget) << "block 0 and both modes 0";
}

// A refusal is -1, distinct from the 0 of a search that ran and found nothing. A widget built
// without a parent has no environment to search with.
TEST_F(TouchTargetTest, NoEnvironmentOrADestroyedWidgetRefuses) {
  WidgetBase loose(nullptr);
  HitRecord record;
  WidgetEvent event = Touch(0x21);
  EXPECT_EQ(-1, loose.FindTouchTarget(&event, point, origin, nullptr, &record));
  Recorder* w = Make(page, Vector4(0, 0, 0, 1), Vector4(100, 50, 10, 0));
  w->state_ = kWidgetStateDestroyed;
  RayAt(w, 5, 5);
  EXPECT_EQ(-1, w->FindTouchTarget(&event, point, origin, nullptr, &record));
  // The state was written by hand and the widget is still in the page's tree, so it is put back
  // before the fixture takes the tree down.
  w->state_ = kWidgetStateReady;
}

// A hit in the margin does not end the search. It is kept aside with a score, squared distance
// from the centre plus area, and an ordinary hit found later replaces it only with a lower sum.
TEST_F(TouchTargetTest, AMarginHitIsKeptAsTheCandidateAndScoredAgainstLaterHits) {
  // Taking touches gives it the margin: an extent of (120, 80) round a
  // 100 x 30 widget.
  Recorder* margin = Make(page, Vector4(0, 0, 0, 1), Vector4(100, 30, 0, 0), true);
  ASSERT_EQ(4, margin->touch_area_kind_);
  // The widget reaches 15 above its centre, so y = 20 misses the box itself and lands in the
  // margin.
  RayAt(margin, 0, 20);
  HitRecord record;
  EXPECT_EQ(0, Find(Touch(0x21), &record)) << "the walk found no ordinary hit";
  EXPECT_EQ(nullptr, record.widget);
  TouchMarginCandidate& candidate = TouchMarginCandidate::Get();
  ASSERT_EQ(margin, candidate.record.widget);
  // The distance score is 0 * 0 + 20 * 20 = 400 and the area score 100 * 30 = 3000. The area is
  // that of the widget without its margin.
  EXPECT_NEAR(400.0f, candidate.distanceScore, 0.1f);
  EXPECT_EQ(3000.0f, candidate.areaScore);

  struct Case {
    const char* name;
    Vector4 size;
    bool candidate_wins;
  };
  const Case kCases[] = {
      {"a big sibling at its centre loses: 400 + 3000 < 0 + 90000", Vector4(300, 300, 0, 0), true},
      {"a small sibling at its centre wins: 0 + 2500 < 3400", Vector4(50, 50, 0, 0), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The candidate outlives a search, so the one from the previous case must go before the next
    // search sets it again.
    candidate.Clear();
    // Added before the margin widget, so tried after it; hit at its centre.
    Recorder* sibling = NewForTest<Recorder>(nullptr);
    ASSERT_EQ(0, sibling->SetSize(c.size));
    // The ray still passes at y = 20 of the margin widget, which puts this sibling's centre on it
    // and makes its distance score 0.
    ASSERT_EQ(0, sibling->SetPosition(Vector4(0, 20, 0, 1)));
    sibling->pre_hit_mode_ = 0;
    sibling->post_hit_mode_ = 0;
    // Make would append the sibling to the end, where it would be tried first. Inserting it before
    // the margin widget lets the candidate exist by the time the sibling is hit.
    ASSERT_EQ(0, sibling->SetParent(page, margin));
    EXPECT_EQ(2, Find(Touch(0x21), &record));
    EXPECT_EQ(c.candidate_wins ? static_cast<WidgetBase*>(margin) : sibling, record.widget);
    EXPECT_EQ(1, record.hit);
    (void)page->RemoveChild(sibling);
    // Once removed from the page the sibling belongs to the test. Deleting it leaves the margin
    // widget as the only child for the next case.
    delete sibling;
  }
}

// The search and the delivery are separate calls: the first fills the record, the second turns it
// into pending events, one for each phase in which a widget is hit.
TEST_F(TouchTargetTest, DeliveryGoesToTheWidgetThenItsAncestors) {
  Recorder* parent = Make(page, Vector4(0, 0, 0, 1), Vector4(200, 200, 10, 0), true);
  Recorder* child = Make(parent, Vector4(0, 0, 0, 1), Vector4(100, 50, 10, 0), true);
  RayAt(child, 10, 5);
  HitRecord record;
  WidgetEvent down = Touch(0x21);
  ASSERT_EQ(2, page->FindTouchTarget(&down, point, origin, nullptr, &record));
  ASSERT_EQ(child, record.widget);
  // Emptied so that the captures looked up below can come only from the delivery and not from the
  // search before it.
  environment->hit_log_.clear();
  EXPECT_EQ(0, child->DeliverTouch(&down, point, origin, nullptr, &record));
  // The parent's direct copy first, the child's own, then the parent's
  // bubbled copy; the page (never hit) gets nothing.
  const std::vector<Held> expected = {{parent, 0x21, 1, 4}, {child, 0x21, 1, 4},
                                      {child, 0x21, 4, 4},  {parent, 0x21, 2, 4}};
  EXPECT_EQ(expected, TakePending());
  HitRecord logged;
  EXPECT_EQ(0, environment->FindTouchCapture(&logged, child));
  EXPECT_EQ(0, environment->FindTouchCapture(&logged, parent));
  EXPECT_EQ(-1, environment->FindTouchCapture(&logged, page));
  EXPECT_EQ(child, environment->current_hit(0, 0).widget);

  // A parent whose modes differ gets only the copy of the test that hit.
  parent->pre_hit_mode_ = 2;
  // The test before the children belongs to the phase 1 copy and the test after them to the phase
  // 2 copy. Mode 2 does not hit here, although the clip test reads it as 0, so the parent's first
  // entry drops out and its last one stays.
  EXPECT_EQ(0, child->DeliverTouch(&down, point, origin, nullptr, &record));
  const std::vector<Held> bubbled_only = {{child, 0x21, 1, 4}, {child, 0x21, 4, 4},
                                          {parent, 0x21, 2, 4}};
  EXPECT_EQ(bubbled_only, TakePending());
}

// OfferTouchToAncestors leaves the widget itself out and sends each touched ancestor a direct and
// a bubbled copy. With notice set, a move's bubbled copy changes its code, unless the widget's
// gesture flags show that it tracks the pointers itself.
TEST_F(TouchTargetTest, AncestorsHearThatTheTouchWasTakenOverUnlessTheWidgetTracks) {
  Recorder* parent = Make(page, Vector4(0, 0, 0, 1), Vector4(200, 200, 10, 0), true);
  Recorder* child = Make(parent, Vector4(0, 0, 0, 1), Vector4(100, 50, 10, 0), true);
  RayAt(child, 10, 5);
  struct Case {
    const char* name;
    uint32_t code;
    uint8_t notice;
    uint32_t gestures;
    uint32_t bubbled;
  };
  const Case kCases[] = {
      {"a move with notice", 0x23, 1, 0, 0x27},
      {"a panel move with notice", 0x43, 1, 0, 0x46},
      {"without notice", 0x23, 0, 0, 0x23},
      {"one-pointer tracking", 0x23, 1, 0x10, 0x23},
      {"two-pointer tracking", 0x43, 1, 0x20, 0x43},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    child->gesture_flags_ = c.gestures;
    HitRecord record;
    WidgetEvent move = Touch(c.code);
    EXPECT_EQ(0, child->OfferTouchToAncestors(&move, point, origin, &record, c.notice));
    // Only the phase 2 copy can carry the changed code; the phase 1 copy keeps the code of the
    // move in every case.
    const std::vector<Held> expected = {{parent, c.code, 1, 4}, {parent, c.bubbled, 2, 4}};
    EXPECT_EQ(expected, TakePending());
  }
  // The last case left two-pointer tracking on, so the flags are cleared before the remaining
  // calls.
  child->gesture_flags_ = 0;
  WidgetEvent move = Touch(0x23);
  EXPECT_EQ(0, page->OfferTouchToAncestors(&move, point, origin, nullptr, 1)) << "a screen";
  EXPECT_TRUE(TakePending().empty());
  EXPECT_EQ(0, child->OfferTouchToAncestors(&move, point, origin, nullptr, 0))
      << "without a record nothing is logged";
  EXPECT_EQ(2u, TakePending().size());
}

// Two kinds of focus are checked: the environment's, which needs a down and an alpha of at least
// 0.5, and the page's own, which needs a down and the page-override flag but no minimum alpha.
TEST_F(TouchTargetTest, ADownTakesTheFocusWhenTheWidgetIsOpaqueEnough) {
  Recorder* w = Make(page, Vector4(0, 0, 0, 1), Vector4(100, 50, 10, 0), true);
  w->accepted_mask_ |= kEventFocus;
  RayAt(w, 10, 5);
  struct Case {
    const char* name;
    uint32_t code;
    float alpha;
    bool focused;
  };
  const Case kCases[] = {{"a down at full alpha", 0x21, 1.0f, true},
                         {"a panel down at the threshold", 0x41, 0.5f, true},
                         {"a down below it", 0x21, 0.49f, false},
                         {"a move", 0x23, 1.0f, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    (void)environment->SetFocusWidget(nullptr, 0);
    // Both focuses are emptied before each case; otherwise the widget focused by an earlier case
    // would make the next one pass or fail wrongly.
    page->focus = nullptr;
    w->colour_alpha_ = c.alpha;
    HitRecord record;
    record.widget = w;
    WidgetEvent event = Touch(c.code);
    EXPECT_EQ(0, w->DeliverTouch(&event, point, origin, nullptr, &record));
    EXPECT_EQ(c.focused ? w : nullptr, environment->GetFocusWidget(0));
    // This holds for the down at alpha 0.49 too: the environment's focus stays empty while the
    // page still takes the widget.
    EXPECT_EQ(c.code != 0x23 ? w : nullptr, page->focus) << "the page-override flag is set";
    (void)TakePending();
    (void)TakeQueued();
    // Events can wait in a third list besides the pending list and the queue. All three are
    // emptied so that no case sees the events of another.
    environment->deferred_events_.Clear();
  }
  // The last case left the alpha at 1, so the missing flag is the only thing that can keep the
  // page's focus empty here.
  w->state_flags1_ &= static_cast<uint8_t>(~kFlag1PageOverride);
  page->focus = nullptr;
  HitRecord record;
  WidgetEvent down = Touch(0x21);
  EXPECT_EQ(0, w->DeliverTouch(&down, point, origin, nullptr, &record));
  EXPECT_EQ(nullptr, page->focus);
  (void)TakePending();
  (void)TakeQueued();
}

// TrackTouchHit compares the pointer's previous hit with the new record. The left event goes to
// the pending list and the entered event to the queue; touch and panel touch have their own pair
// of codes.
TEST_F(TouchTargetTest, MovingOntoAnotherWidgetLeavesOneAndEntersTheOther) {
  Recorder* a = Make(page, Vector4(-100, 0, 0, 1), Vector4(50, 50, 10, 0));
  Recorder* b = Make(page, Vector4(100, 0, 0, 1), Vector4(50, 50, 10, 0));
  (void)TakeQueued();  // their state events
  struct Case {
    const char* name;
    uint32_t code;
    WidgetBase* from;
    WidgetBase* to;
    std::vector<Held> pending;
    std::vector<Held> queued;
  };
  const std::vector<Case> kCases = {
      {"a move", 0x23, a, b, {{a, 0x26, 4, 4}}, {{b, 0x25, 4, 4}}},
      {"a panel move", 0x43, a, b, {{a, 0x45, 4, 4}}, {{b, 0x44, 4, 4}}},
      {"a cancel", 0x28, a, nullptr, {{a, 0x26, 4, 4}}, {}},
      {"a panel cancel onto a widget", 0x47, nullptr, b, {}, {{b, 0x44, 4, 4}}},
      {"a down tells nothing", 0x21, a, b, {}, {}},
      {"an up tells nothing", 0x42, a, b, {}, {}},
      {"the same widget", 0x23, a, a, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Stands in for the hit of the frame before, which is what the new record is compared with. A
    // null on either side means no widget there, so that side gets no event.
    environment->pointers_[0][3].previousHit.widget = c.from;
    HitRecord record;
    record.widget = c.to;
    WidgetEvent event = Touch(c.code, 0, 3);
    // The call is made on a even where a is neither the old nor the new widget: the events go to
    // the widgets in the two records, not to the one called.
    EXPECT_EQ(0, a->TrackTouchHit(&event, 0, 3, &record));
    EXPECT_EQ(c.pending, TakePending());
    EXPECT_EQ(c.queued, TakeQueued());
    // The new hit is stored in every case, also when no event is sent, and the pointer number is
    // filled in although the test left it unset.
    EXPECT_EQ(c.to, environment->current_hit(0, 3).widget);
    EXPECT_EQ(3, environment->current_hit(0, 3).pointer);
  }
  // Pointers and panels out of range are neither compared nor kept.
  HitRecord record;
  record.widget = b;
  WidgetEvent event = Touch(0x23, 0, 8);
  // An index out of range is ignored with result 0, while the widget without an environment below
  // gets -1.
  EXPECT_EQ(0, a->TrackTouchHit(&event, 0, 8, &record));
  EXPECT_EQ(0, a->TrackTouchHit(&event, 2, 0, &record));
  EXPECT_TRUE(TakePending().empty());
  EXPECT_TRUE(TakeQueued().empty());
  WidgetBase loose(nullptr);
  EXPECT_EQ(-1, loose.TrackTouchHit(&event, 0, 0, &record));
}

// TakeBack takes from the end that PushBack adds to. The list grows as 1, then 1 2, then 3 1 2,
// and empties as 2, 1, 3.
TEST_F(TouchTargetTest, PushBackMakesAnEventTheNextOne) {
  PendingEventList list;
  WidgetEvent e;
  e.data = 1;
  list.PushFront(e);
  e.data = 2;
  list.PushBack(e);
  e.data = 3;
  list.PushFront(e);
  EXPECT_EQ(3u, list.Count());
  std::vector<uint32_t> order;
  while (list.TakeBack(&e)) order.push_back(e.data);
  EXPECT_EQ((std::vector<uint32_t>{2, 1, 3}), order);
}

// Through the environment: a camera at the origin looking along z, and a
// touch at (x, y) reaching the plane z = 500 at (-x / 2, y / 2).
class TouchDispatchTest : public TouchTargetTest {
 protected:
  void SetUp() override {
    TouchTargetTest::SetUp();
    camera = UniqueForTest<FakeCamera>(nullptr);
    page->camera = camera.get();
    // The page as the one screen the dispatch offers touches to.
    environment->screens_.push_back(page);
  }
  // The page holds a bare pointer to the camera, so the links are cut first, while the page and
  // the camera both still exist; the base class then takes the page down.
  void TearDown() override {
    environment->screens_.clear();
    page->camera = nullptr;
    TouchTargetTest::TearDown();
  }
  // Plays one frame with a single touch. A failed ASSERT here leaves only this function, so the
  // calling test goes on.
  void Send(uint32_t code, int32_t x, int32_t y) {
    // The frame's start: this frame's hits become the previous ones.
    for (auto& panel : environment->pointers_) {
      // Without this copy the tracking would have no earlier widget to compare with, and no left
      // event would be sent.
      for (PointerTouchState& state : panel) state.previousHit = state.hit;
    }
    ASSERT_EQ(0, environment->event_queue().Post(Touch(code, 0, 0, x, y)));
    environment->DispatchInput();
  }
  std::unique_ptr<FakeCamera> camera;
};

TEST_F(TouchDispatchTest, APointerFindsItsWidgetAndFollowsItAcross) {
  Recorder* a = Make(page, Vector4(-50, 0, 500, 1), Vector4(60, 60, 0, 0), true);
  Recorder* b = Make(page, Vector4(50, 0, 500, 1), Vector4(60, 60, 0, 0), true);
  (void)TakeQueued();  // their state events
  // Screen x 100 becomes -50 in the plane, the centre of a; the later -100 becomes 50, the centre
  // of b, and -400 becomes 200, beyond both.
  Send(0x21, 100, 2);
  EXPECT_EQ((std::vector<Recorder::Seen>{{0x21, 1}, {0x21, 4}}), a->seen);
  EXPECT_TRUE(b->seen.empty());
  EXPECT_EQ(a, environment->current_hit(0, 0).widget);
  a->seen.clear();
  Send(0x23, -100, 2);
  EXPECT_EQ((std::vector<Recorder::Seen>{{0x26, 4}}), a->seen);
  // The entered event comes last because it waits in the queue while the move is delivered from
  // the pending list. Both are handled within the one dispatch.
  EXPECT_EQ((std::vector<Recorder::Seen>{{0x23, 1}, {0x23, 4}, {0x25, 4}}), b->seen);
  b->seen.clear();
  // Off every widget: the backmost screen is told, so b hears it left.
  Send(0x23, -400, 2);
  EXPECT_EQ((std::vector<Recorder::Seen>{{0x26, 4}}), b->seen);
  EXPECT_EQ(nullptr, environment->current_hit(0, 0).widget);
}

// DispatchTouchRay returns 2 for an ordinary hit, 1 when only the margin candidate was found and 0
// for neither. Whichever it is, no candidate may be left for the next touch.
TEST_F(TouchDispatchTest, TheDispatchTakesTheMarginCandidateAndEmptiesIt) {
  Recorder* w = Make(page, Vector4(0, 0, 500, 1), Vector4(100, 30, 0, 0), true);
  WidgetEvent down = Touch(0x21, 0, 0, -2, 40);  // (1, 20) on the widget: its margin
  EXPECT_EQ(1, page->DispatchTouchRay(&down));
  EXPECT_TRUE(TouchMarginCandidate::Get().IsEmpty());
  // The direct copy and the widget's own copy; the page is not hit and adds none.
  EXPECT_EQ(2u, environment->pending_events_.Count());
  EXPECT_EQ(w, environment->current_hit(0, 0).widget);
  (void)TakePending();
  WidgetEvent inside = Touch(0x21, 0, 0, -2, 4);
  EXPECT_EQ(2, page->DispatchTouchRay(&inside));
  // Reaches (1, 200) on the widget's plane, far past the margin.
  WidgetEvent outside = Touch(0x21, 0, 0, -2, 400);
  EXPECT_EQ(0, page->DispatchTouchRay(&outside));
  EXPECT_TRUE(TouchMarginCandidate::Get().IsEmpty());
  (void)TakePending();
}

}  // namespace
}  // namespace qel::widget
