// Whole main-loop passes over the environment through the frame harness:
// without a display nothing is drawn; on the recording GPU device the
// display surface reaches state 1 and Render calls the effect steps, the
// pages and the render hooks in their order; pad and touch come from input
// scripts through UiSystemProcessInput; images load into the default pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/render_hook_list.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/animation_queue.h"
#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/environment/environment_hooks.h"
#include "framework/widget/input/input_sources.h"
#include "framework/widget/screen/graphics_backend.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/widget_result.h"
#include "framework/widget/screen/ui_system.h"
#include "platform/display/display_testing.h"
#include "platform/input/input_feed.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"
#include "tests/framework/widget/widget_test_support.h"
#include "tests/support/temp_unit.h"
#include "tests/support/widget/frame_harness.h"
#include "tools/image_writer/library_writers.h"

namespace qel::widget {
namespace {

using testing::FakePage;
using testing::FrameHarness;
using testing::FrameHarnessOptions;
using testing::HarnessGraphics;

std::vector<std::string> g_log;

void Log(const std::string& line) { g_log.push_back(line); }

// Writes every step it is asked for into the log.
class RecordingEffects : public EffectFrameSteps {
 public:
  // Being constructed is what puts the recorder in place for the whole process, and its destructor
  // takes it out. A test declares it ahead of the harness, so that reverse destruction keeps it
  // installed for as long as the harness lives.
  RecordingEffects() { EffectFrameSteps::Install(this); }
  ~RecordingEffects() override { EffectFrameSteps::Install(nullptr); }
  void SetWaveMode() override { Log("SetWaveMode"); }
  void UpdateWorld() override { Log("UpdateWorld"); }
  void SetEarthMode() override { Log("SetEarthMode"); }
  void PageTurnFrame() override { Log("PageTurnFrame"); }
  void PrepareParticles() override { Log("PrepareParticles"); }
  void UpdatePanelModes() override { Log("UpdatePanelModes"); }
  void BeginSceneListsFrame() override { Log("BeginSceneListsFrame"); }
  void RenderEarthPasses() override { Log("RenderEarthPasses"); }
  void RenderPanelWorld() override { Log("RenderPanelWorld"); }
  void RenderPanels() override { Log("RenderPanels"); }
  void SubmitParticles() override { Log("SubmitParticles"); }
  void DrawWidgetSurfaces() override { Log("DrawWidgetSurfaces"); }
  void RenderWaveSecond() override { Log("RenderWaveSecond"); }
  void UpdateWave() override { Log("UpdateWave"); }
  void UpdateParticles() override { Log("UpdateParticles"); }
  void RenderWaveFirst() override { Log("RenderWaveFirst"); }
  void AdvanceSceneLists() override { Log("AdvanceSceneLists"); }
};

// A page at a layer that logs what it is asked to draw and the touches it
// is offered.
class LayerPage : public FakePage {
 public:
  LayerPage(Environment* environment, int32_t layer) : FakePage(environment), layer_(layer) {}
  int32_t GetLayer() override { return layer_; }
  void RenderScene(uint8_t hidden) override {
    // The flag is a uint8_t, which std::to_string promotes to int, so it is logged as the digit 0
    // or 1 and not as a character.
    Log("scene " + std::to_string(layer_) + " hidden " + std::to_string(hidden));
    // The null check lets the same page serve in frames that have no display surface.
    if (draws && GetDisplaySurface() != nullptr) GetDisplaySurface()->MarkDrawn();
  }
  void RenderSceneBackground(uint8_t hidden) override {
    Log("background " + std::to_string(layer_) + " hidden " + std::to_string(hidden));
  }
  int32_t DispatchTouchEvent(WidgetEvent* event) override {
    // Recorded and not passed on to FakePage, so the touch ends at this page.
    touches.push_back({event->Code(), event->data, event->param[0], event->param[1]});
    return 0;
  }
  struct Touch {
    // The coordinates are kept as the unsigned words the event carries. A negative one is wrapped:
    // -18 is stored as 4294967278 and has to be cast back to int32_t before it is compared.
    uint32_t code, data, x, y;
    bool operator==(const Touch&) const = default;
  };
  std::vector<Touch> touches;
  // Marks the display drawn, as a page that draws does.
  bool draws = false;

