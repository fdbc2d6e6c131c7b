// The worked figures of the panel renderer's and the page turn's groups.
#include <gtest/gtest.h>

#include "framework/effects/params/psets/groups/shadow_group.h"
#include "framework/effects/params/psets/groups/touch_wave_group.h"
#include "framework/effects/params/psets/groups/turn_page_group.h"

namespace qel {
namespace {

TEST(PanelGroupsTest, ShadowColourClampsEveryLane) {
  ShadowValues values(true);
  EXPECT_EQ(Vector4(0, 0, 1, 0), values.color.Value());
  // Each lane is clamped by itself: 2 falls to 1, -1 rises to 0, and 0.5 and 0 are in range and
  // stay.
  values.color.SetClamped(Vector4(2, -1, 0.5f, 0));
  EXPECT_EQ(Vector4(1, 0, 0.5f, 0), values.color.Value());
}

TEST(PanelGroupsTest, PresetsAreClampedOnlyWhenApplied) {
  BoundShadowGroup shadow{String("bubble")};
  EXPECT_STREQ("bubble", shadow.group.Suffix().CStr());
  ShadowValues* preset = shadow.group.GetValues(String("k"), true);
  // 25 is above the maximum of 10, but a preset stores it as given.
  preset->transparency.SetClamped(25.0f);
  EXPECT_EQ(25.0f, preset->transparency.Value());
  // Applying to Target clamps to 10 and writes that copy only; the current value stays at its
  // default 0.25 until the key is applied to Current.
  shadow.group.ApplyKey(PsetsCopy::Target, String("k"));
  EXPECT_EQ(0.25f, shadow.values.transparency.Value());
  EXPECT_EQ(10.0f, shadow.values.transparency.CopyValue(PsetsCopy::Target));
  shadow.group.ApplyKey(PsetsCopy::Current, String("k"));
  EXPECT_EQ(10.0f, shadow.values.transparency.Value());
}

// Both ranges reach beyond the defaults, so each maximum is stored unchanged and the next step up
// falls back to it: 1.3 to 1.2, and 501 to 500.
TEST(PanelGroupsTest, RangesAboveTheirDefaults) {
  ShadowValues shadow(true);
  shadow.scale_tweak.SetClamped(1.2f);
  EXPECT_EQ(1.2f, shadow.scale_tweak.Value());
  shadow.scale_tweak.SetClamped(1.3f);
  EXPECT_EQ(1.2f, shadow.scale_tweak.Value());
  TouchWaveValues touch(true);
  touch.scale.SetClamped(500.0f);
  EXPECT_EQ(500.0f, touch.scale.Value());
  touch.scale.SetClamped(501.0f);
  EXPECT_EQ(500.0f, touch.scale.Value());
}

TEST(PanelGroupsTest, AWiderRangeAppliesFromTheNextStore) {
  ShadowValues shadow(true);
  // Changing the range does not touch the stored value. The later 5000 would have been cut to 1
  // under the declared range.
  shadow.back_color_end.SetRange(0.0f, 10000.0f);
  EXPECT_EQ(0.37f, shadow.back_color_end.Value());
  shadow.back_color_end.SetClamped(5000.0f);
  EXPECT_EQ(5000.0f, shadow.back_color_end.Value());
}

TEST(PageTurnGroupTest, DeclaredSetsClamp) {
  TurnPageValues values(true);
  EXPECT_STREQ("TurnPage", values.Name().CStr());
  values.bottom_scale.SetClamped(0.3f);
  EXPECT_EQ(0.25f, values.bottom_scale.Value());
  // Alpha has a minimum of 1, so 0.5 is raised to 1 while the other lanes are kept.
  values.occluder_shadow_color.SetClamped(Vector4(0.2f, 0.3f, 0.4f, 0.5f));
  EXPECT_EQ(Vector4(0.2f, 0.3f, 0.4f, 1.0f), values.occluder_shadow_color.Value());
  values.empty_color.SetClamped(Vector4(2, 0.5f, -1, 0));
  EXPECT_EQ(Vector4(1, 0.5f, 0, 1), values.empty_color.Value());
  struct Case {
    PsetsFloat* value;
    float max;
  };
  const Case cases[] = {{&values.shadow, 500.0f},
                        {&values.empty_shadow, 300.0f},
                        {&values.top_scale, 5.0f},
                        {&values.normal_scale_z, 5.0f}};
  // One past each maximum must come back to it, as 501 does to 500 for "shadow".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value->Name());
    c.value->SetClamped(c.max);
    EXPECT_EQ(c.max, c.value->Value());
    c.value->SetClamped(c.max + 1.0f);
    EXPECT_EQ(c.max, c.value->Value());
  }
}

// Takes the same inputs as the declared set above, where 0.3 became 0.25. No set is bound and no
// key applied, so nothing clamps them.
TEST(PageTurnGroupTest, APresetKeepsWhatItIsGiven) {
  TurnPageGroup group{String()};
  TurnPageValues* preset = group.GetValues(String("k"), true);
  preset->bottom_scale.SetClamped(0.3f);
  preset->empty_color.SetClamped(Vector4(2, 0.5f, -1, 0));
  EXPECT_EQ(0.3f, preset->bottom_scale.Value());
  EXPECT_EQ(Vector4(2, 0.5f, -1, 0), preset->empty_color.Value());
}

}  // namespace
}  // namespace qel
