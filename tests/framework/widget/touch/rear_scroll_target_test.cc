// The rear-touch scroll target: which registered scroll view a touch of the
// rear panel goes to, and the registry's life with its supplier. The
// camera sits at z = 1000 with a view distance of 1000, so that a widget at
// z = 0 covers its own size on the screen.
#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/touch/scroll_view_registry.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::FakeCamera;
using testing::FakePage;

// A scroll view as the registry sees one.
class FakeScroll : public WidgetBase {
 public:
  // Sets up everything the chooser asks of a candidate, so that a test only has to spoil one
  // thing. The position and size are written straight into the fields, which is why the transform
  // is then marked dirty by hand.
  FakeScroll(WidgetBase* parent, float x, float y, float w, float h) : WidgetBase(parent) {
    accepted_mask_ |= kEventPanelTouch;
    touch_area_kind_ = 0;
    size_ = Vector4(w, h, 0.0f, 0.0f);
    position_ = Vector4(x, y, 0.0f, 1.0f);
    MarkTransformDirty(kLocalDirty);
  }
  uint8_t IsRearTouchEnabled() override { return rear; }
  // Handed out by IsRearTouchEnabled, so a test can switch rear touch off after the view is
  // registered.
  uint8_t rear = 1;
};

// The supplier spans the full 960 x 544, so a scroll view that lies on the screen overlaps it with
// its whole area. The registry is filled by hand here, without Register and its factory.
class RearScrollTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    page->camera = CameraAt(page);
    supplier = NewForTest<FakeScroll>(page, 0.0f, 0.0f, 960.0f, 544.0f);
    registry.supplier = supplier;
    // The page goes directly into the screen list, whose order the chooser uses to tell which
    // screen lies above.
    environment->screens_.push_back(page);
  }
  FakeCamera* CameraAt(WidgetBase* parent) {
    auto* camera = NewForTest<FakeCamera>(parent);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    camera->MarkTransformDirty(kLocalDirty);
    return camera;
  }
  // Pushes into the list without Register, so no destroy hook is attached and a destroyed view
  // stays listed. The looping tests therefore empty the list at the top of each pass, before
  // anything reads it.
  FakeScroll* Add(WidgetBase* parent, float x, float y, float w, float h) {
    auto* s = NewForTest<FakeScroll>(parent, x, y, w, h);
    EXPECT_TRUE(registry.scrollViews.PushBack(s));
    return s;
  }

  ScrollViewRegistry registry;
  FakeScroll* supplier = nullptr;
};

TEST_F(RearScrollTest, TheInnerOfTwoNestedScrollViewsWins) {
  // Both orders of registration are tried, so the result cannot come from list order. Size does
  // not decide either: the outer covers 400 x 300 = 120000 and the inner only 200 x 100 = 20000.
  for (bool outer_first : {true, false}) {
    SCOPED_TRACE(outer_first);
    registry.scrollViews.Destroy();
    auto* outer = NewForTest<FakeScroll>(page, 0, 0, 400, 300);
    auto* inner = NewForTest<FakeScroll>(outer, 0, 0, 200, 100);
    EXPECT_TRUE(registry.scrollViews.PushBack(outer_first ? outer : inner));
    EXPECT_TRUE(registry.scrollViews.PushBack(outer_first ? inner : outer));
    EXPECT_EQ(inner, ChooseRearScrollTarget(&registry));
    outer->Destroy();
  }
}