 private:
  int32_t layer_;
};

// The focus widget: every pad event it is handed, by code and button.
class PadRecorder : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  int32_t HandleEvent(WidgetEvent* event) override {
    // The test is on the pad bit of the kind, so presses, repeats and releases are all recorded,
    // while other events only pass through to the base class.
    if ((event->kind & kEventPad) != 0) pad.push_back({event->Code(), event->data});
    return WidgetBase::HandleEvent(event);
  }
  struct Pad {
    uint32_t code, data;
    bool operator==(const Pad&) const = default;
  };
  std::vector<Pad> pad;
};

// The argument registered with the hook is its name as a C string, which makes the call
// recognisable in the shared log.
void Hook(void* argument) { Log(static_cast<const char*>(argument)); }

class EnvironmentFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    // Writes no pictures, but shown frames are still counted, which the tests reading
    // DisplayFrameCount depend on.
    platform::SetDisplaySinkForTesting("none");
    DisplaySurface::SetContentReady(true);
  }
  void TearDown() override {
    // The hook list is global. A hook left in it would run in the next test's frames with a
    // pointer to a name that no longer exists.
    RenderHookList::ResetForTesting();
    DisplaySurface::SetContentReady(false);
    g_log.clear();
  }
  LayerPage* Attach(FrameHarness& harness, int32_t layer) {
    auto* page = NewForTest<LayerPage>(&harness.environment(), layer);
    // The layer is given twice, once to the page for its log lines and GetLayer, and once here for
    // its place among the roots. EXPECT is used because a function that returns a value cannot
    // hold an ASSERT.
    EXPECT_EQ(0, harness.environment().AddRootWidget(page, layer, nullptr));
    return page;
  }
  // Answers the log from the first line equal to the start up to the next line equal to the end,
  // both included. It is empty if the start never occurs and runs to the end of the log if the end
  // is missing. With the same text for both it answers that one line, because the end is tested
  // after the line has been added.
  static std::vector<std::string> Slice(const std::string& from, const std::string& to) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : g_log) {
      if (line == from) in = true;
      if (in) out.push_back(line);
      if (in && line == to) break;
    }
    return out;
  }
};

TEST_F(EnvironmentFramesTest, WithoutADisplayNothingIsDrawn) {
  RecordingEffects effects;
  FrameHarnessOptions options;
  options.graphics = HarnessGraphics::kNone;
  FrameHarness harness(options);
  Attach(harness, 0);
  std::vector<int> active;
  harness.OnStep([&](int step) {
    // Sampled within each pass, since a look after RunFrames would tell only how the last pass
    // ended. Five passes must give five zeros.
    if (step == 7) active.push_back(harness.environment().frame_active_);
  });
  EXPECT_EQ(5, harness.RunFrames(5));
  EXPECT_EQ(std::vector<int>(5, 0), active);
  EXPECT_EQ(0, harness.environment().display_state_);
  EXPECT_EQ(nullptr, GetDisplaySurface());
  EXPECT_EQ(-1, harness.last_timing()) << "no default screen view";
  // Nothing of the frame start, the scenes or the wave runs; the scene
  // lists are not advanced.
  EXPECT_TRUE(g_log.empty()) << g_log.front();
}

TEST_F(EnvironmentFramesTest, UiStartUpBuildsTheDisplaySurfaceAndTheDefaultView) {
  FrameHarness harness;
  ASSERT_EQ(0, harness.start_result());
  ASSERT_EQ(0, harness.init_result());
  ScreenView* view = GetDefaultScreenView();
  ASSERT_NE(nullptr, view);
  // The cast answers null for a surface of another type, so the assertion below also proves that
  // the global surface is a DisplaySurface.
  auto* display = dynamic_cast<DisplaySurface*>(GetDisplaySurface());
  ASSERT_NE(nullptr, display);
  EXPECT_EQ(0, display->GetInitResult());
  EXPECT_EQ(960, display->GetWidth());
  EXPECT_EQ(544, display->GetHeight());
  EXPECT_EQ(2, display->GetBufferCount());
  EXPECT_EQ(0, view->autoDelete_);
  EXPECT_EQ(960, view->displayWidth_);
  EXPECT_EQ(544, view->displayHeight_);
  EXPECT_FLOAT_EQ(960.0f, view->screenRect_.GetWidth());
  ASSERT_NE(nullptr, GetDefaultSurfacePool());
  // The display's own frame buffers.
  std::vector<std::string> blocks;
  // The recording device keeps the text argument of each allocation, so the frame buffers are
  // found by their block name and not by the order of the calls.
  for (const qel::test::FakeGpuCall& call : harness.device()->CallsNamed("tovSysmemAllocBlock")) {
    blocks.push_back(call.text);
  }
  EXPECT_NE(blocks.end(), std::find(blocks.begin(), blocks.end(), "TovQelFrameBufferMemory"));
  // The graphics layer was handed the UI layer's records.
  const GraphicsUtilityParams& utility = GetGraphicsUtilityParams();
  EXPECT_EQ(kDefaultSurfacePoolSize, utility.surface_pool_size);
  EXPECT_EQ(kTextPoolSize, utility.text_pool_size);
  EXPECT_EQ(960u, utility.viewport_width);
  EXPECT_EQ(544u, utility.viewport_height);
  EXPECT_NEAR(1130.8f, utility.focal_length, 0.05f);
  EXPECT_EQ(1, utility.skip_text);
  const GraphicsStartParams& start = GetGraphicsStartParams();
  EXPECT_EQ(960u, start.display_width);
  // 1048576 bytes are 1 MiB; the parameter buffer checked next is twice that.
  EXPECT_EQ(1048576u, start.system_heap_size);
  EXPECT_EQ(2097152u, start.parameter_buffer_size);

  // A new default view takes the screen size when both sides are given,
  // and keeps the surface's size otherwise.
  struct Case {
    int32_t screen_width, screen_height;
    float width, height;
  };
  // One side alone does not count as a size: 480 x 0 gives 960 x 544, not 480 x 544.
  constexpr Case kCases[] = {{480, 272, 480, 272}, {0, 0, 960, 544}, {480, 0, 960, 544}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.screen_width);
    ASSERT_EQ(0, CreateDefaultScreenView(960, 544, 0, c.screen_width, c.screen_height, 0));
    // Fetched again in each round, because the call has put a new view in place and the pointer
    // taken earlier is no longer the default.
    ScreenView* made = GetDefaultScreenView();
    ASSERT_NE(nullptr, made);
    ASSERT_NE(nullptr, GetDisplaySurface());
    EXPECT_EQ(made->surface(), GetDisplaySurface());
    EXPECT_FLOAT_EQ(c.width, made->screenRect_.GetWidth());
    EXPECT_FLOAT_EQ(c.height, made->screenRect_.GetHeight());
    EXPECT_FLOAT_EQ(c.width, made->visibleRect_.GetWidth());
    EXPECT_EQ(0, ScreenView::StackCount()) << "the view stack starts empty";
  }

  // Without room for a new view (the old code wrote to it unchecked) the
  // answer is the out-of-memory code and the old view stays the default.
  ScreenView* kept = GetDefaultScreenView();
  {
    // The two helpers live in a block of their own, so both are gone before the kept view is
    // examined. The fill is released first, as destruction runs in reverse order of declaration.
    ScopedAbortRecorder aborts;
    GlobalHeapFill fill;
    EXPECT_EQ(kWidgetNoMemory, CreateDefaultScreenView(960, 544, 0, 480, 272, 0));
  }
  EXPECT_EQ(kept, GetDefaultScreenView());
  EXPECT_EQ(kept->surface(), GetDisplaySurface());
}

