// The focus plane's fades on 60 Hz frames: born hidden in its colour, a fade
// in that shows it, a fade out that shows it at once and hides it after
// 500 ms, and a quick fade out after 50 ms; fades asked for while a touch
// action is under way are remembered instead.
#include "framework/widget/web/webview_base/webview_plane.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

class WebviewPlaneTest : public testing::PageTest {
 protected:
  // The show ratio after each of `n` frames.
  std::vector<float> Ratios(int n) {
    std::vector<float> ratios;
    for (int i = 0; i < n; ++i) {
      frames->Run();
      (void)frames->Drain();
      ratios.push_back(plane->show_ratio_);
    }
    return ratios;
  }
  void SetUp() override {
    PageTest::SetUp();
    plane = NewForTest<WebviewPlane>(widget);
    (void)Ratios(1);
  }

  WebviewPlane* plane = nullptr;
};

TEST_F(WebviewPlaneTest, ThePlaneIsBornHiddenInItsColour) {
  EXPECT_EQ(0.0f, plane->show_ratio_);
  EXPECT_EQ(kPlaneFadeNone, plane->pending_fade_);
  EXPECT_EQ(0u, plane->state_flags1_ & kFlag1ShownByTransition);
  EXPECT_EQ(0.0f, plane->GetSize(0).x);
  EXPECT_EQ(0.0f, plane->GetPosition(0).x);
  EXPECT_NEAR(0.38f, plane->GetColor().x, 1.0f / 255);
  EXPECT_NEAR(0.40f, plane->GetColor().y, 1.0f / 255);
  EXPECT_NEAR(0.40f, plane->GetColor().z, 1.0f / 255);
  EXPECT_NEAR(0.41f, plane->colour_alpha_, 1e-6);
}

TEST_F(WebviewPlaneTest, FadesTakeTheirLengths) {
  struct Case {
    const char* name;
    bool shown_first;
    std::function<void(WebviewPlane*)> fade;
    int end_frame;  // the first frame (from 1 after the call) at the end ratio
    float end;
    bool shown_mark;
  };
  // Frames are 16.7 ms. The fade in shows the plane at once; the fade out
  // keeps it shown for 500 ms (30 frames) and hides it in the frame after;
  // the quick one hides it in the frame after 50 ms (3 frames).
  const Case cases[] = {
      {"fade in", false, [](WebviewPlane* p) { p->FadeIn(); }, 1, 1.0f, true},
      {"fade out", true, [](WebviewPlane* p) { p->FadeOut(); }, 31, 0.0f, false},
      {"fade out of a hidden plane", false, [](WebviewPlane* p) { p->FadeOut(); }, 31, 0.0f,
       false},
      {"quick fade out", true, [](WebviewPlane* p) { p->FadeOutQuick(); }, 4, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shown_first) {
      plane->FadeIn();
    } else {
      plane->state_flags1_ &= ~kFlag1ShownByTransition;
      (void)plane->HideAnimated(1, 0.0f);
      plane->Hide(nullptr, 0, nullptr, 0.0f);
    }
    (void)Ratios(40);
    ASSERT_EQ(c.shown_first ? 1.0f : 0.0f, plane->show_ratio_);
    c.fade(plane);
    const std::vector<float> ratios = Ratios(c.end_frame + 3);
    for (int frame = 1; frame < c.end_frame; ++frame) {
      SCOPED_TRACE(frame);
      EXPECT_GT(ratios[frame - 1], 0.0f) << "still shown";
    }
    EXPECT_EQ(c.end, ratios[c.end_frame - 1]);
    EXPECT_EQ(c.end, ratios.back());
    EXPECT_EQ(c.shown_mark, (plane->state_flags1_ & kFlag1ShownByTransition) != 0);
    EXPECT_EQ(kPlaneFadeNone, plane->pending_fade_);
  }
}

TEST_F(WebviewPlaneTest, ABusyPlaneRemembersFadesAndAQuickFadeOutForgetsThem) {
  struct Case {
    const char* name;
    uint32_t before;
    std::function<void(WebviewPlane*)> call;
    uint32_t after;
  };
  const Case cases[] = {
      {"fade in while busy", kPlaneFadeBusy, [](WebviewPlane* p) { p->FadeIn(); },
       kPlaneFadeInWanted},
      {"fade out while busy", kPlaneFadeBusy, [](WebviewPlane* p) { p->FadeOut(); },
       kPlaneFadeOutWanted},
      {"fade out over a wanted fade in", kPlaneFadeInWanted,
       [](WebviewPlane* p) { p->FadeOut(); }, kPlaneFadeOutWanted},
      {"quick fade out of a wanted fade in", kPlaneFadeInWanted,
       [](WebviewPlane* p) { p->FadeOutQuick(); }, kPlaneFadeBusy},
      {"quick fade out of a wanted fade out", kPlaneFadeOutWanted,
       [](WebviewPlane* p) { p->FadeOutQuick(); }, kPlaneFadeBusy},
      {"quick fade out while busy", kPlaneFadeBusy, [](WebviewPlane* p) { p->FadeOutQuick(); },
       kPlaneFadeBusy},
      {"quick fade out when idle", kPlaneFadeNone, [](WebviewPlane* p) { p->FadeOutQuick(); },
       kPlaneFadeNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plane->pending_fade_ = c.before;
    const float ratio = plane->show_ratio_;
    c.call(plane);
    EXPECT_EQ(c.after, plane->pending_fade_);
    if (c.after != kPlaneFadeBusy) {
      (void)Ratios(2);
      EXPECT_EQ(ratio, plane->show_ratio_) << "a remembered fade does not run";
    }
  }
}

}  // namespace
}  // namespace qel::widget
