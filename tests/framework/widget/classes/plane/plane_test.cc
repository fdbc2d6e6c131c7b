/*
 * Checks the plane widget, which draws through a single plane object, together with the records
 * that fill it from a page description and the hooks that create it. Size passes both ways: an
 * applied size goes to the draw object on axes that do not fit their content, and AdjustToContent
 * measures the draw object to size the widget on those that do. Many tests write the size and mode
 * fields directly, so that one step can be examined without the rest of the layout. The last test
 * runs a plane on a real page and looks at the event queue.
 */
#include "framework/widget/classes/plane/plane.h"

#include <gtest/gtest.h>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane_resource.h"
#include "framework/widget/classes/plane/style_plane.h"
#include "framework/widget/environment/environment_hooks.h"
#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_pattern/class_test_support.h"
#include "tests/framework/widget/records/records_test_support.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::CxmlNode;
using testing::Document;
using testing::Near;

// A plane that counts the sizes applied through its slot 38.
class CountingPlane : public Plane {
 public:
  using Plane::Plane;
  // Counts the call and then lets Plane do its work, so the resulting size can be checked next to
  // the count.
  int32_t ApplySize(const Vector4& size, uint32_t mask, uint8_t record) override {
    ++applied;
    return Plane::ApplySize(size, mask, record);
  }
  int applied = 0;
};

TEST(PlaneTest, ConstructionMakesOneBlendingPlaneUnderSlotZero) {
  WidgetBase parent;
  Plane plane(&parent, 0);
  ASSERT_EQ(1, plane.draw_objects_.Count());
  // The low three bits are flags and the slot id starts at bit 3, so a bare 0x7 means that all
  // three are set for slot 0.
  EXPECT_EQ(0x7u, plane.draw_objects_[0].flags);
  ASSERT_NE(nullptr, plane.draw_obj());
  EXPECT_EQ(plane.draw_obj(), plane.GetDrawObj(0));
  EXPECT_TRUE(plane.draw_obj()->IsKindOf(PlaneObj::kTypeName));
  EXPECT_EQ(kPlaneRenderState, plane.draw_obj()->GetRenderState());
  EXPECT_EQ(0, plane.child_hit_block_);
  EXPECT_EQ(0, plane.pre_hit_mode_);
  EXPECT_EQ(0, plane.post_hit_mode_);
  EXPECT_EQ(&parent, plane.parent_);
  EXPECT_EQ(1, plane.IsKindOf(kPlaneTypeName));
  // The resource type has a related name but is not part of the widget's own chain of types, which
  // leads to WidgetBase.
  EXPECT_EQ(0, plane.IsKindOf(kPlaneResourceTypeName));
  EXPECT_EQ(1, plane.IsKindOf(kWidgetBaseTypeName));
}

TEST(PlaneTest, TheFactoryRecordMakesThePlaneRecords) {
  const WidgetClassRecord record = MakeWidgetClassRecord(Plane::Description());
  EXPECT_EQ(kPlaneTypeName, record.typeName);
  testing::ExpectRecordTypes(record, {kPlaneResourceTypeName, kLayoutHintTypeName,
                                      kStylePlaneTypeName, kHandlerResourceTypeName,
                                      kSoundTableResourceTypeName});
  // The factory hands over a widget without a parent, so the test owns it and must free it.
  std::unique_ptr<WidgetBase> widget(record.createWidget(nullptr));
  ASSERT_NE(nullptr, widget);
  EXPECT_EQ(kPlaneTypeName, widget->GetTypeName());
}

TEST(PlaneTest, TheDrawObjectFollowsTheWidgetOnAxesWithAdjustModeZeroOrOne) {
  Plane plane(nullptr, 0);
  DrawObj* object = plane.draw_obj();
  object->SetSize(Vector4(5.0f, 6.0f, 7.0f, 8.0f));
  object->SetPos(Vector4(1.0f, 2.0f, 3.0f, 4.0f));
  object->Validate();
  (void)plane.SetAdjust(1, 0, 2);
  (void)plane.ApplySize(Vector4(100.0f, 50.0f, 0.0f, 9.0f), kChangeFromSetter | kChangeSize, 0);
  // With adjust modes 1, 0 and 2, x and y take the widget's 100 and 50 while z keeps the object's
  // 7. The position is centred on those same two axes, and the fourth component stays 8 because it
  // belongs to no axis.
  EXPECT_TRUE(Near(Vector4(100.0f, 50.0f, 7.0f, 8.0f), object->GetSize()));
  EXPECT_TRUE(Near(Vector4(0.0f, 0.0f, 3.0f, 4.0f), object->GetPos()));
  // The 9 passed as the fourth component is not stored in the widget either.
  EXPECT_TRUE(Near(Vector4(100.0f, 50.0f, 0.0f, 0.0f), plane.size_));
  // Only z fits the content; a plane is flat, so its depth is twice its offset.
  object->Validate();
  plane.AdjustToContent();
  // The object lies at z = 3, so the depth becomes 2 * 3 = 6. The object's own z size of 7 plays
  // no part.
  EXPECT_TRUE(Near(Vector4(100.0f, 50.0f, 6.0f, 0.0f), plane.size_));
}