// ---- Construction with the widget classes' hooks.

// A plane that keeps the surface it is given.
class SurfacePlane : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  int32_t SetSurface(Surface* surface) override {
    // The parameter hides the field of the same name, hence this->. The pointer is stored without
    // a reference being taken, so the plane does not keep the surface alive.
    this->surface = surface;
    return 0;
  }
  Surface* surface = nullptr;
};

// Installs fake widget classes for one environment's construction.
class FakeWidgetClasses {
 public:
  // The environment calls these hooks while it is being constructed, so this object has to exist
  // before the harness or the Environment of a test.
  FakeWidgetClasses() {
    WidgetClassHooks hooks;
    hooks.create_page = [](Environment* environment) -> PageInterface* {
      return NewForTest<FakePage>(environment);
    };
    hooks.create_camera = [](WidgetBase* parent) -> CameraInterface* {
      return NewForTest<testing::FakeCamera>(parent);
    };
    hooks.create_plane = [](WidgetBase* parent) -> WidgetBase* {
      return NewForTest<SurfacePlane>(parent);
    };
    EnvironmentHooks::InstallWidgetClasses(hooks);
  }
  ~FakeWidgetClasses() { EnvironmentHooks::InstallWidgetClasses(WidgetClassHooks{}); }
  // The destructor of a copy would remove the hooks while the first object still stands for them.
  FakeWidgetClasses(const FakeWidgetClasses&) = delete;
  FakeWidgetClasses& operator=(const FakeWidgetClasses&) = delete;
};

