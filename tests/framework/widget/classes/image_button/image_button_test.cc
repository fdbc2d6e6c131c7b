#include "framework/widget/classes/image_button/image_button.h"

#include <gtest/gtest.h>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/image_button/image_button_records.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/button/layout_block_support.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

constexpr int32_t kTextBox = 6;

class ImageButtonTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    button = NewForTest<ImageButton>(page, 0);
  }
  DrawObj* Image() { return button->GetDrawObj(kImageButtonPartImage); }
  DrawObj* Back() { return button->GetDrawObj(kImageButtonPartBack); }
  auto* Label() { return static_cast<TextObj*>(button->GetDrawObj(kButtonPartLabel)); }
  float LabelSize(int axis) {
    float box[2] = {-1.0f, -1.0f};
    EXPECT_EQ(0, Label()->GetVectorProperty(kTextBox, box));
    return box[axis];
  }
  ImageButton* button = nullptr;
};

TEST_F(ImageButtonTest, ImageAndBackJoinTheButtonsPartsWithTheirOwnSize) {
  const uint8_t kSlots[] = {0, 1, kImageButtonPartBack, kImageButtonPartImage, 0x43, 0x44};
  ASSERT_EQ(6, button->draw_objects_.Count());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(kSlots[i], button->draw_objects_[i].SlotId());
  for (uint8_t slot : {kImageButtonPartBack, kImageButtonPartImage}) {
    const DrawObjEntry& entry = button->draw_objects_[button->FindDrawObjEntry(slot)];
    EXPECT_EQ(4u, entry.flags & 7u);
    auto* plane = static_cast<PlaneObj*>(entry.drawObj());
    ASSERT_TRUE(plane->IsKindOf(PlaneObj::kTypeName));
    EXPECT_EQ(3, plane->GetScaleModeX());
    EXPECT_EQ(3, plane->GetScaleModeY());
  }
  EXPECT_EQ(1, button->IsKindOf(kButtonTypeName));
}

