// A page with more draws than its scene pass holds, with the real camera on
// the recording GPU device: the pass drops what does not fit, the frames go
// on, and tearing down the page, the harness and then the effect world
// gives back every reference a queued clip call took on the display
// surface once, while the surface's device is still there.
#include <gtest/gtest.h>

#include <memory>

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/environment/effect_entry_steps.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget {
namespace {

using testing::FrameHarness;

struct FullPassCase {
  const char* name;
  bool effect_steps;    // with them the scene pass is drawn every frame
  bool delete_page;     // or leave the page to the environment's end
  int32_t planes;       // unclipped planes, walked first
  int32_t clip_parents; // clip-mode-1 parents with two children each
};

class PageFullPassTest : public ::testing::TestWithParam<FullPassCase> {};

Plane* AddPlane(WidgetBase* parent, float size) {
  auto* plane = NewForTest<Plane>(parent, 0);
  EXPECT_EQ(0, plane->SetSize(Vector4(size, size, 0.0f, 0.0f)));
  (void)plane->SetColor(Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  return plane;
}

TEST_P(PageFullPassTest, FramesGoOnAndTheTearDownReleasesEachReferenceOnce) {
  const FullPassCase& c = GetParam();
  bool own_world = false;
  {
    FrameHarness harness;
    ASSERT_EQ(0, harness.init_result());
    if (c.effect_steps) EffectEntrySteps::Install();
    if (GetEffectSceneLists().Get() == nullptr) {
      CreateEffectWorld();
      own_world = true;
    }
    auto* page = NewForTest<Page>(&harness.environment(), 1, -1);
    auto* camera = NewForTest<Camera>(page);
    camera->SetViewSize(960.0f, 544.0f, -1.0f);
    for (int32_t i = 0; i < c.planes; ++i) AddPlane(page, 8.0f);
    for (int32_t i = 0; i < c.clip_parents; ++i) {
      Plane* parent = AddPlane(page, 64.0f);
      parent->state_flags1_ |= kFlag1TouchClip;
      parent->draw_flags_ =
          static_cast<uint16_t>((parent->draw_flags_ & ~kDrawFlagClipModeMask) | 1);
      AddPlane(parent, 128.0f);
      AddPlane(parent, 32.0f);
    }
    EXPECT_EQ(6, harness.RunFrames(6));
    ASSERT_NE(nullptr, page->scene());
    EXPECT_GT(page->scene()->dropped, 0u) << "the case is meant to fill the pass";
    if (c.delete_page) {
      (void)harness.RunFrame();
      delete page;
    }
  }
  if (c.effect_steps) EffectFrameSteps::Install(nullptr);
  if (own_world) DestroyEffectWorld();
}

// Without the effect steps the scene pass is never made active: it keeps
// its records frame after frame until it is full.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageFullPassTest,
    ::testing::Values(FullPassCase{"ManyPlanesDrawn", true, true, 600, 0},
                      FullPassCase{"ClipParentsDrawn", true, true, 0, 200},
                      FullPassCase{"ClipParentsAfterAFullPassDrawn", true, false, 600, 20},
                      FullPassCase{"NeverDrawnDeleted", false, true, 0, 4},
                      FullPassCase{"NeverDrawnLeftToTheEnd", false, false, 0, 4},
                      FullPassCase{"ManyPlanesNeverDrawn", false, false, 300, 10}),
    [](const ::testing::TestParamInfo<FullPassCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qel::widget
