/*
 * Covers the object that gathers several groups and drives them together: adding and applying
 * presets across them, forming their file paths, and advancing or pinning them once per frame.
 * Most tests use a fixture in which two groups of different types each have one live set, so an
 * operation can be seen to reach both. Calls go from Psets to its groups and from each group to
 * its bound sets, where the results are read back. Registration uses links in the groups, which
 * leads to the same lifetime questions as binding sets.
 */
#include "framework/effects/params/psets/psets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/effects/params/psets/groups/emit_group.h"
#include "framework/effects/params/psets/groups/fog_group.h"
#include "framework/effects/params/psets/groups/glare_group.h"
#include "framework/effects/params/psets/groups/lit_group.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace qel {
namespace {

// The file name is the group's name, then an underscore and the suffix when there is one, then
// ".txt", all in lower case. "up" and "Up" therefore give the same name, while digits and hyphens
// pass through unchanged.
TEST(MakePsetsFileNameTest, NameSuffixAndLowerCase) {
  struct Case {
    const char* suffix;
    const char* expected;
  };
  const Case cases[] = {{"", "glare.txt"},
                        {"up", "glare_up.txt"},
                        {"Up", "glare_up.txt"},
                        {"Sunlit_SmoothStep-2", "glare_sunlit_smoothstep-2.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    GlareGroup group{String(c.suffix)};
    EXPECT_STREQ(c.expected, MakePsetsFileName(group).CStr());
  }
  EmitGroup emit{String()};
  EXPECT_STREQ("emit.txt", MakePsetsFileName(emit).CStr());
  LitGroup lit{String("up")};
  EXPECT_STREQ("lit_up.txt", MakePsetsFileName(lit).CStr());
}

// Collects the groups in the order in which ForEachGroup visits them, so that a test can compare
// the whole list at once.
std::vector<PsetsGroup*> GroupsOf(Psets& psets) {
  std::vector<PsetsGroup*> groups;
  psets.ForEachGroup([&](PsetsGroup* group) { groups.push_back(group); });
  return groups;
}

// A renderer's share: groups with one live set each, registered in order.
class PsetsTest : public ::testing::Test {
 protected:
  PsetsTest() : material_(String()), fog_(String("sunlit_smoothstep")), live_material_(true),
                live_fog_(true) {
    material_.Bind(&live_material_);
    fog_.Bind(&live_fog_);
    psets_.AddGroup(&material_);
    psets_.AddGroup(&fog_);
  }

  // Members are destroyed in reverse order of declaration: the live sets first, then the groups,
  // then psets_. In each test that uses this fixture a set thus unbinds from a living group, and a
  // group leaves a living Psets.
  Psets psets_{String("WaveRenderer")};
  MaterialGroup material_;
  FogGroup fog_;
  MaterialValues live_material_;
  FogValues live_fog_;
};

TEST_F(PsetsTest, GroupsAreListedInRegistrationOrder) {
  EXPECT_STREQ("WaveRenderer", psets_.Name().CStr());
  EXPECT_EQ((std::vector<PsetsGroup*>{&material_, &fog_}), GroupsOf(psets_));
  // Registering again moves the group to the end.
  psets_.AddGroup(&material_);
  EXPECT_EQ((std::vector<PsetsGroup*>{&fog_, &material_}), GroupsOf(psets_));
  // A group registered with another Psets leaves this one.
  Psets other(String("Other"));
  // A group can be on one list at a time, so registering fog_ with other also removes it from
  // psets_.
  other.AddGroup(&fog_);
  EXPECT_EQ((std::vector<PsetsGroup*>{&material_}), GroupsOf(psets_));
  EXPECT_EQ((std::vector<PsetsGroup*>{&fog_}), GroupsOf(other));
}

TEST_F(PsetsTest, AddPresetGivesEveryGroupAPresetOnce) {
  psets_.AddPreset(String("effects_black"));
  psets_.AddPreset(String("iboot"));
  // A repeated key is ignored: the key list and both groups stay at two presets each.
  psets_.AddPreset(String("effects_black"));
  EXPECT_EQ(2, psets_.Keys().Count());
  EXPECT_NE(nullptr, psets_.Keys().Find("iboot"));
  EXPECT_EQ(2, material_.Presets().Count());
  EXPECT_EQ(2, fog_.Presets().Count());
  EXPECT_NE(nullptr, fog_.Presets().Find("effects_black"));
}

TEST_F(PsetsTest, ApplyPresetLoadsTheCurrentValuesOfEveryGroup) {
  psets_.AddPreset(String("k"));
  // Create can be off because AddPreset has already made the preset. Without that call GetValues
  // would return the default set, and these writes would land there.
  material_.GetValues(String("k"), false)->diffuse_coeff.SetClamped(0.7f);
  fog_.GetValues(String("k"), false)->d_scale.SetClamped(80.0f);
  psets_.ApplyPreset(String("k"));
  EXPECT_EQ(0.7f, live_material_.diffuse_coeff.Value());
  // The fog preset held 80, but the live value stops at 50, the top of its range; 0.7 lies within
  // the material's range and arrives unchanged.
  EXPECT_EQ(50.0f, live_fog_.d_scale.Value());
}

TEST_F(PsetsTest, SetFolderFormsThePathsOfEveryGroup) {
  // The first argument is the root, which appears in the full path alone; the second is the
  // folder, which appears in both. The file name comes from MakePsetsFileName, hence the suffix in
  // the fog paths.
  psets_.SetFolder(String("host0:../resource2"), String("wave/psets"));
  EXPECT_STREQ("host0:../resource2/wave/psets/material.txt", material_.FullPath().CStr());
  EXPECT_STREQ("wave/psets/material.txt", material_.RelativePath().CStr());
  EXPECT_STREQ("host0:../resource2/wave/psets/fog_sunlit_smoothstep.txt", fog_.FullPath().CStr());
  EXPECT_STREQ("wave/psets/fog_sunlit_smoothstep.txt", fog_.RelativePath().CStr());
  // Again with other folders: the old strings are replaced.
  psets_.SetFolder(String("a"), String("b"));
  EXPECT_STREQ("a/b/material.txt", material_.FullPath().CStr());
}

TEST_F(PsetsTest, UpdateAdvancesTransitionsWhileNothingIsPinned) {
  material_.GetValues(String("on"), true)->diffuse_coeff.SetClamped(1.0f);
  material_.TransitionTo(String("on"), kPsetsCurveLinear, 1.0f, 0.9f);
  // Start was taken as the default 0.4, so half of the one-second linear run gives 0.4 + 0.6 * 0.5
  // = 0.7.
  psets_.Update(0.5f);
  EXPECT_FLOAT_EQ(0.7f, live_material_.diffuse_coeff.Value());
  psets_.Update(0.5f);
  EXPECT_EQ(1.0f, live_material_.diffuse_coeff.Value());
}

TEST_F(PsetsTest, APinnedKeyIsReappliedEveryFrameAndHoldsTransitions) {
  psets_.AddPreset(String("pinned"));
  material_.GetValues(String("pinned"), false)->diffuse_coeff.SetClamped(0.1f);
  material_.GetValues(String("on"), true)->diffuse_coeff.SetClamped(1.0f);
  material_.TransitionTo(String("on"), kPsetsCurveLinear, 1.0f, 0.9f);
  // From here on Update applies the pinned preset instead of advancing transitions, although the
  // one to "on" is still active.
  psets_.SetPinnedKey(String("pinned"));
  psets_.Update(0.5f);
  EXPECT_EQ(0.1f, live_material_.diffuse_coeff.Value());
  // Simulates an outside change between two frames; the next Update must overwrite the 0.6 with
  // the pinned 0.1.
  live_material_.diffuse_coeff.SetClamped(0.6f);
  psets_.Update(0.5f);
  EXPECT_EQ(0.1f, live_material_.diffuse_coeff.Value());
  // The transition did not advance while the key was pinned.
  EXPECT_EQ(0.0f, live_material_.Transition().elapsed);
  // The empty key releases the pin. As no time was counted meanwhile, the next Update of 1.0
  // covers the full duration and lands on the target.
  psets_.SetPinnedKey(String());
  psets_.Update(1.0f);
  EXPECT_EQ(1.0f, live_material_.diffuse_coeff.Value());
}

// Groups are on the heap so that each can be destroyed at a chosen moment: fog while the Psets is
// alive, material after it has gone.
TEST(PsetsLifetimeTest, EitherSideMayDieFirst) {
  auto material = UniqueForTest<MaterialGroup>(String());
  auto fog = UniqueForTest<FogGroup>(String());
  {
    Psets psets(String("A"));
    psets.AddGroup(material.get());
    psets.AddGroup(fog.get());
    fog.reset();  // the group leaves the list as it dies
    EXPECT_EQ((std::vector<PsetsGroup*>{material.get()}), GroupsOf(psets));
  }
  // The Psets died first: the group's links were cleared.
  EXPECT_FALSE(material->IsLinked());
}

}  // namespace
}  // namespace qel
