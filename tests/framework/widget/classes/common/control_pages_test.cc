// Pages built from resource documents that describe the two-state buttons,
// a radio box with its slider and a numeric spinner: the class map makes
// the widgets and their records apply the described keys.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/widget/classes/check_box/check_box.h"
#include "framework/widget/classes/num_spin/num_spin.h"
#include "framework/widget/classes/radio_box/radio_box.h"
#include "framework/widget/classes/radio_button/radio_button.h"
#include "framework/widget/classes/spin_base/spin_base_popup.h"
#include "tests/framework/widget/classes/spin_base/spin_test_support.h"
#include "tests/framework/widget/classes/class_map_fixture.h"
#include "tests/support/widget_pages/page_builder.h"

namespace qel::widget {
namespace {

using testing::TestPageBuilder;
using tools::CxmlNode;

class ControlPagesTest : public testing::ClassMapTest {
 protected:
  PageInterface* Build(const CxmlNode& root) {
    builder = std::make_unique<TestPageBuilder>(environment.get());
    EXPECT_EQ(kCxmlOk, builder->Load(root));
    return ClassMapTest::Build(*builder, "p");
  }
};

TEST_F(ControlPagesTest, ACheckBoxTakesItsStyleAndTuck) {
  CxmlNode root("resource");
  CxmlNode& style = root.AddChild("style_check_box");
  style.IdString("id", "tick").HashOf("image_obj", "img").HashOf("glow_obj", "glow");
  style.Int("frame_num", 4).Float("frame_time", 25.0f).Float("left_margin", 6.0f);
  style.AddChild("planeobj").HashOf("id", "img");
  style.AddChild("planeobj").HashOf("id", "glow");
  CxmlNode& page = root.AddChild("page");
  page.IdString("id", "p");
  page.AddChild("check_box").IdString("id", "c").Int("tuck", 1).IdIntRef("style",
                                                                         HashIdFromString("tick"));
  PageInterface* built = Build(root);
  ASSERT_NE(nullptr, built);
  CheckBox* box = CheckBox::From(built->FindChild(ResourceId("c"), 2));
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(box->tuck());
  EXPECT_EQ(4, box->frame_num());
  EXPECT_FLOAT_EQ(25.0f, box->frame_time());
  EXPECT_NE(nullptr, box->GetDrawObj(kStatePartGlow));
  EXPECT_EQ(nullptr, box->GetDrawObj(kStatePartLabel));
  EXPECT_EQ(kStatePartGlow, box->highlight_part());
  ASSERT_NE(nullptr, box->layout_record_);
  EXPECT_FLOAT_EQ(6.0f, box->layout_record_->values[2]);
}

TEST_F(ControlPagesTest, ARadioBoxFindsItsSliderAndKeepsItsButtonsExclusive) {
  CxmlNode root("resource");
  CxmlNode& page = root.AddChild("page");
  page.IdString("id", "p");
  CxmlNode& radio = page.AddChild("radio_box");
  radio.IdString("id", "r").HashOf("w_slider", "marker");
  radio.AddChild("plane").IdString("id", "marker");
  radio.AddChild("radio_button").IdString("id", "a");
  radio.AddChild("radio_button").IdString("id", "b");
  PageInterface* built = Build(root);
  ASSERT_NE(nullptr, built);
  RadioBox* box = RadioBox::From(built->FindChild(ResourceId("r"), 2));
  ASSERT_NE(nullptr, box);
  // The box's record was applied before its children were built: the name
  // is found at the box's first update.
  EXPECT_EQ(nullptr, box->slider());
  built->UpdateWidget();
  EXPECT_EQ(box->FindChild(ResourceId("marker"), 2), box->slider());
  auto* a = RadioButton::From(box->FindChild(ResourceId("a"), 2));
  auto* b = RadioButton::From(box->FindChild(ResourceId("b"), 2));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  a->Activate();
  b->Activate();
  EXPECT_FALSE(a->checked());
  EXPECT_EQ(b, box->selected());
}

TEST_F(ControlPagesTest, ANumSpinShowsItsRangeWithTheMaximumsDigits) {
  CxmlNode root("resource");
  CxmlNode& page = root.AddChild("page");
  page.IdString("id", "p");
  CxmlNode& spin = page.AddChild("num_spin");
  spin.IdString("id", "minutes").Int("min", 0).Int("max", 59).Int("value", 1).Int("loop", 1);
  spin.AddChild("layout_hint").FloatArray("size", {120.0f, 300.0f, 0.0f});
  PageInterface* built = Build(root);
  ASSERT_NE(nullptr, built);
  NumSpin* minutes = NumSpin::From(built->FindChild(ResourceId("minutes"), 2));
  ASSERT_NE(nullptr, minutes);
  EXPECT_EQ(2, minutes->digit_count());
  EXPECT_TRUE(minutes->loop());
  EXPECT_FALSE(minutes->active_on_click()) << "the record starts it always open";
  ASSERT_NE(nullptr, minutes->popup());
  EXPECT_EQ("01", testing::TextOf(minutes->popup()->GetDrawObj(1)));
  EXPECT_EQ("59", testing::TextOf(minutes->popup()->GetDrawObj(9))) << "the loop wraps below 0";
  EXPECT_GT(minutes->popup()->GetDrawObj(9)->GetColorVector().w, 0.0f)
      << "sized by the page's layout after its record opened it";
}

}  // namespace
}  // namespace qel::widget
