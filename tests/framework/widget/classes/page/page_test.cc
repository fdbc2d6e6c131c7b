/*
 * Takes a page widget through its life inside an environment: joining a layer, owning a scene pass
 * and an optional background pass, drawing, framing the focused widget for editing, and turning
 * its camera. The fixture supplies the page, camera, environment and frame runner; a test changes
 * the page directly and then reads its fields or the callbacks it raised. Work that is queued or
 * done per frame shows up after frames->Run or frames->Drain, so those calls have to stand between
 * an action and its check. Widget class hooks outlive a single environment, so the test that
 * installs them saves the old ones and puts them back.
 */
#include "framework/widget/classes/page/page.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/environment/environment_hooks.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/screen/screen_view.h"
#include "tests/framework/widget/classes/page/page_fixture.h"

namespace qel::widget {
namespace {

using testing::PageFixture;

constexpr float kPi = std::numbers::pi_v<float>;

// Records the ids raised on a handler.
struct Raised {
  // Kept in the order of arrival, so a test can compare both which callbacks ran and their
  // sequence.
  std::vector<int32_t> ids;
  // The callback interface carries one integer word of user data; here it is the address of the
  // Raised object, which Listen passed in.
  static void Record(int32_t id, EventHandler*, WidgetEvent*, uintptr_t word) {
    reinterpret_cast<Raised*>(word)->ids.push_back(id);
  }
  // The handler keeps the raw address of this object, so the object must outlive the registration.
  // Tests that make a Raised inside a loop therefore remove the callbacks before the loop body
  // ends. A failed ASSERT_EQ returns from Listen alone, not from the test that called it.
  void Listen(EventHandler* handler, int32_t id) {
    ASSERT_EQ(0, handler->AddCallback(id,
                                      NewForTest<EventFunctionCallback>(
                                          &Raised::Record, reinterpret_cast<uintptr_t>(this)),
                                      0));
  }
};

// How many root widgets of the environment hold the page.
int Registrations(Environment& environment, WidgetBase* page) {
  // Counts across every layer instead of looking at the page's own one, so a registration left
  // behind in an old layer shows up as a 2.
  int n = 0;
  for (auto& [layer, root] : environment.layer_map_) {
    if (root != nullptr && root->IsAncestorOf(page, 2) != nullptr) ++n;
  }
  return n;
}

class PageTest : public PageFixture {};

TEST_F(PageTest, RegistersAtAClampedPriorityOnce) {
  struct Case {
    const char* name;
    int32_t priority;
    int32_t layer;
  };
  // One page runs through all the cases, so each step is also a move out of the previous layer:
  // 70000 is clamped to 65535, then -5 to 0, then 7 stays 7.
  const Case cases[] = {{"above the range", 70000, 65535}, {"below it", -5, 0}, {"inside", 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, page->AttachToScreen(c.priority));
    EXPECT_EQ(c.layer, page->GetLayer());
    EXPECT_EQ(1, Registrations(*environment, page));
    // Checked before the lookup below, because operator[] on a map adds an empty entry for a
    // missing key, and the call through it would then use a null root.
    ASSERT_EQ(1u, environment->layer_map_.count(c.layer));
    EXPECT_EQ(page, environment->layer_map_[c.layer]->IsAncestorOf(page, 2));
  }
  // The last case left the page at priority 7, so this attaches it where it already is.
  ASSERT_EQ(0, page->AttachToScreen(7));
  EXPECT_EQ(1, Registrations(*environment, page)) << "twice at the same priority";
}

TEST(PageLooseTest, WithoutAnEnvironmentNothingRegisters) {
  // With a null parent the page finds no environment. A refused attach must also leave the layer
  // at -1, which the next checks rely on.
  Page page(nullptr, 3, -1);
  EXPECT_EQ(-1, page.AttachToScreen(4));
  EXPECT_EQ(-1, page.GetLayer());
  EXPECT_EQ(-1, page.AnimateCamera(0.0f));
  EXPECT_EQ(nullptr, page.GetScreenView());
}

TEST_F(PageTest, IsItsOwnScreenWithAViewAndTheScreenSize) {
  EXPECT_EQ(page, page->screen_);
  EXPECT_EQ(1, page->IsKindOf(kPageTypeName));
  EXPECT_EQ(kPageTypeName, page->GetTypeName());
  // A widget made under the page takes the page as its screen, just as the page is its own.
  auto* child = NewForTest<WidgetBase>(page);
  EXPECT_EQ(page, child->screen_);
  EXPECT_EQ(page, child->GetScreenPage());
  ASSERT_NE(nullptr, page->GetScreenView());
  EXPECT_NE(environment->screen_view_, page->GetScreenView()) << "a copy of its own";
  EXPECT_FLOAT_EQ(960.0f, page->GetScreenView()->screenRect_.GetWidth());
  EXPECT_FLOAT_EQ(960.0f, page->GetSize(0).x);
  EXPECT_FLOAT_EQ(544.0f, page->GetSize(0).y);
  EXPECT_EQ(1u, page->camera_clip());
  EXPECT_EQ(0, page->state_flags1_ & kFlag1PageOverride);
  // A page takes pad and notify events by default but not focus events; each bit is tested
  // separately because the mask may hold others.
  EXPECT_EQ(0u, page->accepted_mask_ & kEventFocus);
  EXPECT_NE(0u, page->accepted_mask_ & kEventPad);
  EXPECT_NE(0u, page->accepted_mask_ & kEventNotify);
}

TEST_F(PageTest, OwnsASceneAndTakesTheEnvironmentsOrder) {
  ASSERT_NE(nullptr, page->scene());
  EXPECT_EQ(String("Scene"), page->scene()->name);
  EXPECT_EQ(8192u, page->scene()->buffer_size);
  EXPECT_EQ(300u, page->scene()->order);
  EXPECT_EQ(nullptr, page->scene_bg());
  // The scene pass exists from construction, so its order can be changed at once. The background
  // pass is made when a widget first needs it, so the same kind of request is refused below.
  EXPECT_TRUE(page->SetSceneOrder(305));
  EXPECT_EQ(305u, page->scene()->order);
  EXPECT_FALSE(page->SetSceneBackgroundOrder(101)) << "no background pass yet";
}

TEST_F(PageTest, TopScreenHookMakesAnUnclippedPageAtPriorityZero) {
  PageInterface* top = Page::CreateTopScreen(environment.get());
  EXPECT_EQ(0, top->GetLayer());
  EXPECT_EQ(0u, static_cast<Page*>(top)->camera_clip());
  // Creating a camera under the page is enough to make it the page's camera; no separate SetCamera
  // call is needed.
  CameraInterface* camera = Camera::Create(top);
  EXPECT_EQ(camera, top->GetCamera());
  delete top;
}

// The environment frees its top screen with its layers: a top screen with no
// room for its layer's root is not made at all, rather than made and left
// where nothing frees it.
TEST_F(PageTest, TopScreenWithoutRoomForItsLayerIsNotMade) {
  PageInterface* top = nullptr;
  uint32_t budget = 0;
  // Raises the budget in steps of 16 bytes until creation succeeds, so that allocation fails at
  // one point after another along the way. The cap of 64 << 10, or 65536 bytes, ends the loop if
  // creation never succeeds.
  for (;; budget += 16) {
    ASSERT_LT(budget, 64u << 10) << "no budget made the top screen";
    const uint32_t free_before = GetGlobalHeap()->GetFreeSize();
    {
      // The fill lives in its own scope so that the heap is released again before the free size is
      // compared.
      GlobalHeapFill fill(budget);
      ASSERT_TRUE(fill.HasRoom()) << budget;
      top = Page::CreateTopScreen(environment.get());
    }
    if (top != nullptr) break;
    // A failed attempt has to give back everything it took, whichever allocation failed; otherwise
    // the free size drops from one budget to the next.
    ASSERT_EQ(free_before, GetGlobalHeap()->GetFreeSize()) << "budget " << budget;
  }
  EXPECT_NE(nullptr, top->parent_) << "the top screen made at budget " << budget
                                   << " is in no layer";
  EXPECT_EQ(0, top->GetLayer());
  delete top;
}

TEST_F(PageTest, EnvironmentMakesARealTopScreenOnceTheHooksAreFilled) {
  // The hooks are shared by all environments, so the former set is kept and restored at the end
  // for the tests that follow.
  const WidgetClassHooks saved = EnvironmentHooks::WidgetClasses();
  InstallWidgetClassHooks();
  {
    // This second environment is made after the hooks are installed, because its constructor is
    // what uses them to build the top screen. The inner scope ends its life before the old hooks
    // return.
    Environment other(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
    Page* top = Page::FromWidget(other.top_screen_);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(0, top->GetLayer());
    EXPECT_EQ(0u, top->camera_clip());
    EXPECT_EQ(ResourceId("env_top_screen").id, top->id_.id);
    ASSERT_NE(nullptr, top->camera());
    EXPECT_EQ(top->camera(), other.camera_);
    EXPECT_EQ(top->screen_view(), top->camera()->screen_view());
    // Both pointers are cleared before the page is deleted, so the environment's destructor does
    // not reach a top screen or camera that is already gone.
    other.top_screen_ = nullptr;
    other.camera_ = nullptr;
    delete top;  // its camera and highlight planes with it
  }
  EnvironmentHooks::InstallWidgetClasses(saved);
}

TEST_F(PageTest, HiddenModeRestoresTheShowRatio) {
  page->ApplyShowRatio(0.7f);
  // Mode 1 hides the page by showing it at ratio 0 while the page remembers 0.7; going back to
  // mode 0 brings that value back instead of a full 1.
  page->SetMode(1);
  EXPECT_FLOAT_EQ(0.0f, page->show_ratio_);
  page->SetMode(0);
  EXPECT_FLOAT_EQ(0.7f, page->show_ratio_);
}

TEST_F(PageTest, SwitchingEditModesReplacesTheFrameAndClearsTheFocus) {
  auto* focus = NewForTest<WidgetBase>(page);
  // Entering an edit mode makes a frame plane with a handle plane as its child.
  page->SetMode(2);
  WidgetBase* frame = page->frame_plane();
  WidgetBase* handle = page->handle_plane();
  ASSERT_NE(nullptr, frame);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(frame, handle->parent_);
  EXPECT_EQ(1, frame->IsKindOf(kPlaneTypeName));
  EXPECT_EQ(0x110, handle->one_pointer_mode_);
  EXPECT_FLOAT_EQ(10.0f, handle->GetSize(0).x);
  EXPECT_EQ(0, frame->state_flags1_ & kFlag1PageOverride);
  page->SetFocusWidget(focus);
  EXPECT_EQ(focus, page->GetFocusWidget());
  page->SetMode(3);
  EXPECT_EQ(nullptr, page->GetFocusWidget());
  EXPECT_NE(frame, page->frame_plane());
  // The old planes are marked destroyed but not yet freed, as no frame has run since the switch.
  // That is why the old pointers can still be read here.
  EXPECT_EQ(kWidgetStateDestroyed, frame->state_);
  EXPECT_EQ(kWidgetStateDestroyed, handle->state_);
  page->SetMode(0);
  EXPECT_EQ(nullptr, page->frame_plane());
  EXPECT_EQ(nullptr, page->handle_plane());
}

TEST_F(PageTest, FocusMovingInEditModeGivesTheOldFocusItsSettingsBack) {
  auto* a = NewForTest<WidgetBase>(page);
  auto* b = NewForTest<WidgetBase>(page);
  // These values all differ from the ones edit mode sets, so a setting that was not given back
  // cannot pass for one that was.
  a->touch_capture_policy_ = 0;
  a->SetTouchTrackMode(0x120);
  a->child_hit_block_ = 1;
  a->snap_grid_[0] = 5;
  a->snap_grid_[1] = 6;
  a->snap_grid_[2] = 7;
  page->SetMode(2);
  page->SetFocusWidget(a);
  // In mode 2 the page takes over the focused widget's touch settings: capture goes from 0 to 1,
  // the pointer mode from 0x120 to 0x110, the hit block from 1 to 0 and the grid from 5 to 1.
  EXPECT_EQ(1, a->touch_capture_policy_);
  EXPECT_EQ(0x110, a->one_pointer_mode_);
  EXPECT_EQ(0, a->child_hit_block_);
  EXPECT_EQ(1, a->snap_grid_[0]);
  EXPECT_EQ(1, page->handle_plane()->touch_capture_policy_);
  // Moving the focus has to restore a before the settings of b are saved, since the page is done
  // with a from here on.
  page->SetFocusWidget(b);
  EXPECT_EQ(0, a->touch_capture_policy_);
  EXPECT_EQ(0x120, a->one_pointer_mode_);
  EXPECT_EQ(1, a->child_hit_block_);
  EXPECT_EQ(5, a->snap_grid_[0]);
  EXPECT_EQ(6, a->snap_grid_[1]);
  EXPECT_EQ(7, a->snap_grid_[2]);
  EXPECT_EQ(0x110, b->one_pointer_mode_);
}

TEST_F(PageTest, FrameOnlyModeLeavesTheFocusWidgetAsItIs) {
  auto* a = NewForTest<WidgetBase>(page);
  page->SetMode(3);
  page->SetFocusWidget(a);
  // Mode 3 shows the frame but does not take over the widget: a keeps pointer mode 0, and the
  // handle's capture policy is 0 where mode 2 sets 1.
  EXPECT_EQ(0, a->one_pointer_mode_);
  EXPECT_EQ(0, page->handle_plane()->touch_capture_policy_);
}

TEST_F(PageTest, RefusesAFocusFromAnotherTree) {
  // It has no parent, so the page is not among its ancestors and the focus stays empty.
  WidgetBase stranger(nullptr);
  page->SetFocusWidget(&stranger);
  EXPECT_EQ(nullptr, page->GetFocusWidget());
}

TEST_F(PageTest, DestroyedFocusWidgetLeavesThePage) {
  auto* a = NewForTest<WidgetBase>(page);
  page->SetMode(2);
  page->SetFocusWidget(a);
  // The page must drop its pointer as soon as the widget is destroyed, not when it is freed some
  // frames later, because leaving edit mode writes to the focused widget.
  a->Destroy();
  EXPECT_EQ(nullptr, page->GetFocusWidget());
  frames->Run(3);
  page->SetMode(0);  // would give the freed widget its settings back
}

TEST_F(PageTest, FocusCallbackHearsOfEveryChange) {
  struct Heard {
    WidgetBase* focus;
    WidgetBase* previous;
  };
  // Static, because a lambda without captures is needed to pass as a plain function and it can
  // still reach a static. It is cleared at the start, as it would otherwise keep entries when the
  // test is repeated in one process.
  static std::vector<Heard> heard;
  heard.clear();
  page->set_focus_callback(
      [](WidgetBase* focus, WidgetBase* previous, uintptr_t) { heard.push_back({focus, previous}); });
  auto* a = NewForTest<WidgetBase>(page);
  page->SetFocusWidget(a);  // mode 0: told that nothing is focused
  page->SetMode(2);         // clears the focus
  page->SetFocusWidget(a);
  ASSERT_EQ(3u, heard.size());
  EXPECT_EQ(nullptr, heard[0].focus);
  EXPECT_EQ(nullptr, heard[1].focus);
  // The page did keep a in mode 0 although it reported null then: here a is named as the widget
  // the focus leaves.
  EXPECT_EQ(a, heard[1].previous);
  EXPECT_EQ(a, heard[2].focus);
}

TEST_F(PageTest, EditFrameFollowsTheFocusWidget) {
  auto* a = NewForTest<WidgetBase>(page);
  ASSERT_EQ(0, a->SetSize(Vector4(100.0f, 50.0f, 0.0f, 0.0f)));
  ASSERT_EQ(0, a->SetPosition(Vector4(30.0f, 40.0f, 0.0f, 1.0f)));
  page->SetMode(3);
  page->SetFocusWidget(a);
  // The frame is fitted to the focus during the page's frames, not inside SetFocusWidget.
  frames->Run(2);
  WidgetBase* frame = page->frame_plane();
  // The frame is 4 larger than the widget on each axis: 100 becomes 104, 50 becomes 54 and 0
  // becomes 4. Its position is the widget's own.
  EXPECT_TRUE(testing::Near(Vector4(104.0f, 54.0f, 4.0f, 0.0f), frame->GetSize(0)));
  EXPECT_TRUE(testing::Near(Vector4(30.0f, 40.0f, 0.0f, 1.0f), frame->GetPosition(0)));
  // The handle sits on a corner of the widget, measured from the centre of the frame that is its
  // parent: half of 100 across and minus half of 50 along y.
  EXPECT_TRUE(testing::Near(Vector4(50.0f, -25.0f, 0.0f, 1.0f),
                            page->handle_plane()->GetPosition(0)));
  EXPECT_NE(0, frame->state_flags1_ & kFlag1ShownByTransition);
  // Without a focus the frame stays alive but shrinks to nothing and is no longer shown, so it can
  // be used again for the next focus.
  page->SetFocusWidget(nullptr);
  frames->Run(1);
  EXPECT_TRUE(testing::Near(Vector4(), frame->GetSize(0)));
  EXPECT_EQ(0, frame->state_flags1_ & kFlag1ShownByTransition);
}

TEST_F(PageTest, LastBackgroundWidgetGivesTheBackgroundPassUp) {
  auto make = [&]() {
    auto* w = NewForTest<WidgetBase>(nullptr);
    // The flag has to be set before SetParent, since joining the page is the moment when the page
    // looks at it and makes the background pass. Hence the widget starts without a parent.
    w->draw_flags_ |= kDrawModeDeferred;
    EXPECT_EQ(0, w->SetParent(page, nullptr));
    return w;
  };
  WidgetBase* first = make();
  RenderState* pass = page->scene_bg();
  ASSERT_NE(nullptr, pass);
  EXPECT_EQ(String("SceneBg"), pass->name);
  EXPECT_EQ(4096u, pass->buffer_size);
  EXPECT_EQ(100u, pass->order);
  WidgetBase* second = make();
  // The second widget shares the existing pass.
  EXPECT_EQ(pass, page->scene_bg());
  EXPECT_EQ(2u, page->SceneListCount());
  page->RemoveBackgroundWidget(first);
  EXPECT_EQ(pass, page->scene_bg());
  page->RemoveBackgroundWidget(first);
  EXPECT_EQ(1u, page->SceneListCount()) << "a widget not listed changes nothing";
  page->RemoveBackgroundWidget(second);
  EXPECT_EQ(nullptr, page->scene_bg());
  // The page has let go of the pass and marked it dead, but the object can still be read at this
  // point.
  EXPECT_EQ(kPassModeDead, pass->mode);
  // A later background widget must get a live pass again, not the one marked dead.
  make();
  ASSERT_NE(nullptr, page->scene_bg());
  EXPECT_NE(kPassModeDead, page->scene_bg()->mode);
}

TEST_F(PageTest, PageWithoutCameraStillFlushesItsPasses) {
  auto* bg = NewForTest<WidgetBase>(nullptr);
  bg->draw_flags_ |= kDrawModeDeferred;
  ASSERT_EQ(0, bg->SetParent(page, nullptr));
  delete camera;
  EffectSceneLists& lists = *GetEffectSceneLists();
  // A new pass takes part from the next frame begin onwards, so without this call the stamps
  // checked below would say nothing about the page.
  lists.BeginFrame();  // the new passes become active
  EXPECT_EQ(-1, page->RenderMainPass(0));
  EXPECT_EQ(-1, page->RenderBackgroundPass(0));
  // Both render calls fail for want of a camera, yet each pass still carries this frame's stamp,
  // which shows that it was requested.
  EXPECT_EQ(lists.FrameStamp(), EffectSceneLists::RequestStamp(*page->scene()));
  EXPECT_EQ(lists.FrameStamp(), EffectSceneLists::RequestStamp(*page->scene_bg()));
}

TEST_F(PageTest, RenderOperationsRefuseWhatMayNotDraw) {
  struct Case {
    const char* name;
    uint8_t skip, paused, skip_faded;
    float show;
    int32_t expected;
  };
  const Case cases[] = {
      {"drawn", 0, 0, 0, 1.0f, 0},
      {"asked to skip", 1, 0, 0, 1.0f, -1},
      {"paused", 0, 1, 0, 1.0f, -1},
      {"faded out", 0, 0, 1, 0.01f, -1},
      {"faded but not told to skip", 0, 0, 0, 0.01f, 0},
  };
  // Every case sets all three inputs again, so nothing carries over from the case before. A ratio
  // of 0.01 counts as faded, but it stops drawing only together with the skip setting.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page->set_paused(c.paused);
    page->set_skip_when_faded(c.skip_faded);
    page->ApplyShowRatio(c.show);
    EXPECT_EQ(c.expected, page->RenderMainPass(c.skip));
  }
  EXPECT_EQ(0, page->RenderBackgroundPass(1)) << "nothing to do without a background pass";
}

TEST_F(PageTest, RenderCallbacksBracketTheScene) {
  Raised raised;
  raised.Listen(page, kPageBeforeRender);
  raised.Listen(page, kPageAfterRender);
  EXPECT_EQ(0, page->RenderMainPass(0));
  EXPECT_EQ((std::vector<int32_t>{kPageBeforeRender, kPageAfterRender}), raised.ids);
  raised.ids.clear();
  // The skip is decided before the first callback, so listeners do not get a before without its
  // after.
  EXPECT_EQ(-1, page->RenderMainPass(1));
  EXPECT_TRUE(raised.ids.empty()) << "a skipped page raises nothing";
}

TEST_F(PageTest, PadButtonsRaiseThePageCallbacksOnPress) {
  struct Case {
    const char* name;
    uint32_t code;
    uint32_t button;
    std::vector<int32_t> raised;
  };
  const Case cases[] = {
      {"28 pressed", 0x11, 28, {kPageButtonA}},
      {"29 pressed", 0x11, 29, {kPageButtonB}},
      {"28 released", 0x12, 28, {}},
      {"27 pressed", 0x11, 27, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Raised raised;
    raised.Listen(page, kPageButtonA);
    raised.Listen(page, kPageButtonB);
    // The button number travels in the event's first parameter and the press or release in its
    // code.
    WidgetEvent event(c.code, kEventRouteTarget, kEventPhaseDirect, c.button, 0, 0, 0, 0);
    // OnPad returns 0 in every case, also for a release or a button it does not map, so the
    // recorded ids are what tells the cases apart.
    EXPECT_EQ(0, page->OnPad(&event));
    (void)frames->Drain();  // the callbacks are raised through the queue
    EXPECT_EQ(c.raised, raised.ids);
    (void)page->RemoveCallback(kPageButtonA, nullptr);
    (void)page->RemoveCallback(kPageButtonB, nullptr);
  }
}

TEST_F(PageTest, FrameEventsMapToTheirCallbacks) {
  struct Case {
    uint32_t code;
    uint32_t p0;
    int32_t raised;  // 0: none
  };
  const Case cases[] = {{0x2001, 0, 0x100006}, {0x2001, 1, 0x100007}, {0x2001, 2, 0},
                        {0x2002, 0, 0x100008}, {0x2003, 0, 0x100009}, {0x2004, 0, 0x10000005}};
  const int32_t ids[] = {0x100006, 0x100007, 0x100008, 0x100009, 0x10000005};
  for (const Case& c : cases) {
    // Puts code and parameter into one number for the failure message: 0x2001 is 8193, so its
    // three cases read 81930, 81931 and 81932.
    SCOPED_TRACE(c.code * 10 + c.p0);
    Raised raised;
    // Listens to all five ids in each case, so a wrong callback is caught as well as a missing
    // one.
    for (int32_t id : ids) raised.Listen(page, id);
    WidgetEvent event(c.code, kEventRouteTarget, kEventPhaseDirect, 0, c.p0, 0, 0, 0);
    EXPECT_EQ(0, page->OnCategory2000(&event));
    (void)frames->Drain();
    EXPECT_EQ(c.raised == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.raised},
              raised.ids);
    for (int32_t id : ids) (void)page->RemoveCallback(id, nullptr);
  }
}

TEST_F(PageTest, CameraTurnsToTheDisplayAnglePerRotationMode) {
  struct Case {
    const char* name;
    uint8_t rotation_mode;
    bool entry_holds;
    float angle;
  };
  const Case cases[] = {
      {"mode 0 turns against the display", 0, false, -kPi / 2.0f},
      {"mode 0 held by the page's entry", 0, true, 0.0f},
      {"mode 1 leaves it to the environment", 1, false, 0.0f},
      {"mode 1 held by the entry turns with it", 1, true, kPi / 2.0f},
  };
  // The mode is written straight into the environment, pointer and id together, so that
  // AnimateCamera is the only thing that can turn the camera.
  environment->current_mode_ = environment->FindEntryById(2);  // turned by pi / 2
  environment->current_mode_id_ = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    environment->rotate_camera_ = c.rotation_mode;
    page->SetEntries(c.entry_holds ? std::vector<PageOrientationEntry>{{2, 0, 1}}
                                   : std::vector<PageOrientationEntry>{});
    // Starts from 1.0, which no case expects, so a result of 0 proves that the camera was really
    // set and not just left alone.
    camera->SetAngle(1.0f, nullptr);
    ASSERT_EQ(0, page->AnimateCamera(0.0f));
    EXPECT_NEAR(c.angle, camera->GetAngle(0), 1e-5f);
  }
  environment->rotate_camera_ = 2;
  camera->SetAngle(1.0f, nullptr);
  EXPECT_EQ(0, page->AnimateCamera(0.0f));
  EXPECT_FLOAT_EQ(1.0f, camera->GetAngle(0)) << "any other mode leaves the camera";
}

TEST_F(PageTest, TimedCameraTurnTakesItsDuration) {
  environment->current_mode_ = environment->FindEntryById(2);
  environment->current_mode_id_ = 2;
  ASSERT_EQ(0, page->AnimateCamera(500.0f));
  // A turn with a duration does not move the camera during the call; the angle changes as frames
  // run, and 31 of them are enough to finish this one.
  EXPECT_FLOAT_EQ(0.0f, camera->GetAngle(0));
  frames->Run(31);
  EXPECT_NEAR(-kPi / 2.0f, camera->GetAngle(0), 1e-4f);
}

TEST_F(PageTest, EntriesAnswerWhetherTheyAreEnabled) {
  EXPECT_EQ(1, page->IsEntryEnabled(2)) << "no entries";
  // The first value of an entry is the id and the last is the answer IsEntryEnabled gives. An id
  // that is not listed, such as 4, counts as enabled.
  page->SetEntries({{2, 1, 0}, {3, 1, 1}});
  EXPECT_EQ(0, page->IsEntryEnabled(2));
  EXPECT_EQ(1, page->IsEntryEnabled(3));
  EXPECT_EQ(1, page->IsEntryEnabled(4));
  int32_t count = 0;
  EXPECT_NE(nullptr, page->GetOrientationEntries(&count));
  EXPECT_EQ(2, count);
}

TEST_F(PageTest, NewCameraReplacesTheOldOne) {
  auto* second = NewForTest<Camera>(page);
  EXPECT_EQ(second, page->camera());
  // The replaced camera is detached, not deleted: it can still be asked, and answers with no page
  // and no view.
  EXPECT_EQ(nullptr, camera->page());
  EXPECT_EQ(nullptr, camera->screen_view());
  // SetCamera returns the camera that was there before, and accepts null to leave the page without
  // one.
  EXPECT_EQ(second, page->SetCamera(nullptr));
  EXPECT_EQ(-1, page->AnimateCamera(0.0f));
}

}  // namespace
}  // namespace qel::widget
