#include "framework/widget/classes/corner_button/corner_button.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/corner_button/corner_button_records.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;

constexpr float kPi = std::numbers::pi_v<float>;

// The stored position (x, y, z): what the layout type asked for.
Vector4 PositionOf(WidgetBase* widget) {
  const Vector4 p = widget->GetPosition(0);
  return Vector4(p.x, p.y, p.z, 0.0f);
}

Vector4 RotationOf(DrawObj* part) {
  const Vector4* r = part->GetRotation();
  return r != nullptr ? *r : Vector4();
}

class CornerButtonTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    button = NewForTest<CornerButton>(page, 0);
  }
  CornerButton* button = nullptr;
};

TEST_F(CornerButtonTest, TheCornerPartKeepsItsOwnSizeAfterTheButtonsParts) {
  ASSERT_EQ(5, button->draw_objects_.Count());
  const DrawObjEntry& entry = button->draw_objects_[4];
  EXPECT_EQ(kCornerButtonPartCorner, entry.SlotId());
  EXPECT_EQ(4u, entry.flags & 7u);
  auto* corner = static_cast<PlaneObj*>(entry.drawObj());
  ASSERT_NE(nullptr, corner);
  EXPECT_TRUE(corner->IsKindOf(PlaneObj::kTypeName));
  EXPECT_EQ(0x111u, corner->GetRenderState());
  EXPECT_EQ(3, corner->GetScaleModeX());
  EXPECT_EQ(3, corner->GetScaleModeY());
  EXPECT_EQ(1, button->IsKindOf(kButtonTypeName));
  EXPECT_EQ(1, button->LayoutLabel()) << "the label is never laid out";
}

TEST_F(CornerButtonTest, EachLayoutTypePlacesAlignsAndTurns) {
  struct Case {
    int32_t type;
    Vector4 position;
    uint32_t align_x, align_y;
    Vector4 rotation;  // of the background, from no rotation
  };
  const Case kCases[] = {
      {0, {-480, 272, 0, 0}, 1, 2, {kPi, 0, 0, 0}},
      {1, {480, 272, 0, 0}, 2, 2, {kPi, kPi, 0, 0}},
      {2, {-480, -272, 0, 0}, 1, 1, {}},
      {3, {480, -272, 0, 0}, 2, 1, {0, kPi, 0, 0}},
      {4, {-480, 272, 0, 0}, 1, 2, {}},
      {5, {480, 272, 0, 0}, 2, 2, {}},
      {7, {480, -272, 0, 0}, 2, 1, {}},
      {8, {-480, 240, 0, 0}, 1, 2, {kPi, 0, 0, 0}},
      {12, {-480, 240, 0, 0}, 1, 2, {}},
      {9, {480, 272, 0, 0}, 2, 2, {kPi, kPi, 0, 0}},  // bit 3 lowers only the top left
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    auto* b = NewForTest<CornerButton>(page, 0);
    (void)b->SetSize(Vector4(10, 10, 0, 0));
    b->SetLayoutType(c.type);
    EXPECT_EQ(c.type, b->layout_type());
    EXPECT_TRUE(Near(c.position, PositionOf(b)));
    EXPECT_TRUE(Near(Vector4(90, 90, 0, 0), b->GetSize(0)));
    EXPECT_EQ(c.align_x, b->AlignMode(0));
    EXPECT_EQ(c.align_y, b->AlignMode(1));
    for (uint8_t slot : {kButtonPartBackground, kButtonPartHighlight, kButtonPartGlow}) {
      EXPECT_TRUE(Near(c.rotation, RotationOf(b->GetDrawObj(slot)))) << int{slot};
    }
    EXPECT_TRUE(Near(Vector4(), RotationOf(b->GetDrawObj(kCornerButtonPartCorner))));
    b->Destroy();
  }
}

TEST_F(CornerButtonTest, TypesThatDoNotTurnKeepTheTurnAndSixKeepsTheAlignment) {
  button->SetLayoutType(0);
  button->SetLayoutType(2);
  EXPECT_TRUE(Near(Vector4(kPi, 0, 0, 0), RotationOf(button->GetDrawObj(kButtonPartBackground))));
  button->SetLayoutType(6);
  EXPECT_TRUE(Near(Vector4(), PositionOf(button)));
  EXPECT_EQ(1u, button->AlignMode(0));
  EXPECT_EQ(1u, button->AlignMode(1));
}

TEST_F(CornerButtonTest, TheStyleAppliesTheLayoutTypeAndHidesAnUndefinedCorner) {
  StyleCornerButton style;
  style.layout_type_ = 3;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(button));
  EXPECT_EQ(3, button->layout_type());
  EXPECT_EQ(0.0f, button->GetDrawObj(kCornerButtonPartCorner)->GetColorVector().w);
  StyleCornerButton read;
  EXPECT_EQ(kWidgetOk, read.ReadFromWidget(button));
  EXPECT_EQ(3, read.layout_type_);

  LayoutCornerButton layout;
  EXPECT_TRUE(Near(Vector4(-480, 272, 0, 0), layout.pos_));
  EXPECT_TRUE(Near(Vector4(90, 90, 0, 0), layout.size_));
  EXPECT_EQ(1, layout.align_[0]);
  EXPECT_EQ(2, layout.align_[1]);
}

TEST_F(CornerButtonTest, NoCornerTextureLeavesTheCornerPartWithoutSize) {
  button->GetDrawObj(kCornerButtonPartCorner)->SetSize(Vector4(5, 5, 0, 0));
  EXPECT_EQ(kWidgetOk, button->SetSurface(nullptr));
  EXPECT_TRUE(Near(Vector4(), button->GetDrawObj(kCornerButtonPartCorner)->GetSize()));
  EXPECT_EQ(kWidgetCallbackRemoved, button->SetDrawObjSurface(nullptr, 0x30, 0));
}

TEST_F(CornerButtonTest, ShowingAndHidingRaiseTheEndOnceTheTransitionsTimeHasPassed) {
  std::vector<uint32_t> params;
  (void)button->AddCallback(
      kCornerButtonCallbackTransitionEnded,
      NewForTest<EventFunctionCallback>(
          [](int32_t, EventHandler*, WidgetEvent* event, uintptr_t out) {
            reinterpret_cast<std::vector<uint32_t>*>(out)->push_back(event->param[0]);
          },
          reinterpret_cast<uintptr_t>(&params), kCallbackOwned),
      0);
  struct Case {
    const char* name;
    bool hide;
    uint32_t param;
  };
  for (const Case& c : {Case{"hide", true, 1}, Case{"show", false, 0}}) {
    SCOPED_TRACE(c.name);
    params.clear();
    const float duration = c.hide ? button->HideAnimated(0, 0.0f) : button->ShowAnimated(0, 0.0f);
    ASSERT_GT(duration, 0.0f);
    const int frames_needed = static_cast<int>(duration / 16.667f);
    for (int i = 0; i < frames_needed - 2; ++i) {
      frames->Run();
      (void)frames->Drain();
    }
    EXPECT_TRUE(params.empty()) << "not before the transition's time";
    for (int i = 0; i < 6; ++i) {
      frames->Run();
      (void)frames->Drain();
    }
    EXPECT_EQ((std::vector<uint32_t>{c.param}), params);
  }
}

}  // namespace
}  // namespace qel::widget