TEST_F(EnvironmentFramesTest, ConstructionBuildsTheTopScreenCameraAndHighlights) {
  FakeWidgetClasses classes;
  FrameHarness harness;
  Environment& environment = harness.environment();
  PageInterface* top = environment.top_screen_;
  ASSERT_NE(nullptr, top);
  EXPECT_EQ(HashIdFromString("env_top_screen"), top->id_.id);
  EXPECT_STREQ("env_top_screen", top->id_.name.CStr());
  ASSERT_NE(nullptr, environment.camera_);
  EXPECT_EQ(top, environment.camera_->parent_);

  // The highlight texture: 8 x 8, a white frame two pixels wide round a
  // transparent 4 x 4 centre, divided as a nine-slice image.
  Surface* texture = environment.highlight_surface_;
  ASSERT_NE(nullptr, texture);
  EXPECT_EQ(8, texture->GetWidth());
  EXPECT_EQ(8, texture->GetHeight());
  EXPECT_EQ(3, texture->GetDivMode());
  // The pixels may be read only between this call and the Unlock after the loop.
  const auto* pixels = static_cast<const uint32_t*>(texture->Lock(0));
  ASSERT_NE(nullptr, pixels);
  // The pitch is in bytes and a pixel has four, so 32 bytes give a step of 8 pixels. If the pitch
  // amounts to less than one pixel, rows are taken to follow each other 8 pixels apart.
  const int32_t pitch = texture->GetPitch() / 4 > 0 ? texture->GetPitch() / 4 : 8;
  std::string rows;
  for (int32_t row = 0; row < 8; ++row) {
    for (int32_t column = 0; column < 8; ++column) {
      const uint32_t pixel = pixels[row * pitch + column];
      // The transparent centre is expected as white with zero alpha. Any third value prints as
      // '?', so a failed comparison shows where in the image the pixel lies.
      rows += pixel == 0xFFFFFFFFu ? 'W' : pixel == 0x00FFFFFFu ? '.' : '?';
    }
    rows += '\n';
  }
  texture->Unlock();
  EXPECT_EQ(
      "WWWWWWWW\nWWWWWWWW\nWW....WW\nWW....WW\nWW....WW\nWW....WW\nWWWWWWWW\nWWWWWWWW\n",
      rows);

  // Two highlight planes under the top screen, never hit, hidden at once,
  // with the texture.
  for (int32_t slot = 0; slot < 2; ++slot) {
    SCOPED_TRACE(slot);
    // The cast holds because the create_plane hook installed above makes nothing but SurfacePlane
    // objects.
    auto* plane = static_cast<SurfacePlane*>(environment.focus_slot(slot).highlight);
    ASSERT_NE(nullptr, plane);
    EXPECT_EQ(top, plane->parent_);
    EXPECT_EQ(2, plane->pre_hit_mode_);
    EXPECT_EQ(2, plane->post_hit_mode_);
    EXPECT_EQ(0, plane->state_flags1_ & kFlag1ShownByTransition);
    EXPECT_FLOAT_EQ(0.0f, plane->show_ratio_);
    EXPECT_EQ(texture, plane->surface);
  }
  EXPECT_NE(environment.focus_slot(0).highlight, environment.focus_slot(1).highlight);
  EXPECT_EQ(2, harness.RunFrames(2));
  EXPECT_FLOAT_EQ(0.0f, environment.focus_slot(0).highlight->show_ratio_)
      << "no slot follows its focus yet";

  // The widget classes own what they made; the environment leaves it.
  environment.camera_ = nullptr;
  // The planes and the camera are children of the top screen and go when it is deleted below. The
  // environment is destroyed only afterwards, so its pointers to them are cleared first.
  environment.focus_slot(0).highlight = nullptr;
  environment.focus_slot(1).highlight = nullptr;
  environment.top_screen_ = nullptr;
  delete top;
}

// Every colour an animation of the widget is heading for.
std::vector<Vector4> ColourTargets(WidgetBase* widget) {
  // Gathers the vector targets of all the widget's animations without choosing by key, so
  // positions and sizes can be among them and the caller searches for the colour it expects. Empty
  // queue slots and animations without a vector target are passed over. Targets are used because
  // they identify a pulse at whatever point it has reached.
  std::vector<Vector4> out;
  for (const auto& [key, entry] : widget->animations_) {
    for (const auto& queue : entry->queue) {
      if (queue == nullptr) continue;
      for (const WidgetAnimation* animation : queue->entries()) {
        if (const Vector4* target = animation->GetTargetVector(); target != nullptr) {
          out.push_back(*target);
        }
      }
    }
  }
  return out;
}

