// The speech balloon: its size from its children under adjust mode 2, the
// shadow made once by a style that describes it, and the preparing state
// of a child.
#include "framework/widget/classes/speech_balloon/speech_balloon.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

class SpeechBalloonTest : public testing::PageTest {};

TEST_F(SpeechBalloonTest, AdjustModeTwoTakesTheLargestChildPerAxis) {
  // ax and ay are the adjust modes handed to SetAdjust, and w and h are the size the balloon must
  // have afterwards.
  struct Case {
    const char* name;
    uint32_t ax, ay;
    std::vector<Vector4> children;  // stored sizes
    float w, h;
  };
  // In the second case the width comes from the second child (120) and the height from the first
  // (80), so each axis picks its own child. In the third, x has mode 0 and keeps 60 although one
  // child is 300 wide.
  const std::vector<Case> kCases = {
      {"no children: 0 on that axis", 2, 0, {}, 0, 40},
      {"both axes, largest of each", 2, 2, {{30, 80, 0, 0}, {120, 20, 0, 0}}, 120, 80},
      {"only y", 0, 2, {{300, 10, 0, 0}, {30, 25, 0, 0}}, 60, 25},
      {"mode 3 changes nothing", 3, 1, {{300, 300, 0, 0}}, 60, 40},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* balloon = NewForTest<SpeechBalloon>(page, 0);
    // 60 x 40 is what an axis keeps when its mode leaves it alone: with no children and modes 2
    // and 0 the result is 0 x 40.
    ASSERT_EQ(0, balloon->SetSize(Vector4(60, 40, 0, 0)));
    for (const Vector4& s : c.children) {
      auto* child = NewForTest<Plane>(balloon, 0);
      // Placed away from the origin: places do not count.
      ASSERT_EQ(0, child->SetPosition(Vector4(500, -500, 0, 1)));
      ASSERT_EQ(0, child->SetSize(s));
    }
    ASSERT_EQ(0, balloon->SetAdjust(c.ax, c.ay, 0));
    EXPECT_FLOAT_EQ(c.w, balloon->size_.x);
    EXPECT_FLOAT_EQ(c.h, balloon->size_.y);
    // Frame and shadow both take the balloon's size.
    balloon->CreateShadowPart();
    ASSERT_NE(nullptr, balloon->WidgetBase::GetDrawObj(kBalloonShadowSlot));
    // One axis is read from each object: the width from the shadow, the height from the frame in
    // slot 0.
    EXPECT_FLOAT_EQ(c.w, balloon->WidgetBase::GetDrawObj(kBalloonShadowSlot)->GetSize().x);
    EXPECT_FLOAT_EQ(c.h, balloon->WidgetBase::GetDrawObj(0)->GetSize().y);
    balloon->Destroy();
  }
}

TEST_F(SpeechBalloonTest, AStyleWithAShadowMakesItOnceAfterTheFrame) {
  auto* balloon = NewForTest<SpeechBalloon>(page, 0);
  StyleSpeechBalloon without;
  ASSERT_EQ(0, without.ApplyToWidget(balloon));
  EXPECT_EQ(1, balloon->draw_objects_.Count()) << "the plane object only";
  StyleSpeechBalloon with;
  // A nonzero id is what makes the style describe a shadow; the style above, left at its defaults,
  // adds no object.
  with.shadow_obj_.id_.id = 7;
  ASSERT_EQ(0, with.ApplyToWidget(balloon));
  // The second pass has to find the shadow slot filled and leave it alone; another object would
  // raise the count to 3.
  ASSERT_EQ(0, with.ApplyToWidget(balloon));
  ASSERT_EQ(2, balloon->draw_objects_.Count());
  EXPECT_EQ(0, balloon->draw_objects_[0].SlotId());
  EXPECT_EQ(kBalloonShadowSlot, balloon->draw_objects_[1].SlotId());
  EXPECT_EQ(kDrawObjEntryDefault, balloon->draw_objects_[1].flags & 0x7u);
  EXPECT_EQ(kBalloonShadowRenderState,
            balloon->WidgetBase::GetDrawObj(kBalloonShadowSlot)->GetRenderState());
}

TEST_F(SpeechBalloonTest, APreparingChildMakesTheBalloonPrepare) {
  auto* balloon = NewForTest<SpeechBalloon>(page, 0);
  EXPECT_EQ(kWidgetStateReady, balloon->GetState());
  auto* child = NewForTest<Plane>(balloon, 0);
  (void)child->SetState(kWidgetStatePreparing, 0);
  // The balloon's own state is not set anywhere in this test, so what GetState reports follows the
  // child both ways.
  EXPECT_EQ(kWidgetStatePreparing, balloon->GetState());
  (void)child->SetState(kWidgetStateReady, 0);
  EXPECT_EQ(kWidgetStateReady, balloon->GetState());
  EXPECT_EQ(1, balloon->IsKindOf(kPlaneTypeName));
  EXPECT_EQ(kSpeechBalloonTypeName, balloon->GetTypeName());
}

}  // namespace
}  // namespace qel::widget
