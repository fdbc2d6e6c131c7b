/*
 * Drives app icon widgets on the fixture's page and checks their mask, highlight, state and tap
 * handling. The fixture installs a texture hook that answers the shared mask and highlight lookups
 * and counts them by id, so a test can tell a shared texture from one fetched twice. The hook has
 * to be set before an icon is created, because construction already applies both textures.
 * Callback and animation checks follow only after frames have been run or drained.
 */
#include "framework/widget/classes/app_icon/app_icon_simple.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/resource/resource_id.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/system_hooks.h"
#include "framework/widget/classes/app_icon/app_icon_simple_resource.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

// A system resource that holds both shared textures and counts how often
// each was asked for.
std::map<uint32_t, int> g_requests;
void HookTexture(void** out, uint32_t id) {
  ++g_requests[id];
  Surface* surface = Surface::SurfaceOverMemory(4, 4, 6, 1, 1, nullptr, 0, 1);
  surface->AddRef();  // the reference the hook hands over
  *out = surface;
}

// A name that was never asked for reads as 0, because the map lookup inserts a zero count.
int Requests(const char* name) { return g_requests[ResourceId(name).id]; }

// The gesture code sits above the low byte of its event argument, so code 1 is sent as 0x100.
WidgetEvent Gesture(uint32_t code) {
  return WidgetEvent(kEventGesture, 0x10000, 0x100000, code << 8, 0, 0, 0, 0);
}

class AppIconSimpleTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The counts are global and would otherwise carry over from the test before.
    g_requests.clear();
    SystemHooks::SetGetTexture(&HookTexture);
  }
  void TearDown() override {
    // The hook is global as well; left installed, it would go on serving and counting for later
    // fixtures.
    SystemHooks::SetGetTexture(nullptr);
    PageTest::TearDown();
  }
  // The mask is the icon plane's texture at index 1, so a null there counts as unmasked.
  static bool Masked(AppIconSimple* icon) {
    RefPtr<Surface> mask;
    icon->icon_plane()->GetTexture(&mask, 1);
    return mask.Get() != nullptr;
  }
  float HighlightAlpha(AppIconSimple* icon) { return icon->highlight_plane()->GetColorVector().w; }
};

TEST_F(AppIconSimpleTest, AMaskedIconUnderAHalfBrightHighlight) {
  auto* icon = NewForTest<AppIconSimple>(page, 0);
  ASSERT_EQ(2, icon->draw_objects_.Count());
  EXPECT_EQ(kAppIconPartIcon, icon->draw_objects_[0].SlotId());
  EXPECT_EQ(kAppIconPartHighlight, icon->draw_objects_[1].SlotId());
  EXPECT_EQ(7u, icon->draw_objects_[0].flags & 7u);
  EXPECT_EQ(0x41u, icon->icon_plane()->GetRenderState());
  EXPECT_EQ(0x12u, icon->highlight_plane()->GetRenderState());
  // Alpha 0x80 is 128 of 255, about 0.5, over full white. The tap animation fades back to the same
  // level.
  EXPECT_EQ(0x80FFFFFFu, icon->highlight_plane()->GetColor());
  EXPECT_TRUE(Masked(icon));
  EXPECT_TRUE(icon->highlight_plane()->IsVisible());
  EXPECT_FALSE(icon->tap_enabled());
  icon->Destroy();
}

TEST_F(AppIconSimpleTest, WithoutTheSharedTexturesThereIsNoMaskAndNoHighlight) {
  SystemHooks::SetGetTexture(nullptr);
  auto* icon = NewForTest<AppIconSimple>(page, 0);
  EXPECT_FALSE(Masked(icon));
  EXPECT_FALSE(icon->highlight_plane()->IsVisible());
  // Appearance 0 shows the highlight when its texture exists, so this checks that a missing
  // texture overrides the mode.
  icon->SetAppearance(0);
  EXPECT_FALSE(icon->highlight_plane()->IsVisible()) << "no highlight texture, no highlight";
  icon->Destroy();
}

TEST_F(AppIconSimpleTest, TheSharedTexturesLiveWhileIconsDoAndAreFetchedAgainAfter) {
  frames->Run();
  auto* a = NewForTest<AppIconSimple>(page, 0);
  auto* b = NewForTest<AppIconSimple>(page, 0);
  // Two icons but one request per name: the second icon reuses what the first one fetched.
  EXPECT_EQ(1, Requests(kIconMaskTextureName));
  EXPECT_EQ(1, Requests(kIconHighlightTextureName));
  EXPECT_EQ(2, AppIconSimple::LiveIconCount());
  a->Destroy();
  // The frames between Destroy and the check leave open whether the release happens at once or in
  // a later frame.
  frames->Run(3);
  EXPECT_TRUE(AppIconSimple::HoldsSharedTextures());
  b->Destroy();
  frames->Run(3);
  EXPECT_EQ(0, AppIconSimple::LiveIconCount());
  EXPECT_FALSE(AppIconSimple::HoldsSharedTextures());
  auto* c = NewForTest<AppIconSimple>(page, 0);
  EXPECT_EQ(2, Requests(kIconMaskTextureName));
  EXPECT_EQ(2, Requests(kIconHighlightTextureName));
  c->Destroy();
}

