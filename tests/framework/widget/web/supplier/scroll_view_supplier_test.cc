// The supplier widget and the rear-panel scroll views' shared supplier: what
// a target receives of a forwarded event, the consumed original, the
// target's destroy hook, and that only rear-panel touches find a target.
#include "framework/widget/web/supplier/scroll_view_supplier.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/touch/scroll_view_registry.h"
#include "framework/widget/web/supplier/supplier.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::FakeCamera;

// A target that notes the kind words it receives and answers 7 (slot 2) or
// 9 (slot 75).
class FakeTarget : public WidgetBase {
 public:
  // The accepted mask is widened for panel touches, and the size is written straight to the field,
  // so that the fake can be found under a touch without any layout.
  FakeTarget(WidgetBase* parent, float w, float h) : WidgetBase(parent) {
    accepted_mask_ |= kEventPanelTouch;
    touch_area_kind_ = 0;
    size_ = Vector4(w, h, 0.0f, 0.0f);
  }
  int32_t HandleEvent(WidgetEvent* event) override {
    handled.push_back(event->kind);
    return 7;
  }
  int32_t DispatchEvent(WidgetEvent* event) override {
    dispatched.push_back(event->kind);
    return 9;
  }
  uint8_t IsRearTouchEnabled() override { return 1; }
  std::vector<uint32_t> handled;
  std::vector<uint32_t> dispatched;
};

// Builds a touch whose panel number, 0 for the front and 1 for the rear, sits at bit 20 of the
// fourth argument. That is a different word from the kind, whose bits 20 to 23 hold the route.
WidgetEvent PanelTouch(uint32_t panel) {
  WidgetEvent e(0x41, kEventRouteScreens, kEventPhaseDirect, panel << 20, 0, 0, 0, 0);
  e.kind |= 0x30000000u;  // bits 28-31 the forward replaces
  return e;
}

TEST(SupplierTest, ForwardsACopyAndConsumesTheOriginal) {
  Supplier supplier;
  WidgetEvent e = PanelTouch(0);
  // Without a target the event is left unconsumed, so it can still go on to others.
  EXPECT_EQ(0, supplier.HandleEvent(&e)) << "no target";
  EXPECT_FALSE(e.IsConsumed());
  auto* target = NewForTest<FakeTarget>(nullptr, 10, 10);
  supplier.SetTarget(target, 1);
  EXPECT_EQ(1, target->destroy_callbacks_.Count());
  EXPECT_EQ(7, supplier.HandleEvent(&e));
  // The original counts as consumed as soon as a copy has been handed over; the target's own
  // answer, 7, is passed back unchanged.
  EXPECT_TRUE(e.IsConsumed());
  ASSERT_EQ(1u, target->handled.size());
  EXPECT_EQ(4u, (target->handled[0] >> 20) & 0xF) << "route 4";
  // The original carried 0x3 in its top four bits and the copy carries 0x2, so the old bits are
  // replaced, not merged.
  EXPECT_EQ(kEventPanelGateOff, target->handled[0] & 0xF0000000u) << "bit 29 alone";
  EXPECT_EQ(0x41u, target->handled[0] & kEventCodeMask);
  // A fresh event is needed, since the first one is already consumed.
  WidgetEvent d = PanelTouch(0);
  EXPECT_EQ(9, supplier.DispatchEvent(&d));
  EXPECT_TRUE(d.IsConsumed());
  EXPECT_EQ(1u, target->dispatched.size());
  // Destroying runs the hook that clears the supplier's pointer. The target has no parent to free
  // it, so the test deletes it afterwards.
  target->Destroy();
  EXPECT_EQ(nullptr, supplier.target_) << "forgotten when destroyed";
  delete target;
  WidgetEvent after = PanelTouch(0);
  EXPECT_EQ(0, supplier.HandleEvent(&after));
}

TEST(SupplierTest, ANewTargetTakesTheHookFromTheOld) {
  // The supplier is declared first and therefore destroyed last, after both targets. Clearing the
  // target at the end of the test makes sure that it holds no pointer to them by then.
  Supplier supplier;
  FakeTarget a(nullptr, 1, 1);
  FakeTarget b(nullptr, 1, 1);
  supplier.SetTarget(&a, 1);
  supplier.SetTarget(&b, 1);
  EXPECT_EQ(0, a.destroy_callbacks_.Count());
  EXPECT_EQ(1, b.destroy_callbacks_.Count());
  supplier.SetTarget(nullptr, 1);
  EXPECT_EQ(0, b.destroy_callbacks_.Count());
}

