/*
 * Checks a button drawn as an image plane with a glow plane over the same area. On a fixed axis
 * the button's size is passed down to both planes; on a fitting axis the planes keep their own
 * size and the button grows around what is shown plus its margins. A layouter does this during the
 * page's frames, so tests either call the layout step directly or run frames and then look at the
 * parts. While the image cannot be placed the button stays in the preparing state. The style
 * record is checked by applying it to a button and reading it back.
 */
#include "framework/widget/classes/plane_button/plane_button.h"

#include <gtest/gtest.h>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/frame_animation.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/button/button_layouters.h"
#include "framework/widget/classes/plane_button/style_plane_button.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/button/layout_block_support.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;


class PlaneButtonTest : public testing::PageTest {
 protected:
  void SetUp() override {
    // Must come first, because it makes the page that the button is created under.
    PageTest::SetUp();
    button = NewForTest<PlaneButton>(page, 0);
  }
  DrawObj* Part(uint8_t slot) { return button->GetDrawObj(slot); }
  // Puts a draw object that keeps its own size under the image's slot id,
  // spanning x from `left` to `right` and y from -10 to 10.
  void ImageSpanning(float left, float right) {
    auto probe = SharedRef<testing::DrawProbe>::Adopt(NewForTest<testing::DrawProbe>());
    probe->SetSize(Vector4(right - left, 20, 0, 0));
    // The object's position is its centre: a span from -50 to 30 is 80 wide and sits at x = -10.
    probe->SetPos(Vector4((left + right) * 0.5f, 0, 0, 0));
    (void)button->SetDrawObj(SharedRef<DrawObj>(probe), kPlaneButtonPartImage);
  }
  PlaneButton* button = nullptr;
};

TEST_F(PlaneButtonTest, AnImagePlaneAndAHiddenGlowPlaneAndNoHighlightPart) {
  struct Expected {
    uint8_t slot;
    uint32_t low_bits;
    bool visible;
  };
  // The two parts differ in their low flag bits, 5 against 7, and in visibility: the glow exists
  // from the start but is hidden.
  const Expected kParts[] = {{kPlaneButtonPartImage, 5, true}, {kPlaneButtonPartGlow, 7, false}};
  ASSERT_EQ(2, button->draw_objects_.Count());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const DrawObjEntry& entry = button->draw_objects_[i];
    EXPECT_EQ(kParts[i].slot, entry.SlotId());
    EXPECT_EQ(kParts[i].low_bits, entry.flags & 7u);
    ASSERT_NE(nullptr, entry.drawObj());
    EXPECT_TRUE(entry.drawObj()->IsKindOf(PlaneObj::kTypeName));
    EXPECT_EQ(0x111u, entry.drawObj()->GetRenderState());
    EXPECT_EQ(kParts[i].visible, entry.drawObj()->IsVisible());
  }
  EXPECT_EQ(kNoHighlightPart, button->highlight_part());
  EXPECT_EQ(kPlaneButtonTypeName, button->GetTypeName());
  EXPECT_EQ(1, button->IsKindOf(kButtonBaseTypeName));
  EXPECT_EQ(0, button->IsKindOf(kButtonTypeName)) << "not a Button";
  EXPECT_EQ(1, button->style_type());

  // Made with 2 as its second argument the button has no parts, where 0 gave both, so CreatePart
  // can be tried on its own.
  PlaneButton bare(nullptr, 2);
  EXPECT_EQ(0, bare.draw_objects_.Count());
  bare.CreatePart(kPlaneButtonPartGlow);
  bare.CreatePart(9);
  bare.CreatePart(kPlaneButtonPartImage);
  bare.CreatePart(kPlaneButtonPartImage);
  // Four calls leave two parts: slot 9 and the repeated image add nothing. The image comes first
  // although the glow was made before it, so entries are ordered by slot and not by time of
  // creation.
  ASSERT_EQ(2, bare.draw_objects_.Count());
  EXPECT_EQ(kPlaneButtonPartImage, bare.draw_objects_[0].SlotId());
}