TEST_F(AppIconSimpleTest, AppearanceModesChooseMaskAndHighlight) {
  struct Case {
    int32_t appearance;  // through the attribute record
    bool masked, highlighted;
  };
  // Mode 9 lies outside 0 to 3 and ends like mode 2, with neither mask nor highlight.
  const Case kCases[] = {
      {0, true, true}, {1, true, true}, {2, false, false}, {3, true, false}, {9, false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.appearance);
    auto* icon = NewForTest<AppIconSimple>(page, 0);
    icon->SetAppearance(2);  // from a known start: no mask, no highlight
    AppIconSimpleResource record;
    ASSERT_EQ(kWidgetOk, record.BindWidget(icon));
    // Set after the bind, so that values a bind may read from the widget cannot replace it.
    record.appearance_ = c.appearance;
    ASSERT_EQ(kWidgetOk, record.Apply());
    EXPECT_EQ(c.masked, Masked(icon));
    EXPECT_EQ(c.highlighted, icon->highlight_plane()->IsVisible());
    icon->Destroy();
  }
}

TEST_F(AppIconSimpleTest, ATextureMakesTheIconPrepareAndIsKept) {
  auto* icon = NewForTest<AppIconSimple>(page, 0);
  (void)icon->SetState(kWidgetStateReady, 0);
  const RefPtr<Surface> texture(Surface::SurfaceOverMemory(8, 8, 6, 1, 1, nullptr, 0, 1));
  EXPECT_EQ(kWidgetOk, icon->SetDrawObjSurface(texture.Get(), 5, 0));
  // The stored state stays at preparing, while GetState works out the current answer and reports
  // ready.
  EXPECT_EQ(kWidgetStatePreparing, icon->state_);
  EXPECT_EQ(kWidgetStateReady, icon->GetState()) << "nothing busy";
  RefPtr<Surface> out;
  // The indices differ from those given to the setter, yet the same surface comes back.
  EXPECT_EQ(kWidgetOk, icon->GetDrawObjSurface(&out, 9, 3));
  EXPECT_EQ(texture.Get(), out.Get());
  icon->Destroy();
}

TEST_F(AppIconSimpleTest, TapsNeedEnableTapAndRunTheHighlightTable) {
  auto* icon = NewForTest<AppIconSimple>(page, 0);
  testing::CallbackRecorder callbacks;
  callbacks.Watch(icon, {kAppIconCallbackTap});

  WidgetEvent ignored = Gesture(0);
  EXPECT_EQ(kWidgetOk, icon->OnGesture(&ignored));
  EXPECT_FALSE(ignored.IsConsumed());
  (void)frames->Drain();
  EXPECT_TRUE(callbacks.ids.empty());

  icon->SetEnableTap(true);
  EXPECT_TRUE(icon->tap_enabled());
  // This passes if any bit of the mask is set, whereas the check after disabling needs all of 0xE0
  // clear.
  EXPECT_NE(0u, icon->accepted_mask_ & 0x4E0u);
  EXPECT_NE(0u, icon->gesture_flags_ & 1u);

  struct Case {
    const char* name;
    uint32_t gesture;
    int frames;
    float alpha;
  };
  // Tap: up to 1.0 over 100 ms, then down to 0.5 over 250 ms; a cancelled
  // tap goes to 0.75 over 150 ms.
  const Case kCases[] = {
      {"tap, flash", 0, 7, 1.0f},
      {"tap, fade", 0, 24, 0.5f},
      {"cancel", 1, 12, 0.75f},
  };
  // The cases share one icon, so each animation starts from the alpha the last one left. At 60
  // frames a second, 24 frames last 400 ms, longer than the 350 ms of rise and fall, and 12 last
  // 200 ms, longer than the 150 ms cancel.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetEvent event = Gesture(c.gesture);
    EXPECT_EQ(kWidgetOk, icon->OnGesture(&event));
    EXPECT_TRUE(event.IsConsumed());
    frames->Run(c.frames);
    EXPECT_NEAR(c.alpha, HighlightAlpha(icon), 0.01f);
  }
  (void)frames->Drain();
  // Only the two gestures with code 0 count; the cancel and the gesture sent before taps were
  // enabled add nothing.
  EXPECT_EQ(2, callbacks.Count(kAppIconCallbackTap));

  // Letting go of every capture fades to 0.5.
  icon->OnTouchCaptureChanged(0, 0, 1);
  frames->Run(12);
  EXPECT_NEAR(0.5f, HighlightAlpha(icon), 0.01f);

  icon->SetEnableTap(false);
  EXPECT_EQ(0u, icon->accepted_mask_ & 0xE0u);
  EXPECT_EQ(0u, icon->gesture_flags_ & 1u);
  icon->Destroy();
}

}  // namespace
}  // namespace qel::widget