TEST(SupplierTest, ATargetLendsItsCategoriesAndIsHookedOnce) {
  Supplier supplier;
  EXPECT_FLOAT_EQ(kSupplierAlpha, supplier.alpha_);
  EXPECT_EQ(1, supplier.IsKindOf(kPlaneTypeName));
  FakeTarget a(nullptr, 1, 1);
  // The target has two of the bits and lacks the third, while the supplier starts without all
  // three. After binding, the supplier must have gained exactly the two, which shows that bits are
  // taken from the target and not simply switched on.
  a.accepted_mask_ = (a.accepted_mask_ | kEventFocus | 0x8000u) & ~0x1000u;
  supplier.accepted_mask_ &= ~(kEventFocus | 0x8000u | 0x1000u);
  EXPECT_EQ(0, supplier.SetTarget(&a, 1));
  EXPECT_EQ(0, supplier.SetTarget(&a, 1));
  EXPECT_EQ(1, a.destroy_callbacks_.Count()) << "the bound target again changes nothing";
  EXPECT_NE(0u, supplier.accepted_mask_ & kEventFocus);
  EXPECT_NE(0u, supplier.accepted_mask_ & 0x8000u);
  EXPECT_EQ(0u, supplier.accepted_mask_ & 0x1000u);
  EXPECT_EQ(0, supplier.SetTarget(nullptr, 1));
  EXPECT_NE(0u, supplier.accepted_mask_ & 0x1000u) << "forgetting opens it to state events";
}

// Puts the page among the environment's screens with a camera 1000 units in front of its plane, so
// that a touch can be traced to a widget on it.
class ScrollViewSupplierTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    auto* camera = NewForTest<FakeCamera>(page);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    // The position was written directly to the field, so the transform has to be marked as out of
    // date by hand.
    camera->MarkTransformDirty(kLocalDirty);
    page->camera = camera;
    environment->screens_.push_back(page);
  }
};