TEST_F(ImageButtonTest, FixedAxesShareTheInnerSizeByLayoutType) {
  struct Case {
    const char* name;
    int32_t type_x, type_y;
    Vector4 size;
    Vector4 image_size;   // before the layout
    float margin;
    float left, right, top, bottom;
    Vector4 image_position, label_position;
    float label_w, label_h;
  };
  const Case kCases[] = {
      {"image left", 1, 0, {200, 60, 0, 0}, {40, 20, 0, 0}, 10, 0, 0, 0, 0,
       {-80, 0, 0, 0}, {25, 0, 0, 0}, 150, 60},
      {"image right", 2, 0, {200, 60, 0, 0}, {40, 20, 0, 0}, 10, 0, 0, 0, 0,
       {80, 0, 0, 0}, {-25, 0, 0, 0}, 150, 60},
      {"image above", 0, 1, {80, 100, 0, 0}, {30, 60, 0, 0}, 0, 0, 0, 0, 0,
       {0, 20, 0, 0}, {0, -30, 0, 0}, 80, 40},
      {"image below", 0, 2, {80, 100, 0, 0}, {30, 60, 0, 0}, 0, 0, 0, 0, 0,
       {0, -20, 0, 0}, {0, 30, 0, 0}, 80, 40},
      {"centred inside uneven margins", 0, 0, {100, 50, 0, 0}, {10, 10, 0, 0}, 0, 10, 30, 5, 15,
       {-10, 5, 0, 0}, {-10, 5, 0, 0}, 60, 30},
      {"unknown types are centred", 7, -2, {100, 50, 0, 0}, {10, 10, 0, 0}, 0, 0, 0, 0, 0,
       {0, 0, 0, 0}, {0, 0, 0, 0}, 100, 50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    button->SetLayoutRecord(testing::Block(c.left, c.right, c.top, c.bottom));
    (void)button->SetSize(c.size);
    button->set_layout_types(c.type_x, c.type_y);
    button->set_image_margin(c.margin);
    Image()->SetSize(c.image_size);
    Image()->SetPos(Vector4());
    Back()->SetSize(Vector4(1, 1, 0, 0));
    EXPECT_EQ(1, button->LayoutContent());
    EXPECT_TRUE(testing::Near(c.image_position, Image()->GetPos()));
    EXPECT_TRUE(testing::Near(c.label_position, Label()->GetPos()));
    EXPECT_FLOAT_EQ(c.label_w, LabelSize(0));
    EXPECT_FLOAT_EQ(c.label_h, LabelSize(1));
    EXPECT_TRUE(testing::Near(Image()->GetSize(), Back()->GetSize())) << "the back mirrors";
    EXPECT_TRUE(testing::Near(Image()->GetPos(), Back()->GetPos()));
  }
}

TEST_F(ImageButtonTest, AContentAxisGivesTheLabelItsTextsSizeAndKeepsTheImage) {
  (void)button->SetSize(Vector4(50, 40, 0, 0));
  (void)button->SetAdjust(2, 0, 0);
  Image()->SetSize(Vector4(30, 10, 0, 0));
  Label()->SetSize(Vector4(70, 20, 0, 0));
  EXPECT_EQ(1, button->LayoutContent());
  EXPECT_FLOAT_EQ(70.0f, LabelSize(0)) << "the label's own width, as it does not adjust";
  EXPECT_FLOAT_EQ(30.0f, Image()->GetSize().x);
  EXPECT_FLOAT_EQ(0.0f, Label()->GetPos().x);

  // Image left of the label, content axis: the total uses the label's width
  // from before the step.
  button->set_layout_types(1, 0);
  button->set_image_margin(5);
  EXPECT_EQ(1, button->LayoutContent());
  // W = 70 + 30 + 5: image at -(105 - 30) / 2, label at (105 - 70) / 2.
  EXPECT_FLOAT_EQ(-37.5f, Image()->GetPos().x);
  EXPECT_FLOAT_EQ(17.5f, Label()->GetPos().x);

  // The button then grows around image and label.
  button->AdjustSize();
  EXPECT_FLOAT_EQ(105.0f, button->GetSize(0).x);
}

TEST_F(ImageButtonTest, WithoutAnImageTheBackKeepsItsGeometry) {
  (void)button->SetDrawObj(SharedRef<DrawObj>(), kImageButtonPartImage);
  Back()->SetSize(Vector4(7, 8, 0, 0));
  Back()->SetPos(Vector4(1, 2, 0, 0));
  (void)button->SetSize(Vector4(100, 50, 0, 0));
  EXPECT_EQ(1, button->LayoutContent());
  EXPECT_TRUE(testing::Near(Vector4(7, 8, 0, 0), Back()->GetSize()));
  EXPECT_TRUE(testing::Near(Vector4(1, 2, 0, 0), Back()->GetPos()));
  EXPECT_FLOAT_EQ(100.0f, LabelSize(0));
}

TEST_F(ImageButtonTest, TheStyleSetsTheLayoutAndHidesUndefinedImages) {
  StyleImageButton style;
  style.layout_type_x_ = 2;
  style.layout_type_y_ = 1;
  style.image_margin_ = 6.0f;
  style.image_.id_.id = 9;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(button));
  EXPECT_EQ(2, button->layout_type_x());
  EXPECT_EQ(1, button->layout_type_y());
  EXPECT_FLOAT_EQ(6.0f, button->image_margin());
  EXPECT_EQ(1.0f, Image()->GetColorVector().w);
  EXPECT_EQ(0.0f, Back()->GetColorVector().w);
  StyleImageButton read;
  EXPECT_EQ(kWidgetOk, read.ReadFromWidget(button));
  EXPECT_EQ(2, read.layout_type_x_);
  EXPECT_FLOAT_EQ(6.0f, read.image_margin_);
}

}  // namespace
}  // namespace qel::widget