TEST_F(EnvironmentFramesTest, TheHighlightFollowsTheFocusPulsesAndFadesOnAPage) {
  // Fixes the length of a frame, so that counting frames measures time: 100 ms are 6 frames at
  // this step.
  FrameTimer::SetFrameStepForTesting(1.0f);
  FakeWidgetClasses classes;
  Environment environment(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
  auto* page = NewForTest<FakePage>(&environment);
  auto* first = NewForTest<WidgetBase>(page);
  auto* second = NewForTest<WidgetBase>(page);
  ASSERT_EQ(0, first->SetPosition(Vector4(100, 50, 0, 1)));
  ASSERT_EQ(0, first->SetSize(Vector4(40, 20, 0, 0)));
  ASSERT_EQ(0, second->SetPosition(Vector4(-100, 0, 0, 1)));
  ASSERT_EQ(0, second->SetSize(Vector4(40, 20, 0, 0)));
  testing::Frames frames(&environment);
  frames.AddScreen(environment.top_screen_);
  frames.AddScreen(page);
  // This test has no harness, so each frame pairs one call of UpdateFocusHighlight with one run of
  // the widgets by hand.
  const auto frame = [&](int count) {
    for (int i = 0; i < count; ++i) {
      environment.UpdateFocusHighlight(-1, 0.0f);
      frames.Run();
    }
  };
  WidgetBase* highlight = environment.focus_slot(0).highlight;
  ASSERT_NE(nullptr, highlight);

  ASSERT_EQ(0, environment.SetFocusWidget(first, 0));
  frame(10);
  EXPECT_FLOAT_EQ(0.0f, highlight->show_ratio_) << "a slot that does not follow its focus";

  // Setting the focus alone left the plane hidden through ten frames. This flag makes the slot
  // follow its focus, and the same number of frames then shows the plane fully, at the widget's
  // own position and size.
  environment.focus_slot(0).flags |= kHighlightEnabled;
  frame(10);
  EXPECT_FLOAT_EQ(1.0f, highlight->show_ratio_);
  EXPECT_TRUE(testing::Near(Vector4(100, 50, 0, 1), highlight->position_));
  EXPECT_TRUE(testing::Near(Vector4(40, 20, 0, 0), highlight->size_));
  const std::vector<Vector4> colours = ColourTargets(highlight);
  EXPECT_NE(colours.end(), std::find_if(colours.begin(), colours.end(), [](const Vector4& c) {
              return testing::Near(Vector4(0.2f, 3.0f, 1.0f, 1.0f), c);
            })) << "the pulse's third colour, green 3.0";

  // Through SetFocusWidget the plane glides over 100 ms.
  ASSERT_EQ(0, environment.SetFocusWidget(second, 0));
  frame(2);
  // Two of the six frames of the glide have passed, so the plane must be strictly between the old
  // position 100 and the new one -100.
  EXPECT_GT(highlight->position_.x, -100.0f);
  EXPECT_LT(highlight->position_.x, 100.0f);
  // Makes eight frames in all since the focus moved, which is beyond the 100 ms of the glide, so
  // the plane must have arrived.
  frame(6);
  EXPECT_TRUE(testing::Near(Vector4(-100, 0, 0, 1), highlight->position_));

  // A page as the focus fades the plane out and leaves it white; the slot
  // still follows its focus.
  ASSERT_EQ(0, environment.SetFocusWidget(page, 0));
  frame(8);
  EXPECT_FLOAT_EQ(0.0f, highlight->show_ratio_);
  EXPECT_EQ(0xFFFFFFFFu, highlight->packed_colour_);
  EXPECT_NE(0, environment.focus_slot(0).flags & kHighlightEnabled);
  environment.focus_slot(1).flags |= kHighlightEnabled;
  // With -1 the call covers both slots, as the two checks below show. Slot 1 was enabled just
  // before, so that clearing it can be seen.
  environment.HideHighlights(-1);
  EXPECT_EQ(0, environment.focus_slot(0).flags & kHighlightEnabled);
  EXPECT_EQ(0, environment.focus_slot(1).flags & kHighlightEnabled);

  PageInterface* top = environment.top_screen_;
  environment.camera_ = nullptr;
  environment.focus_slot(0).highlight = nullptr;
  environment.focus_slot(1).highlight = nullptr;
  environment.top_screen_ = nullptr;
  (void)environment.SetFocusWidget(nullptr, 0);
  delete top;
  // Takes both focus widgets along, as they are the page's children. The focus was cleared
  // beforehand, so the slot no longer points at any of the three.
  delete page;
  // The forced frame step is global and would otherwise carry over into the tests that follow.
  FrameTimer::ResetForTesting();
}

TEST_F(EnvironmentFramesTest, RenderRunsItsStepsInOrderInDisplayStateOne) {
  RecordingEffects effects;
  FrameHarness harness;
  ASSERT_NE(nullptr, GetDisplaySurface());
  LayerPage* front = Attach(harness, 0);
  LayerPage* back = Attach(harness, 1);
  // Only this page asks for a background pass, so the log must hold one background line, for layer
  // 1, and none for layer 0.
  back->scene_background = true;
  // The back layer's root is hidden: its page draws with the hidden flag.
  harness.environment().layer_map_[1]->ApplyShowRatio(0.0f);
  // A writable array, because the hook takes its argument as void* and a string literal does not
  // convert to that.
  char hook_name[] = "render hook";
  RenderHookList::Add(&Hook, hook_name);
  std::vector<int> states;
  harness.OnStep([&](int step) {
    // At this step the frame is open and both fields read 1. They are back at 0 when the pass is
    // over, so they have to be caught here.
    if (step == 4) {
      states.push_back(harness.environment().display_state_);
      states.push_back(harness.environment().frame_active_);
    }
    // Puts the flip into the same log as the calls, which is how the expected list can show that
    // the second wave pass and the updates after it come later than the flip.
    if (step == 7) Log("flipped");
  });
  ASSERT_EQ(1, harness.RunFrames(1));
  EXPECT_EQ((std::vector<int>{1, 1}), states) << "a begun frame may be drawn";
  // Layer 1 is drawn ahead of layer 0, a hidden root is still asked to draw but with its flag set,
  // and the render hooks come after the widget surfaces and before the flip.
  const std::vector<std::string> expected = {
      "SetWaveMode", "UpdateWorld", "SetEarthMode", "PageTurnFrame", "PrepareParticles",
      "UpdatePanelModes", "BeginSceneListsFrame", "background 1 hidden 1", "RenderEarthPasses",
      "RenderPanelWorld", "scene 1 hidden 1", "scene 0 hidden 0", "RenderPanels",
      "SubmitParticles", "DrawWidgetSurfaces", "render hook", "flipped", "RenderWaveSecond",
      "UpdateWave", "UpdateParticles", "RenderWaveFirst", "AdvanceSceneLists"};
  EXPECT_EQ(expected, g_log);
  EXPECT_EQ(0, harness.environment().frame_active_) << "cleared by the preparation";
  EXPECT_EQ(0, harness.environment().display_state_) << "the flip ends the frame";
  EXPECT_EQ(0, harness.last_timing());
  // The frame went to the display queue and on to the display.
  EXPECT_EQ(1u, harness.device()->CallsNamed("tovRvxDisplayQueueAddEntry").size());
  EXPECT_EQ(1, platform::DisplayFrameCount());
  (void)front;
}

// A camera whose two matrices differ from each other and from the identity.
class DistinctCamera : public testing::FakeCamera {
 public:
  using FakeCamera::FakeCamera;
  const Matrix4& GetViewMatrix() override { return view; }
  const Matrix4& GetProjectionMatrix() override { return projection; }
  // The two matrices share no scale factor, so loading one in place of the other would show on
  // each axis.
  Matrix4 view = Matrix4::FromScale(Vector4(5, 6, 7, 1));
  Matrix4 projection = Matrix4::FromScale(Vector4(2, 3, 4, 1));
};

// The graphics layer, with the marks of skipped clears counted.
class ClearWatchingBackend : public GraphicsBackend {
 public:
  ClearWatchingBackend() { GraphicsBackend::Install(this); }
  ~ClearWatchingBackend() override { GraphicsBackend::Install(nullptr); }
  ClearWatchingBackend(const ClearWatchingBackend&) = delete;
  ClearWatchingBackend& operator=(const ClearWatchingBackend&) = delete;
  void SkipNextClear(Surface* surface) override {
    // Counts the call and then hands it on, so the clear is really skipped and the frame behaves
    // as it does without the counter.
    ++skipped;
    GraphicsBackend::SkipNextClear(surface);
  }
  int skipped = 0;
};

class WaveEffects : public RecordingEffects {
 public:
  // The one difference from the recorder is this answer. The base constructor has already
  // installed the object, and frames run after construction has finished, so the environment's
  // call arrives here.
  uint8_t IsWaveEnabled() override { return 1; }
};

TEST_F(EnvironmentFramesTest, RenderLoadsTheCameraAndTheWaveSkipsTheNextClear) {
  // Only a page and a camera are supplied. Without a create_plane hook there are no highlight
  // planes, so the end of the test has just the camera and the top screen to clear.
  WidgetClassHooks hooks;
  hooks.create_page = [](Environment* environment) -> PageInterface* {
    return NewForTest<FakePage>(environment);
  };
  hooks.create_camera = [](WidgetBase* parent) -> CameraInterface* {
    return NewForTest<DistinctCamera>(parent);
  };
  EnvironmentHooks::InstallWidgetClasses(hooks);
  WaveEffects effects;
  ClearWatchingBackend backend;
  {
    // The inner block ends the harness while the hooks, the effects and the backend are still in
    // place.
    FrameHarness harness;
    Environment& environment = harness.environment();
    auto* camera = static_cast<DistinctCamera*>(environment.camera_);
    ASSERT_NE(nullptr, camera);
    Attach(harness, 0);
    harness.OnStep([&](int step) {
      // The matrices are examined at the flip, when the pages have been drawn, so they also show
      // that drawing left the loaded camera at the top of the stacks.
      if (step != 7) return;
      QglContext* context = QglContext::Get();
      ASSERT_NE(nullptr, context);
      const MatrixStackEntry& view = context->View().Top();
      const MatrixStackEntry& projection = context->Projection().Top();
      const MatrixStackEntry& model = context->Model().Top();
      EXPECT_TRUE(testing::Near(camera->view, view.matrix));
      EXPECT_TRUE(testing::Near(camera->projection, projection.matrix));
      EXPECT_TRUE(testing::Near(Matrix4::Identity(), model.matrix));
      // The flags have to agree with the matrices: 0 for those of the camera, which are no
      // identities, and 1 for the untouched model matrix.
      EXPECT_EQ(0, view.identity);
      EXPECT_EQ(0, projection.inverse_identity);
      EXPECT_EQ(1, model.identity);
      // Entries are numbered from 0, so the top one has an index one below the depth.
      EXPECT_EQ(context->View().GetDepth() - 1, view.index);
    });
    ASSERT_EQ(1, harness.RunFrames(1));
    EXPECT_EQ(1, backend.skipped) << "a drawn frame with the wave leaves the clear to it";
    // Without drawing the wave takes no part, and the view is cleared.
    environment.drawing_suspended_ = 1;
    ASSERT_EQ(1, harness.RunFrames(1));
    EXPECT_EQ(1, backend.skipped);
    // The callback reads the camera, which is deleted with the top screen below, so it is removed
    // first.
    harness.OnStep(nullptr);
    PageInterface* top = environment.top_screen_;
    environment.camera_ = nullptr;
    environment.top_screen_ = nullptr;
    delete top;
  }
  EnvironmentHooks::InstallWidgetClasses(WidgetClassHooks{});
}

TEST_F(EnvironmentFramesTest, SuspendedDrawingSkipsRenderAndTheWave) {
  RecordingEffects effects;
  FrameHarness harness;
  Attach(harness, 0);
  harness.environment().drawing_suspended_ = 1;
  ASSERT_EQ(3, harness.RunFrames(3));
  EXPECT_TRUE(Slice("SetWaveMode", "SetWaveMode").empty());
  // The page writes to the same log, so an empty one also proves that its scene was not asked to
  // draw.
  EXPECT_EQ(std::vector<std::string>(), g_log) << "no step of the effects runs";
}

TEST_F(EnvironmentFramesTest, FramesFlipAtTheDisplayRate) {
  FrameHarness harness;
  Attach(harness, 0)->draws = true;
  const uint64_t start = platform::Clock::NowUs();
  ASSERT_EQ(60, harness.RunFrames(60));
  const uint64_t spent = platform::Clock::NowUs() - start;
  // At 16667 us a frame, 60 frames take 1000020 us. The lower bound allows 1000 us less, the upper
  // one a single frame more.
  EXPECT_GE(spent, 60u * 16667u - 1000u);
  EXPECT_LE(spent, 61u * 16667u);
  EXPECT_EQ(60, platform::DisplayFrameCount());
  EXPECT_FLOAT_EQ(1.0f, FrameStep());
}

TEST_F(EnvironmentFramesTest, AnEndFlushesThePagesAndRunsFramesUntilIdle) {
  FrameHarness harness;
  Attach(harness, 0);
  Attach(harness, 3);
  ASSERT_EQ(2, harness.RunFrames(2));
  EXPECT_EQ(0, harness.environment().IsIdle());
  harness.RequestEnd();
  // The argument is only a bound. The answer is the number of frames run, so a value below 32
  // means that the environment became idle by itself.
  const int frames = harness.RunUntilEnded(32);
  EXPECT_TRUE(harness.ended());
  EXPECT_GT(frames, 1) << "the roots go only after their countdown";
  EXPECT_LT(frames, 32);
  EXPECT_EQ(1, harness.environment().IsIdle());
  EXPECT_EQ(1, harness.environment().drawing_suspended_);
  EXPECT_TRUE(harness.environment().layer_map_.empty());
}

// ---- Input from scripts.

class ScriptedFramesTest : public EnvironmentFramesTest {
 protected:
  static void Load(const std::string& script) {
    std::string error;
    // A failed ASSERT leaves this helper and not the test that called it. The test then runs on
    // without its input and fails at its own comparison too, with the parser's message already
    // printed.
    ASSERT_EQ(0, platform::InputFeed::Get().LoadScript(script, &error)) << error;
  }
  // A recorder under a page of layer 0, as the focus of slot 0.
  PadRecorder* FocusOnAPage(FrameHarness& harness) {
    auto* focus = NewForTest<PadRecorder>(Attach(harness, 0));
    // The focus alone is not enough: the widget has to accept pad events to be handed the presses
    // the test compares.
    focus->accepted_mask_ |= kEventPad;
    EXPECT_EQ(0, harness.environment().SetFocusWidget(focus, 0));
    return focus;
  }
};

TEST_F(ScriptedFramesTest, PadScriptsReachTheFocusWidget) {
  const uint32_t up = PadButtonToCode(kPadUp);
  const uint32_t down = PadButtonToCode(kPadDown);
  struct Case {
    const char* what;
    const char* script;
    int frames;
    std::vector<PadRecorder::Pad> expected;
  };
  // A + counts from the line before. In the first case the button is held for 510 ms, about 30
  // updates, so repeats fall on updates 18, 23 and 28, and the one due on 33 never comes. In the
  // second, the first button is already released when the other is pressed, so letting go of both
  // releases only the second. In the third, 100 ms are 6 updates, short of the 18 needed.
  const Case cases[] = {
      {"held: repeats on the 18th update, then every 5th", "0 pad\n100ms pad up\n+510ms pad\n",
       50,
       {{kPadPress, up}, {kPadRepeat, up}, {kPadRepeat, up}, {kPadRepeat, up}, {kPadRelease, up}}},
      {"a second button releases the first before it presses",
       "0 pad\n100ms pad up\n+50ms pad up down\n+50ms pad\n", 20,
       {{kPadPress, up}, {kPadRelease, up}, {kPadPress, down}, {kPadRelease, down}}},
      {"a tap shorter than the delay only presses and releases",
       "0 pad\n50ms pad down\n+100ms pad\n", 20, {{kPadPress, down}, {kPadRelease, down}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new harness for each case, so that neither a held button nor a repeat count is carried
    // into the next script.
    FrameHarness harness;
    PadRecorder* focus = FocusOnAPage(harness);
    Load(c.script);
    // The frame counts outlast the scripts: 50 frames are about 833 ms for a script of 610 ms, and
    // 20 are about 333 ms for 200 and 150 ms.
    harness.RunFrames(c.frames);
    EXPECT_EQ(c.expected, focus->pad);
  }
}

TEST_F(ScriptedFramesTest, AFingerOnTheFrontPanelReachesTheScreenAsDownMovesAndUp) {
  FrameHarness harness;
  LayerPage* page = Attach(harness, 0);
  Load("0 touch front\n100ms touch front 0:480,272\n+34ms touch front 0:500,300\n"
       "+34ms touch front\n");
  harness.RunFrames(20);
  // Stops the test here if nothing arrived, since front() and back() of an empty vector are
  // undefined.
  ASSERT_FALSE(page->touches.empty());
  EXPECT_EQ(kPanelDown, page->touches.front().code);
  EXPECT_EQ(kPanelUp, page->touches.back().code);
  for (const LayerPage::Touch& touch : page->touches) {
    EXPECT_EQ(0xB0000u, touch.data) << "pointer 0 of the front panel";
  }
  // The down lands where the finger went down, the up where it left, in
  // screen coordinates from the centre with y up (the front panel reads 10
  // pixels higher than it is touched).
  const auto at = [](const LayerPage::Touch& touch) {
    return std::pair<int32_t, int32_t>(static_cast<int32_t>(touch.x),
                                       static_cast<int32_t>(touch.y));
  };
  // The point 480,272 is the centre of the 960 x 544 screen, which gives 0,0, and the offset of 10
  // raises it to 0,10. The point 500,300 lies 20 to the right and 28 below, so y is -28 + 10 =
  // -18.
  EXPECT_EQ((std::pair<int32_t, int32_t>(0, 10)), at(page->touches.front()));
  EXPECT_EQ((std::pair<int32_t, int32_t>(20, -18)), at(page->touches.back()));
  bool moved = false;
  for (const LayerPage::Touch& touch : page->touches) moved |= touch.code == kPanelMove;
  EXPECT_TRUE(moved);
}

// ---- Images into the default pool.

// A w x h RGBA PNG of one colour.
std::string PngOfSize(uint32_t w, uint32_t h) {
  qrt::tools::PngImage image;
  image.width = w;
  image.height = h;
  // Four bytes a pixel make a row of 64 bytes for a width of 16. The cast to size_t makes the
  // product be computed in that type and not in 32 bits.
  image.rows.assign(h, std::vector<uint8_t>(static_cast<size_t>(w) * 4, 0x80));
  const std::vector<uint8_t> bytes = qrt::tools::WritePng(image);
  // Built from the iterator pair, which keeps zero bytes that a C string would end at.
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(EnvironmentFramesTest, LoadSurfaceFromFileDecodesIntoTheDefaultPool) {
  // Not used by name, but the default pool the image is decoded into exists only after the harness
  // has started the UI.
  FrameHarness harness;
  qrt_test::TempUnit unit;
  // The folder host0 of the temporary unit is what the path host0:/ refers to in the call below.
  unit.WriteFile("host0/picture.png", PngOfSize(16, 8));
  Surface* out = nullptr;
  ASSERT_EQ(0, LoadSurfaceFromFile("host0:/picture.png", &out));
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(16, out->GetWidth());
  EXPECT_EQ(8, out->GetHeight());
  EXPECT_EQ(GetDefaultSurfacePool(), out->GetPool());
  // The caller holds a reference to the loaded surface and has to give it back while the pool
  // still exists.
  out->Release();
}

TEST_F(EnvironmentFramesTest, LoadSurfaceFromFileAnswersTheDecodersCodeForBadData) {
  FrameHarness harness;
  qrt_test::TempUnit unit;
  // The eight signature bytes are those of a PNG and nine bytes of other text follow, which makes
  // the 17 given as the length. The data fails only after its signature has been recognised.
  unit.WriteFile("host0/broken.png", std::string("\x89PNG\r\n\x1a\nnot a png", 17));
  // A marker that is never dereferenced. It proves that a failed load leaves the output alone,
  // where a null start value could not be told from a written null.
  Surface* out = reinterpret_cast<Surface*>(0x1);
  const int32_t result = LoadSurfaceFromFile("host0:/broken.png", &out);
  EXPECT_LT(result, 0);
  EXPECT_NE(-1, result) << "the decoder's own code";
  EXPECT_EQ(reinterpret_cast<Surface*>(0x1), out);
  unit.WriteFile("host0/empty.png", "");
  // An empty file never gets as far as the decoder, so the answer is the plain -1 and not a
  // decoder's code as above.
  EXPECT_EQ(-1, LoadSurfaceFromFile("host0:/empty.png", &out));
  EXPECT_EQ(reinterpret_cast<Surface*>(0x1), out);
  // A file too large for the read buffer and its slack in 32 bits is
  // refused before anything is allocated (a sparse file takes no room).
  unit.WriteFile("host0/huge.png", PngOfSize(4, 4));
  // The file still begins with a valid 4 x 4 picture, so the refusal is for its size. That is
  // 4294966784 bytes, which fits in 32 bits by itself; only the slack added to it goes past the
  // limit.
  std::filesystem::resize_file(unit.Path("host0/huge.png"), 0x100000000ull - 512);
  EXPECT_EQ(-1, LoadSurfaceFromFile("host0:/huge.png", &out));
  EXPECT_EQ(reinterpret_cast<Surface*>(0x1), out);
}

}  // namespace
}  // namespace qel::widget