TEST_F(ScrollViewSupplierTest, OnlyRearPanelTouchesReachAScrollView) {
  // A local registry keeps this test apart from the shared one, so supplier and scroll view are
  // entered by hand.
  ScrollViewRegistry registry;
  auto* supplier = NewForTest<ScrollViewSupplier>(environment.get(), &registry);
  (void)supplier->SetParent(page, nullptr);
  supplier->touch_area_kind_ = 0;
  supplier->size_ = Vector4(960.0f, 544.0f, 0.0f, 0.0f);
  registry.supplier = supplier;
  auto* scroll = NewForTest<FakeTarget>(page, 200, 100);
  ASSERT_TRUE(registry.scrollViews.PushBack(scroll));
  struct Case {
    const char* name;
    WidgetEvent event;
    int32_t result;
    bool forwarded;
  };
  // The pad event carries the same 1 << 20 as the rear touch, so that bit alone must not be enough
  // to forward an event.
  const Case kCases[] = {
      {"a rear-panel touch", PanelTouch(1), 7, true},
      {"a front-panel touch", PanelTouch(0), 0, false},
      {"a pad event", WidgetEvent(0x11, kEventRouteTarget, kEventPhaseDirect, 1 << 20, 0, 0, 0, 0),
       0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    scroll->handled.clear();
    // Handling marks the event as consumed, so each case works on copies and leaves the table as
    // it is.
    WidgetEvent e = c.event;
    EXPECT_EQ(c.result, supplier->HandleEvent(&e));
    EXPECT_EQ(c.forwarded, !scroll->handled.empty());
    EXPECT_EQ(c.forwarded, e.IsConsumed());
    // The check applies to the cases that are not forwarded. They run after the rear touch, so
    // they also prove that the target found earlier does not stay bound.
    EXPECT_EQ(nullptr, c.forwarded ? nullptr : supplier->target_);
    WidgetEvent d = c.event;
    EXPECT_EQ(c.forwarded ? 9 : 0, supplier->DispatchEvent(&d));
  }
  registry.supplier = nullptr;
}

TEST_F(ScrollViewSupplierTest, FollowFlagsKeepItOverTheTarget) {
  struct Case {
    const char* name;
    uint8_t flags;
    Vector4 position, size;
  };
  // The supplier sits in a group at (-20, 10) and the target at (10, -10) on the page, so the
  // place is converted to the group's space before the offset is added: 10 + 20 + 3 = 33 and -10 -
  // 10 + 2 = -18. The size is 200 + 5 = 205 by 100 - 2 = 98. What is not followed keeps the
  // supplier's own values, (0, 0) and 10 by 10.
  const Case kCases[] = {
      {"nothing followed", 0, {0, 0, 0, 1}, {10, 10, 0, 0}},
      {"the size and its offset", kSupplierFollowSize, {0, 0, 0, 1}, {205, 98, 0, 0}},
      {"the place and its offset", kSupplierFollowPosition, {33, -18, 0, 1}, {10, 10, 0, 0}},
      {"both", kSupplierFollowSize | kSupplierFollowPosition, {33, -18, 0, 1}, {205, 98, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* group = NewForTest<FakeTarget>(page, 1, 1);
    ASSERT_EQ(0, group->SetPosition(Vector4(-20, 10, 0, 1)));
    auto* target = NewForTest<FakeTarget>(page, 200, 100);
    ASSERT_EQ(0, target->SetPosition(Vector4(10, -10, 0, 1)));
    auto* supplier = NewForTest<Supplier>(group, 0);
    ASSERT_EQ(0, supplier->SetSize(Vector4(10, 10, 0, 0)));
    supplier->follow_flags_ = c.flags;
    supplier->position_offset_ = Vector4(3, 2, 0, 0);
    supplier->size_offset_ = Vector4(5, -2, 0, 0);
    EXPECT_EQ(0, supplier->SetTarget(target, 1));
    // The follow flags take effect in this adjusting pass, so the fields are read only after it.
    ASSERT_EQ(0, supplier->SetAdjust(0, 0, 0));
    EXPECT_FLOAT_EQ(c.position.x, supplier->position_.x);
    EXPECT_FLOAT_EQ(c.position.y, supplier->position_.y);
    EXPECT_FLOAT_EQ(c.size.x, supplier->size_.x);
    EXPECT_FLOAT_EQ(c.size.y, supplier->size_.y);
    target->Destroy();
    group->Destroy();
  }
}

TEST_F(ScrollViewSupplierTest, TheSharedSupplierTakesRearTouchesOnly) {
  ScrollViewRegistry registry;
  ScrollViewSupplier supplier(environment.get(), &registry);
  EXPECT_EQ(1, supplier.IsRearTouchEnabled());
  EXPECT_EQ(0, supplier.IsFrontTouchEnabled());
  EXPECT_NE(0u, supplier.accepted_mask_ & kEventPanelTouch);
  EXPECT_EQ(1u, supplier.AdjustMode(0));
  EXPECT_EQ(1u, supplier.AdjustMode(1));
  EXPECT_EQ(0u, supplier.AdjustMode(2));
  // Only the low 24 bits of the colour are compared; with an alpha of 0 the supplier takes touches
  // without being seen.
  EXPECT_EQ(0u, supplier.packed_colour_ & 0xFFFFFFu);
  EXPECT_FLOAT_EQ(0.0f, supplier.colour_alpha_);
}

TEST_F(ScrollViewSupplierTest, ThreeScrollViewsShareOneInstance) {
  ScrollViewRegistry& registry = ScrollViewRegistry::Get();
  std::vector<FakeTarget*> views;
  WidgetBase* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    views.push_back(NewForTest<FakeTarget>(page, 200, 100));
    ASSERT_EQ(0, ScrollViewSupplier::Register(views.back()));
    if (first == nullptr) first = registry.supplier;
    EXPECT_EQ(first, registry.supplier) << "one instance";
  }
  EXPECT_EQ(3, registry.scrollViews.Count());
  // The middle view goes first, then the oldest: the supplier must stay as long as one view is
  // left, whichever that is.
  ScrollViewSupplier::Unregister(views[1]);
  ScrollViewSupplier::Unregister(views[0]);
  EXPECT_EQ(first, registry.supplier);
  // The last one goes with its destruction.
  views[2]->Destroy();
  EXPECT_EQ(nullptr, registry.supplier);
  EXPECT_EQ(0, registry.scrollViews.Count());
  // The registry has let go of the supplier but the object still exists, so the test deletes it
  // through the pointer it kept.
  delete first;
}

TEST_F(ScrollViewSupplierTest, RegisteringMakesTheSharedSupplier) {
  ScrollViewRegistry& registry = ScrollViewRegistry::Get();
  auto* scroll = NewForTest<FakeTarget>(page, 200, 100);
  ASSERT_EQ(0, ScrollViewSupplier::Register(scroll));
  ASSERT_NE(nullptr, registry.supplier);
  WidgetBase* supplier = registry.supplier;
  // The supplier is made in the environment of the view that was registered first.
  EXPECT_EQ(environment.get(), supplier->environment_);
  ScrollViewSupplier::Unregister(scroll);
  EXPECT_EQ(nullptr, registry.supplier);
  EXPECT_EQ(0, registry.scrollViews.Count());
  delete supplier;
}

// A scroll view freed with its page rather than destroyed (a page deleted
// outright) leaves the registry all the same: a pointer left there would be
// a rear-touch candidate after it is gone, and the supplier would outlive
// its environment.
TEST_F(ScrollViewSupplierTest, AScrollViewDeletedWithoutDestroyLeavesTheRegistry) {
  ScrollViewRegistry& registry = ScrollViewRegistry::Get();
  // With the factory installed, a scroll view enters the registry as it is created; the test never
  // calls Register.
  ScrollViewSupplier::InstallFactory();
  auto* holder = NewForTest<WidgetBase>(page);
  auto* view = NewForTest<ScrollView>(holder, 0);
  ASSERT_EQ(1, registry.scrollViews.Count());
  ASSERT_EQ(view, registry.scrollViews[0]);
  WidgetBase* supplier = registry.supplier;
  ASSERT_NE(nullptr, supplier);
  // The view is freed as a child of its holder, with no Destroy call on the way, so its removal
  // from the registry has to come from the destructor.
  delete holder;
  EXPECT_EQ(0, registry.scrollViews.Count());
  EXPECT_EQ(nullptr, registry.supplier) << "the supplier goes with the last view";
  delete supplier;
}

}  // namespace
}  // namespace qel::widget