TEST_F(RearScrollTest, OfTwoSiblingsTheLargerOverlapWinsAndTiesKeepTheFirst) {
  struct Case {
    const char* name;
    float w2;
    bool second_wins;
  };
  // The first view overlaps by 200 x 100 = 20000. The second has 30000, 10000 and 20000 in turn,
  // so it must be strictly larger to replace the view found earlier.
  constexpr Case kCases[] = {{"larger overlap", 300, true},
                             {"smaller overlap", 100, false},
                             {"equal overlaps", 200, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    registry.scrollViews.Destroy();
    FakeScroll* first = Add(page, -200, 0, 200, 100);
    FakeScroll* second = Add(page, 200, 0, c.w2, 100);
    EXPECT_EQ(c.second_wins ? second : first, ChooseRearScrollTarget(&registry));
    first->Destroy();
    second->Destroy();
  }
}

TEST_F(RearScrollTest, ACandidateMustTakeRearTouchesAndBeShownAndFree) {
  struct Case {
    const char* name;
    // Breaks exactly one condition. It gets the view, its parent and the environment, because the
    // conditions are spread over all three.
    void (*spoil)(FakeScroll* s, WidgetBase* parent, Environment* environment);
  };
  const Case kCases[] = {
      {"rear touch off", [](FakeScroll* s, WidgetBase*, Environment*) { s->rear = 0; }},
      {"no panel touches accepted",
       [](FakeScroll* s, WidgetBase*, Environment*) { s->accepted_mask_ &= ~kEventPanelTouch; }},
      {"not reachable for input",
       [](FakeScroll* s, WidgetBase*, Environment*) { s->state_flags1_ &= ~kFlag1InputReachable; }},
      {"shown 0.94", [](FakeScroll* s, WidgetBase*, Environment*) { s->cumulative_show_ratio_ = 0.94f; }},
      {"suspended", [](FakeScroll* s, WidgetBase*, Environment*) { s->state_flags2_ |= kFlag2Suspended; }},
      {"an ancestor blocks child hits",
       [](FakeScroll*, WidgetBase* parent, Environment*) { parent->child_hit_block_ = 1; }},
      {"outside the touch restriction",
       [](FakeScroll*, WidgetBase*, Environment* e) { e->touch_restriction_widget_ = e->camera_; }},
      {"tilted",
       [](FakeScroll* s, WidgetBase*, Environment*) {
         (void)s->ApplyRotationEuler(Vector4(0.2f, 0.0f, 0.0f, 0.0f), 0, 0);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    registry.scrollViews.Destroy();
    auto* parent = NewForTest<WidgetBase>(page);
    FakeScroll* s = Add(parent, 0, 0, 200, 100);
    // The untouched view has to win first; only then does the null below prove that the spoiling
    // was the cause.
    ASSERT_EQ(s, ChooseRearScrollTarget(&registry));
    // Gives the restriction case a widget that is neither the view nor one of its ancestors: the
    // camera hangs directly under the page, beside the view's parent.
    environment->camera_ = page->camera;
    c.spoil(s, parent, environment.get());
    EXPECT_EQ(nullptr, ChooseRearScrollTarget(&registry));
    // The restriction is kept in the environment and not in the widgets of this pass, so it would
    // spoil the next pass too if it were left set.
    environment->touch_restriction_widget_ = nullptr;
    parent->Destroy();
  }
}

TEST_F(RearScrollTest, TheRestrictionWidgetAndItsInsideStillTake) {
  auto* holder = NewForTest<WidgetBase>(page);
  FakeScroll* s = Add(holder, 0, 0, 200, 100);
  // An ancestor of the view is tried first, then the view itself: both count as inside the
  // restriction.
  environment->touch_restriction_widget_ = holder;
  EXPECT_EQ(s, ChooseRearScrollTarget(&registry));
  environment->touch_restriction_widget_ = s;
  EXPECT_EQ(s, ChooseRearScrollTarget(&registry));
  environment->touch_restriction_widget_ = nullptr;
}

TEST_F(RearScrollTest, AnOverlapOfExactly16IsTooSmall) {
  // The overlap is cut down through the supplier: 4 x 4 = 16 is refused, while 4 x 4.5 = 18 is
  // enough, so the limit itself is excluded.
  supplier->size_ = Vector4(4.0f, 4.0f, 0.0f, 0.0f);
  FakeScroll* s = Add(page, 0, 0, 200, 100);
  EXPECT_EQ(nullptr, ChooseRearScrollTarget(&registry));
  supplier->size_ = Vector4(4.0f, 4.5f, 0.0f, 0.0f);
  EXPECT_EQ(s, ChooseRearScrollTarget(&registry));
}

TEST_F(RearScrollTest, LaterScreensAndLaterSubtreesLieAbove) {
  // Two containers in child order, each with a scroll view.
  auto* back = NewForTest<WidgetBase>(page);
  auto* front = NewForTest<WidgetBase>(page);
  // The front view has the smaller overlap, 10000 against 90000, so only the later place of its
  // container among the page's children can make it win.
  FakeScroll* in_front = Add(front, 0, 0, 100, 100);
  FakeScroll* in_back = Add(back, 0, 0, 300, 300);
  EXPECT_EQ(in_front, ChooseRearScrollTarget(&registry)) << "whatever the overlap";
  // A second screen after the first.
  auto* top = NewForTest<FakePage>(environment.get());
  top->camera = CameraAt(top);
  environment->screens_.push_back(top);
  // At 50 x 50 = 2500 this is the smallest of the three, and its screen's place still puts it
  // first.
  FakeScroll* on_top = Add(top, 0, 0, 50, 50);
  EXPECT_EQ(on_top, ChooseRearScrollTarget(&registry));
  // Turns the list from page, top into top, page: the insertion gives top, page, top, and the pop
  // removes the last one.
  environment->screens_.insert(environment->screens_.begin(), top);
  environment->screens_.pop_back();
  EXPECT_EQ(in_front, ChooseRearScrollTarget(&registry)) << "the screen now comes first";
  (void)in_back;
  // The screen leaves the list before it is deleted, so the environment keeps no pointer to it.
  environment->screens_.erase(environment->screens_.begin());
  delete top;
}

TEST_F(RearScrollTest, TheSupplierLivesWhileAScrollViewIsRegistered) {
  ScrollViewRegistry own;
  // The factory lambda has no captures, so the counter must be static. It is set to 0 separately
  // because the initialiser runs only once per process, even if the test is repeated.
  static int made = 0;
  made = 0;
  EXPECT_EQ(-1, own.Register(widget)) << "no factory: no supplier";
  own.factory = [](Environment*, ScrollViewRegistry*) -> WidgetBase* {
    ++made;
    // Made without a parent, so nothing in the widget tree owns it and the test deletes it at the
    // end.
    return NewForTest<WidgetBase>(nullptr);
  };
  auto* a = NewForTest<FakeScroll>(page, 0, 0, 10, 10);
  auto* b = NewForTest<FakeScroll>(page, 0, 0, 10, 10);
  ASSERT_EQ(0, own.Register(a));
  ASSERT_EQ(0, own.Register(b));
  EXPECT_EQ(1, made);
  ASSERT_NE(nullptr, own.supplier);
  // Kept aside because the registry clears its own pointer when the last view leaves.
  WidgetBase* supplied = own.supplier;
  EXPECT_EQ(2, own.scrollViews.Count());
  // Destroying a registered view takes it out of the registry without a call to Unregister. The
  // other view and the supplier stay.
  a->Destroy();
  EXPECT_EQ(1, own.scrollViews.Count());
  EXPECT_EQ(b, own.scrollViews[0]);
  EXPECT_EQ(supplied, own.supplier);
  own.Unregister(b);
  EXPECT_EQ(nullptr, own.supplier);
  // The registry destroys the supplier as a widget but does not free its memory, so its state can
  // still be read here.
  EXPECT_EQ(kWidgetStateDestroyed, supplied->GetState());
  EXPECT_EQ(0, b->destroy_callbacks_.Count()) << "the hook went too";
  delete supplied;
  EXPECT_EQ(nullptr, ChooseRearScrollTarget(&own)) << "no supplier: nothing asked";
}

}  // namespace
}  // namespace qel::widget