TEST_F(PlaneButtonTest, FixedAxesGiveImageAndGlowTheButtonsSizeAtItsCentre) {
  struct Case {
    const char* name;
    uint32_t adjust_x, adjust_y;
    Vector4 size, position;
  };
  // The image starts at 30 x 40 at (7, 9).
  const Case kCases[] = {
      {"both fixed", 0, 0, {120, 80, 0, 0}, {0, 0, 0, 0}},
      {"mode 1 is fixed too", 1, 1, {120, 80, 0, 0}, {0, 0, 0, 0}},
      {"x fits its content", 2, 0, {30, 80, 0, 0}, {7, 0, 0, 0}},
      {"y fits its content", 0, 3, {120, 40, 0, 0}, {0, 9, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    (void)button->SetSize(Vector4(120, 80, 0, 0));
    (void)button->SetAdjust(c.adjust_x, c.adjust_y, 0);
    // Both parts are reset for each case, because the layout of the case before has overwritten
    // their size and position.
    for (uint8_t slot : {kPlaneButtonPartImage, kPlaneButtonPartGlow}) {
      Part(slot)->SetSize(Vector4(30, 40, 0, 0));
      Part(slot)->SetPos(Vector4(7, 9, 0, 0));
    }
    // The return value 1 says that the image was placed. Modes 0 and 1 impose the button's size
    // and centre, while 2 and 3 leave that axis at the part's own values.
    EXPECT_EQ(1, button->LayoutImage());
    EXPECT_TRUE(Near(c.size, Part(kPlaneButtonPartImage)->GetSize()));
    EXPECT_TRUE(Near(c.position, Part(kPlaneButtonPartImage)->GetPos()));
    EXPECT_TRUE(Near(c.size, Part(kPlaneButtonPartGlow)->GetSize()));
    EXPECT_TRUE(Near(c.position, Part(kPlaneButtonPartGlow)->GetPos()));
  }
}

TEST_F(PlaneButtonTest, FittingAxesGrowToTheShownPartsPlusTheMargins) {
  struct Case {
    const char* name;
    float left, right;  // the image's span; equal for no image content
    float margin;
    Vector4 minimum;
    float width;
  };
  // The button is centred on its origin, so an off-centre box costs twice its offset: 90 wide plus
  // 2 * 10 gives 110, which is also twice the farther edge at -55. The minimum is compared after
  // that, so 200 beats 110 and 40 beats 16.
  const Case kCases[] = {
      // Box -55..35: 90 wide, centred at -10, so 90 + 20.
      {"off-centre image", -50, 30, 5, {}, 110},
      {"the minimum wins", -50, 30, 5, {200, 0, 0, 0}, 200},
      // Only the margins around the origin: -8..8.
      {"no content", 0, 0, 8, {}, 16},
      {"no content under a minimum", 0, 0, 8, {40, 0, 0, 0}, 40},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    button->SetLayoutRecord(testing::Block(c.margin, c.margin, 0, 0, c.minimum));
    (void)button->SetSize(Vector4(10, 30, 0, 0));
    (void)button->SetAdjust(2, 0, 0);
    ImageSpanning(c.left, c.right);
    // A hidden part does not count as content, which leaves just the margins to measure.
    if (c.left == c.right) Part(kPlaneButtonPartImage)->SetVisible(false);
    button->AdjustSize();
    EXPECT_FLOAT_EQ(c.width, button->GetSize(0).x);
    EXPECT_FLOAT_EQ(30.0f, button->GetSize(0).y) << "y keeps its size";
  }
}

TEST_F(PlaneButtonTest, NoAdjustingAxisLeavesTheSizeAlone) {
  ImageSpanning(-100, 100);
  (void)button->SetSize(Vector4(10, 30, 0, 0));
  button->AdjustSize();
  // The image is 200 wide, yet with no fitting axis the button stays at 10 by 30.
  EXPECT_TRUE(Near(Vector4(10, 30, 0, 0), button->GetSize(0)));
}

TEST_F(PlaneButtonTest, AnImageThatIsNoPlaneKeepsTheButtonPreparing) {
  (void)button->SetState(kWidgetStateReady, 0);
  ImageSpanning(-5, 5);
  // The probe is a draw object but not a plane, so there is nothing the layout step can place, and
  // it returns 0.
  EXPECT_EQ(0, button->LayoutImage());
  frames->Run(3);
  auto* layouter = static_cast<ButtonLayouterBase*>(button->layouter_object_.get());
  ASSERT_NE(nullptr, layouter);
  // The layouter stays dirty after three frames because it tries again each time, and that holds
  // the button in the preparing state.
  EXPECT_TRUE(layouter->dirty());
  EXPECT_EQ(kWidgetStatePreparing, button->GetState());

  // Style type 0 never places the image and so never waits for it (the
  // change back to ready dirties the layouter once more).
  button->SetStyleType(0);
  frames->Run(2);
  EXPECT_EQ(kWidgetStateReady, button->GetState());
}

TEST_F(PlaneButtonTest, TheLayouterPlacesTheImageEveryTimeTheSizeChanges) {
  (void)button->SetState(kWidgetStateReady, 0);
  (void)button->SetSize(Vector4(64, 48, 0, 0));
  frames->Run();
  EXPECT_TRUE(Near(Vector4(64, 48, 0, 0), Part(kPlaneButtonPartImage)->GetSize()));
  EXPECT_EQ(kWidgetStateReady, button->GetState());
  (void)button->SetSize(Vector4(100, 20, 0, 0));
  // Moved away by hand, so the return to the centre below proves that the second layout sets the
  // position as well as the size.
  Part(kPlaneButtonPartImage)->SetPos(Vector4(3, 3, 0, 0));
  frames->Run();
  EXPECT_TRUE(Near(Vector4(100, 20, 0, 0), Part(kPlaneButtonPartImage)->GetSize()));
  EXPECT_TRUE(Near(Vector4(0, 0, 0, 0), Part(kPlaneButtonPartImage)->GetPos()));
}

TEST_F(PlaneButtonTest, TheImagesFrameStripPlaysWithThePress) {
  (void)button->SetState(kWidgetStateReady, 0);
  button->set_frame_count(2);
  button->set_frame_time(50.0f);
  auto* image = static_cast<PlaneObj*>(Part(kPlaneButtonPartImage));
  auto region = [&]() {
    const float* r = image->GetTexRegion();
    // An image without a region of its own shows its whole texture, which is written here as 0, 0,
    // 1, 1.
    return r != nullptr ? Vector4(r[0], r[1], r[2], r[3]) : Vector4(0, 0, 1, 1);
  };
  (void)button->SetButtonState(kButtonPressed);
  // Enough frames for the strip to reach its second cell, since the press plays it forward; the
  // release further down plays it back to cell 0.
  frames->Run(8);
  EXPECT_TRUE(Near(FrameAnimation::CellRegion(1, 1, 2), region()));
  (void)button->SetButtonState(kButtonNormal);
  frames->Run(8);
  EXPECT_TRUE(Near(FrameAnimation::CellRegion(0, 1, 2), region()));
}

TEST_F(PlaneButtonTest, TheStyleNamesTheGlowAsHighlightPartOnlyWhenItDefinesIt) {
  struct Case {
    const char* name;
    bool image, glow;
  };
  const Case kCases[] = {{"nothing defined", false, false},
                         {"both defined", true, true},
                         {"image only", true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* b = NewForTest<PlaneButton>(page, 0);
    StylePlaneButton style;
    // An id of 0 means that the style does not define the part.
    style.image_.id_.id = c.image ? 1 : 0;
    style.glow_.id_.id = c.glow ? 2 : 0;
    style.style_type_ = 0;
    // A negative frame number is not stored as it is: the button ends up with a frame count of 0.
    style.frame_num_ = -1;
    style.frame_time_ = 33.0f;
    style.margins_[3] = 4.0f;
    EXPECT_EQ(kWidgetOk, style.ApplyToWidget(b));
    // The image of a style that does not define it is made fully transparent through its colour's
    // fourth component; the part itself stays in place.
    EXPECT_EQ(c.image ? 1.0f : 0.0f, b->GetDrawObj(kPlaneButtonPartImage)->GetColorVector().w);
    EXPECT_EQ(c.glow ? kPlaneButtonPartGlow : kNoHighlightPart, b->highlight_part());
    EXPECT_EQ(0, b->style_type());
    EXPECT_EQ(0, b->frame_count());
    EXPECT_FLOAT_EQ(33.0f, b->frame_time());
    // The button refers to the style's own layout block, so the margin of 4 set above is seen
    // through the button.
    EXPECT_EQ(style.layout_block_, b->layout_record_);
    EXPECT_FLOAT_EQ(4.0f, LayoutBlockMargins(b->layout_record_).right);
    StylePlaneButton read;
    EXPECT_EQ(kWidgetOk, read.ReadFromWidget(b));
    EXPECT_FLOAT_EQ(33.0f, read.frame_time_);
    EXPECT_EQ(0, read.style_type_);
    b->Destroy();
  }
}

TEST_F(PlaneButtonTest, ATextureGoesToTheImage) {
  // The button's surface is that of its image, and null is accepted. Slot 5 belongs to no part, so
  // the same request there returns an error code; the cast is needed because the result type is
  // signed.
  EXPECT_EQ(0, button->SetSurface(nullptr));
  EXPECT_EQ(static_cast<int32_t>(0x80AF4101), button->SetDrawObjSurface(nullptr, 5, 0));
}

}  // namespace
}  // namespace qel::widget