TEST(PlaneTest, ContentSizeIsTwiceTheFartherCornerOnFittingAxes) {
  struct Case {
    const char* name;
    uint32_t adjust[3];
    Vector4 expected;
  };
  // The widget stays centred on its origin, so the farther side decides. In x the box reaches 30
  // on one side and 10 on the other, which gives 2 * 30 = 60; in y both sides reach 4, which gives
  // 8. Axes that do not fit keep the starting 40 or 20.
  const Case cases[] = {
      {"both fit", {2, 2, 0}, Vector4(60.0f, 8.0f, 1.0f, 0.0f)},
      {"aspect mode counts as fitting", {3, 0, 0}, Vector4(60.0f, 20.0f, 1.0f, 0.0f)},
      {"only y", {0, 2, 0}, Vector4(40.0f, 8.0f, 1.0f, 0.0f)},
      {"sized by the parent", {1, 1, 1}, Vector4(40.0f, 20.0f, 1.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plane plane(nullptr, 0);
    plane.size_ = Vector4(40.0f, 20.0f, 1.0f, 0.0f);
    // The adjust modes are four-bit fields at bits 12, 16 and 20. Writing them directly keeps the
    // low twelve bits and avoids a resize before the box is in place.
    plane.mode_word2_ = (plane.mode_word2_ & 0xFFFu) | (c.adjust[0] << 12) | (c.adjust[1] << 16) |
                        (c.adjust[2] << 20);
    // The box from (-10, -4) to (30, 4).
    plane.draw_obj()->SetSize(Vector4(40.0f, 8.0f, 0.0f, 0.0f));
    plane.draw_obj()->SetPos(Vector4(10.0f, 0.0f, 0.0f, 0.0f));
    plane.draw_obj()->Validate();
    plane.AdjustToContent();
    EXPECT_TRUE(Near(c.expected, plane.size_));
  }
}

TEST(PlaneTest, AContentSizeEqualToTheSizeAppliesNothing) {
  CountingPlane plane(nullptr, 0);
  plane.mode_word2_ = (plane.mode_word2_ & 0xFFFu) | (2u << 12) | (2u << 16);
  // Already the measured result: the box is 40 wide at x = 10, so its far edge is 10 + 20 = 30 and
  // the content size is 60.
  plane.size_ = Vector4(60.0f, 8.0f, 0.0f, 0.0f);
  plane.draw_obj()->SetSize(Vector4(40.0f, 8.0f, 0.0f, 0.0f));
  plane.draw_obj()->SetPos(Vector4(10.0f, 0.0f, 0.0f, 0.0f));
  plane.draw_obj()->Validate();
  plane.AdjustToContent();
  EXPECT_EQ(0, plane.applied);
  // The far edge moves to 12 + 20 = 32, so the measured width is 64 and differs from the current
  // 60.
  plane.draw_obj()->SetPos(Vector4(12.0f, 0.0f, 0.0f, 0.0f));
  plane.draw_obj()->Validate();
  plane.AdjustToContent();
  EXPECT_EQ(1, plane.applied);
  EXPECT_FLOAT_EQ(64.0f, plane.size_.x);
  // Every adjust mode 0: nothing is measured.
  plane.mode_word2_ &= 0xFFFu;
  plane.draw_obj()->SetPos(Vector4(20.0f, 0.0f, 0.0f, 0.0f));
  plane.draw_obj()->Validate();
  plane.AdjustToContent();
  // The object at x = 20 would measure 80, but with no fitting axis the count stays at 1.
  EXPECT_EQ(1, plane.applied);
}

TEST(PlaneTest, UpdateMeasuresTheContentOnlyWhileTheDrawObjectIsRedrawn) {
  CountingPlane plane(nullptr, 0);
  plane.mode_word2_ = (plane.mode_word2_ & 0xFFFu) | (2u << 12);
  // A count of 0 leaves the new size without a redraw countdown, so UpdateDrawObjs skips the
  // measuring although x is set to fit.
  DrawObj::SetRedrawCount(0);
  plane.draw_obj()->SetSize(Vector4(30.0f, 0.0f, 0.0f, 0.0f));
  plane.draw_obj()->Validate();
  plane.UpdateDrawObjs();
  EXPECT_EQ(0, plane.applied);
  // Set before the size changes, so that the change is followed by a countdown that is not zero,
  // as the assertion below confirms.
  DrawObj::SetRedrawCount(2);
  plane.draw_obj()->SetSize(Vector4(32.0f, 0.0f, 0.0f, 0.0f));
  plane.draw_obj()->Validate();
  ASSERT_NE(0u, plane.draw_obj()->GetRedrawCountdown());
  plane.UpdateDrawObjs();
  EXPECT_EQ(1, plane.applied);
  EXPECT_FLOAT_EQ(32.0f, plane.size_.x);
  // The count belongs to the DrawObj class and not to this object, so it must not leak into later
  // tests.
  DrawObj::SetRedrawCount(1);
}

TEST(PlaneTest, ATexturePreparesThePlaneWhichIsReadyWhenNothingIsBusy) {
  Plane plane(nullptr, 0);
  EXPECT_EQ(kWidgetStateReady, plane.GetState());  // initialising, nothing busy
  EXPECT_EQ(kWidgetOk, plane.SetDrawObjSurface(nullptr, 0, 0));
  // Reads the field itself: GetState would already answer ready here, because it looks at whether
  // a draw object is still busy.
  EXPECT_EQ(kWidgetStatePreparing, plane.state_);
  plane.draw_obj()->SetBusy(true);
  EXPECT_EQ(kWidgetStatePreparing, plane.GetState());
  plane.draw_obj()->SetBusy(false);
  EXPECT_EQ(kWidgetStateReady, plane.GetState());
  RefPtr<Surface> out;
  EXPECT_EQ(kWidgetOk, plane.GetDrawObjSurface(&out, 0, 0));
  // No draw object under slot 3.
  EXPECT_EQ(kWidgetCallbackRemoved, plane.SetDrawObjSurface(nullptr, 3, 0));
  EXPECT_EQ(kWidgetCallbackRemoved, plane.GetDrawObjSurface(&out, 3, 0));
}

TEST(PlaneTest, SetDrawObjKeepsOnlyAnObjectThatAnEntryHolds) {
  Plane plane(nullptr, 0);
  DrawObj* first = plane.draw_obj();
  DrawObjEntry second;
  // An entry for slot 2, with the slot id above the three flag bits. It holds no object yet.
  second.flags = 0x7 | (2u << 3);
  ASSERT_TRUE(plane.draw_objects_.PushBack(second));

  auto replacement = SharedRef<DrawObj>::Adopt(NewForTest<PlaneObj>(kPlaneRenderState));
  // Slot 2 holds an entry: its new object becomes the plane's own.
  (void)plane.SetDrawObj(replacement, 2);
  EXPECT_EQ(replacement.Get(), plane.draw_obj());
  // Slot 0 still holds the first object; what changed is which of the two the plane treats as its
  // own.
  EXPECT_EQ(first, plane.GetDrawObj(0));

  // Slot 5 holds none: nothing holds the object, so the plane keeps its own.
  auto stray = SharedRef<DrawObj>::Adopt(NewForTest<PlaneObj>(kPlaneRenderState));
  EXPECT_EQ(nullptr, plane.SetDrawObj(stray, 5).Get());
  EXPECT_EQ(replacement.Get(), plane.draw_obj());
  RunTreeOperations();
}

// "hit_ignore" as a page description gives it.
TEST(PlaneResourceTest, HitIgnoreSetsBothTouchHitModesOrLeavesThem) {
  struct Case {
    const char* name;
    bool given;
    int32_t value;
    uint8_t expected;
  };
  const Case cases[] = {{"absent", false, 0, 5},
                        {"1 ignores touches", true, 1, 2},
                        {"0 is hit-tested", true, 0, 0},
                        {"other values change nothing", true, 7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CxmlNode node("plane");
    if (c.given) node.Int("hit_ignore", c.value);
    Document document(node);
    Plane plane(nullptr, 0);
    // Both modes start at 5, a value the record does not write, so an untouched mode can be told
    // from one set to 0 or 2.
    plane.pre_hit_mode_ = 5;
    plane.post_hit_mode_ = 5;
    PlaneResource record;
    testing::ApplyFromElement(record, &plane, document.Root());
    EXPECT_EQ(c.expected, plane.pre_hit_mode_);
    EXPECT_EQ(c.expected, plane.post_hit_mode_);
  }
  PlaneResource unbound;
  // A record that was never bound has no widget to write to and refuses instead of failing later.
  EXPECT_EQ(kWidgetRefused, unbound.Apply());
  EXPECT_EQ(kWidgetRefused, unbound.IsBound());
}

TEST(PlaneResourceTest, ReadingTheWidgetBackGivesHitIgnore) {
  // The reverse of the table above: 2 reads as 1 and 0 as 0. Mode 1 matches neither setting, so
  // the record gives -1.
  const struct {
    uint8_t mode;
    int32_t expected;
  } cases[] = {{2, 1}, {0, 0}, {1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Plane plane(nullptr, 0);
    plane.pre_hit_mode_ = c.mode;
    PlaneResource record;
    ASSERT_EQ(kWidgetOk, record.BindWidget(&plane));
    ASSERT_EQ(kWidgetOk, record.IsBound());
    // No separate read is needed; once the record is bound, the value is already there.
    EXPECT_EQ(c.expected, record.hit_ignore_);
  }
}

TEST(StylePlaneTest, HoldsOneResetPlaneRecordForSlotZero) {
  StylePlane style;
  ASSERT_EQ(1, style.draw_obj_records_.Count());
  DrawobjResource* record = style.draw_obj_records_[0];
  // The list points at a member of the style itself, so the record lives exactly as long as the
  // style does.
  EXPECT_EQ(&style.planeobj_, record);
  EXPECT_STREQ("planeobj", record->name_);
  EXPECT_EQ(0u, record->slot_id_);
  EXPECT_TRUE(Near(Vector4(1.0f, 1.0f, 1.0f, 1.0f), record->color_));
  EXPECT_EQ(1u, record->blend_);
  EXPECT_EQ(record, style.FindDrawObjRecord(0));
}

TEST(WidgetClassesTest, RegistrationAndHooksMakePlanes) {
  // Emptied first, so that the entry found below must come from this registration.
  GetWidgetClassMap().clear();
  RegisterWidgetClasses();
  ASSERT_EQ(1u, GetWidgetClassMap().count(String("plane")));

  const WidgetClassHooks saved = EnvironmentHooks::WidgetClasses();
  // Installs a set with a fake camera first, to show that InstallWidgetClassHooks replaces a hook
  // that is already filled as well as filling empty ones.
  WidgetClassHooks others;
  others.create_camera = [](WidgetBase* parent) -> CameraInterface* {
    return NewForTest<testing::FakeCamera>(parent);
  };
  EnvironmentHooks::InstallWidgetClasses(others);
  InstallWidgetClassHooks();
  const WidgetClassHooks& hooks = EnvironmentHooks::WidgetClasses();
  EXPECT_EQ(&Camera::Create, hooks.create_camera) << "the classes' own camera replaces it";
  EXPECT_EQ(&Page::CreateTopScreen, hooks.create_page);
  ASSERT_NE(nullptr, hooks.create_plane);
  std::unique_ptr<WidgetBase> plane(hooks.create_plane(nullptr));
  EXPECT_EQ(1, plane->IsKindOf(Plane::StaticTypeName()));
  // The hooks are shared state, so the set found at the start is put back for later tests.
  EnvironmentHooks::InstallWidgetClasses(saved);
}

}  // namespace
}  // namespace qel::widget

namespace qel::widget {
namespace {

class PlaneOnPageTest : public testing::PageTest {};

TEST_F(PlaneOnPageTest, APlaneDeletedWithoutDestroyLeavesNoEventNamingIt) {
  auto* plane = NewForTest<Plane>(page, 0);
  // Brings the plane to the ready state and empties the queue of earlier events before the
  // deletion.
  frames->Run(2);
  (void)frames->Drain();
  ASSERT_EQ(kWidgetStateReady, plane->state_);
  // Deleting directly skips Destroy, so the destructor alone has to see to it that no queued event
  // still names the plane.
  delete plane;
  WidgetEvent event;
  while (environment->event_queue().Pop(&event) == 0) {
    // The pointer is compared as an address and not followed, since the plane no longer exists.
    EXPECT_NE(static_cast<WidgetBase*>(plane), event.target);
  }
}

}  // namespace
}  // namespace qel::widget
