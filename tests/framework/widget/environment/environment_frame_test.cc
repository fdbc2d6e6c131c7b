// The environment's own frame steps without graphics: display-mode changes
// with their start and end events, the camera turn and the pages'
// orientation, and the pending-texture list with its processing phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/environment/texture_loader.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::FakeCamera;
using testing::FakePage;
using testing::WidgetTest;

struct ModeEvent {
  uint32_t kind;
  uint32_t params[4];
  bool operator==(const ModeEvent&) const = default;
};

// An environment over the built-in display modes (selected id 1) with two
// pages on layer 0: one whose records leave id 2 out and one that takes it.
class ModeChangeTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The last argument makes id 1 current, so a test's first request for 2 or 3 is a change,
    // while a request for 1 is none until another mode has been taken.
    environment =
        UniqueForTest<Environment>(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
    fixed = NewForTest<FakePage>(environment.get());
    // This record is the only difference in how the two pages are set up: the page holding it
    // takes orientation 2 directly, the page without records gets it as a pending orientation.
    fixed->entries.push_back(PageOrientationEntry{2, 0, 0});
    animated = NewForTest<FakePage>(environment.get());
    ASSERT_EQ(0, environment->AddRootWidget(fixed, 0, nullptr));
    ASSERT_EQ(0, environment->AddRootWidget(animated, 0, nullptr));
    // What adding the pages and this first update post is drained right after, so that Events() in
    // a test answers only what the test itself caused.
    environment->Update();
    (void)Events();
  }
  void TearDown() override {
    // A test's camera is a local of its body and is already gone when TearDown runs, so the
    // pointer is cleared before the updates below could reach it.
    environment->camera_ = nullptr;
    environment->FlushPending();
    // The roots leave after a countdown, so several updates are needed; the bound of 8 turns an
    // environment that never idles into a failed expectation instead of an endless loop.
    for (int i = 0; i < 8 && environment->IsIdle() == 0; ++i) environment->Update();
    EXPECT_EQ(1, environment->IsIdle());
    // As a member the environment would otherwise live on past the base fixture's teardown.
    environment.reset();
    WidgetTest::TearDown();
  }
  // Takes every queued event of the display-mode kind.
  std::vector<ModeEvent> Events() {
    std::vector<ModeEvent> out;
    WidgetEvent event;
    // Pop answers 0 for each event it hands over, so the loop empties the queue. Events of other
    // codes are thrown away, not put back, and queue order is kept, which lets a test see that an
    // end came before a start.
    while (environment->event_queue().Pop(&event) == 0) {
      // The code is compared but the whole kind is stored, so the route and phase bits stay
      // visible in the result.
      if (event.Code() != kDisplayModeEvent) continue;
      out.push_back({event.kind, {event.param[0], event.param[1], event.param[2], event.param[3]}});
    }
    return out;
  }

  std::unique_ptr<Environment> environment;
  // The fixture never deletes the pages; they go with the environment's roots during the flush and
  // updates of TearDown.
  FakePage* fixed = nullptr;
  FakePage* animated = nullptr;
};

// The whole kind of a queued mode event. Its parameters read: 0 for a start or 1 for an end, the
// mode concerned, and for a start the mode left and the duration. {0, 2, 1, 500} starts the change
// from 1 to 2 over 500 ms, and {1, 2, 0, 0} ends it.
constexpr uint32_t kModeKind = kDisplayModeEvent | kEventRouteScreens | kEventPhaseRouted;

TEST_F(ModeChangeTest, RequestsForTheCurrentOrAnUnknownIdAreConsumedSilently) {
  for (int32_t id : {1, 7}) {
    SCOPED_TRACE(id);
    environment->requested_mode_id_ = id;
    environment->Update();
    // -1 means that no request is waiting, so a refused id is not tried again by the next update.
    EXPECT_EQ(-1, environment->requested_mode_id_);
    EXPECT_EQ(1, environment->current_mode_id_);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(nullptr, environment->mode_change_timer_);
  }
}

TEST_F(ModeChangeTest, ANewIdStartsAtOnceAndEndsInTheFirstUpdateAfter500Ms) {
  FakeCamera camera;
  environment->camera_ = &camera;
  // The camera turns with the mode only while this is set: a quarter turn for id 2, the opposite
  // quarter turn for id 3, and 0 for id 1.
  environment->rotate_camera_request_ = 1;
  environment->requested_mode_id_ = 2;
  environment->Update();
  EXPECT_EQ((std::vector<ModeEvent>{{kModeKind, {0, 2, 1, 500}}}), Events());
  EXPECT_EQ(2, environment->current_mode_id_);
  ASSERT_NE(nullptr, environment->current_mode_);
  EXPECT_EQ(2, ModeId(*environment->current_mode_));
  EXPECT_FLOAT_EQ(static_cast<float>(M_PI / 2), camera.GetAngle(0)) << "the camera follows";
  EXPECT_EQ(2, fixed->orientation_) << "a page without the mode takes it at once";
  EXPECT_EQ(-1, fixed->pending_orientation_);
  EXPECT_EQ(2, animated->pending_orientation_) << "a page with the mode turns over 500 ms";
  EXPECT_NE(2, animated->orientation_);

  // A second request waits until the change has ended.
  environment->requested_mode_id_ = 3;
  // 500 ms at a frame step of 1 are 30 frames: the timer ends in the 30th
  // update after the start, and the end is posted by the next one.
  for (int frame = 1; frame <= 29; ++frame) {
    environment->Update();
    ASSERT_TRUE(Events().empty()) << "frame " << frame;
  }
  environment->Update();
  EXPECT_TRUE(Events().empty()) << "the timer ends in this update";
  // Update 31 does two things in one call: it posts the end {1, 2, 0, 0} and, finding id 3 still
  // requested, starts the next change with {0, 3, 2, 500}.
  environment->Update();
  const std::vector<ModeEvent> events = Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ((ModeEvent{kModeKind, {1, 2, 0, 0}}), events.front()) << "the end names the mode";
  ASSERT_EQ(2u, events.size()) << "the waiting request starts in the same update";
  EXPECT_EQ((ModeEvent{kModeKind, {0, 3, 2, 500}}), events.back());
  EXPECT_FLOAT_EQ(static_cast<float>(-M_PI / 2), camera.GetAngle(0));

  // Letting go of the rotation turns the camera back to 0 at the next change.
  environment->mode_change_timer_.reset();
  environment->rotate_camera_request_ = 0;
  environment->requested_mode_id_ = 1;
  // Dropping the timer above abandons the change to 3 without an end event, so this one update
  // starts the change to 1 instead of holding the request for the rest of the 500 ms.
  environment->Update();
  EXPECT_EQ((std::vector<ModeEvent>{{kModeKind, {0, 1, 3, 500}}}), Events());
  EXPECT_FLOAT_EQ(0.0f, camera.GetAngle(0));
}

TEST_F(ModeChangeTest, APageOnTheEnvironmentCameraKeepsItsOrientation) {
  FakeCamera camera;
  environment->camera_ = &camera;
  // Sharing the environment's camera is what exempts the page. In the test before, without a
  // camera of its own set, it took orientation 2 at once; here neither of its orientation fields
  // moves.
  fixed->camera = &camera;
  environment->requested_mode_id_ = 2;
  environment->Update();
  EXPECT_NE(2, fixed->orientation_);
  EXPECT_EQ(-1, fixed->pending_orientation_);
  EXPECT_EQ(2, animated->pending_orientation_);
  EXPECT_FLOAT_EQ(0.0f, camera.GetAngle(0)) << "without the rotation request";
  // The page outlives this body, so it must let go of the local camera before TearDown runs
  // further updates.
  fixed->camera = nullptr;
}

// ---- The end.

// Every event a widget is handed, by code.
class EventRecorder : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  int32_t HandleEvent(WidgetEvent* event) override {
    // Noted before the base class sees the event, so the code is kept whatever the base class
    // answers.
    codes.push_back(event->Code());
    return WidgetBase::HandleEvent(event);
  }
  std::vector<uint32_t> codes;
};

TEST_F(ModeChangeTest, FlushPendingDropsEveryHeldEventAndIdlesOnceTheRootsHaveGone) {
  auto* recorder = NewForTest<EventRecorder>(animated);
  // Lets the recorder take custom events, so that their absence below comes from the flush and not
  // from the widget declining them.
  recorder->accepted_mask_ |= kEventCustom;
  const WidgetEvent custom =
      WidgetEvent::From(kEventCustom | 1, recorder, kEventPhaseDirect, 0, 0, 0, 0, 0);
  // The same event goes into the queue, the pending list and the deferred list, so each of the
  // three stores has to be emptied by the flush.
  ASSERT_EQ(0, environment->event_queue().Post(custom));
  environment->pending_events_.Push(custom);
  environment->deferred_events_.Push(custom);
  environment->FlushPending();
  EXPECT_EQ(1, environment->closed_);
  EXPECT_EQ(1, environment->drawing_suspended_);
  EXPECT_EQ(0, environment->IsIdle()) << "the roots wait for their pages to go";
  // Gives an event that survived the flush its chance to be delivered; the recorder would then
  // hold its code.
  environment->DispatchInput();
  // What the pages' destruction posts may arrive; nothing held before does.
  EXPECT_EQ(recorder->codes.end(),
            std::find(recorder->codes.begin(), recorder->codes.end(), kEventCustom | 1));
  int updates = 0;
  while (environment->IsIdle() == 0 && updates < 8) {
    environment->Update();
    ++updates;
  }
  EXPECT_EQ(1, environment->IsIdle());
  EXPECT_GT(updates, 1) << "the pages go after their countdown";
  // Once idle, another flush changes nothing.
  environment->FlushPending();
  EXPECT_EQ(1, environment->IsIdle());
}

// A widget outside every page (a shared helper such as the rear-panel
// supplier of scroll views) that is destroyed: the update frees it after its
// countdown, with its children, and the environment is not idle before.
class FreedFlag : public WidgetBase {
 public:
  FreedFlag(WidgetBase* parent, bool* freed) : WidgetBase(parent), freed_(freed) {}
  // A freed widget cannot be asked anything, so the destructor reports through a flag owned by the
  // test, which has to outlive the widget.
  ~FreedFlag() override { *freed_ = true; }

 private:
  bool* freed_;
};

TEST_F(ModeChangeTest, ADestroyedWidgetWithoutAParentIsFreedByTheUpdate) {
  struct Case {
    const char* name;
    bool with_environment;
    int children;
  };
  // The last case never calls SetEnvironment, and the environment's Update frees that widget all
  // the same, because detached deletions are listed in WidgetGlobals and not per environment.
  const Case cases[] = {{"alone", true, 0}, {"with children", true, 2}, {"no environment", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is global, so the checks compare against this starting value and not against 0.
    const int32_t deleting = WidgetGlobals::DeletingCount();
    bool freed = false;
    auto* widget = NewForTest<FreedFlag>(nullptr, &freed);
    if (c.with_environment) (void)widget->SetEnvironment(environment.get());
    bool children_freed[2] = {false, false};
    for (int i = 0; i < c.children; ++i) (void)NewForTest<FreedFlag>(widget, &children_freed[i]);
    widget->Destroy();
    // Children count as well: with two of them one Destroy raises the count by 3.
    EXPECT_EQ(deleting + 1 + c.children, WidgetGlobals::DeletingCount());
    environment->FlushPending();
    EXPECT_EQ(0, environment->IsIdle()) << "a destroyed widget is still waiting";
    for (int i = 0; i < 8 && !freed; ++i) environment->Update();
    EXPECT_TRUE(freed);
    for (int i = 0; i < c.children; ++i) EXPECT_TRUE(children_freed[i]);
    EXPECT_EQ(deleting, WidgetGlobals::DeletingCount());
    EXPECT_TRUE(WidgetGlobals::DetachedDeletions().empty());
  }
}

TEST_F(ModeChangeTest, ADetachedWidgetDeletedByItsOwnerLeavesTheCountdownList) {
  const int32_t deleting = WidgetGlobals::DeletingCount();
  bool freed = false;
  auto* widget = NewForTest<FreedFlag>(nullptr, &freed);
  (void)widget->SetEnvironment(environment.get());
  widget->Destroy();
  ASSERT_EQ(1u, WidgetGlobals::DetachedDeletions().size());
  // Deleted ahead of its countdown. The destructor has to take the widget off the global list and
  // lower the count, or the Update at the end would work on freed memory.
  delete widget;
  EXPECT_TRUE(WidgetGlobals::DetachedDeletions().empty());
  EXPECT_EQ(deleting, WidgetGlobals::DeletingCount());
  environment->Update();
}

// ---- Pending textures.

class FakeLoader : public TextureLoader {
 public:
  int32_t GetState() override { return state; }
  void AddRef() override { ++refs; }
  // Counts and never deletes, since the tests keep their loaders on the stack. At 1 only the
  // test's own reference is left.
  void Release() override { --refs; }
  int32_t state = 0;
  int32_t refs = 1;
};

struct Applied {
  WidgetBase* widget;
  uint8_t index;
  uint8_t sub_index;
  bool operator==(const Applied&) const = default;
};

// What the application step answers and does, set by each test.
std::vector<Applied> g_applied;
int32_t g_apply_result = 0;
// Called from inside Apply, that is in the middle of the environment's walk, so a test can add and
// remove entries at that very point.
std::function<void()> g_during_apply;

int32_t Apply(WidgetBase* widget, TextureLoader* texture, uint8_t index, uint8_t sub_index) {
  g_applied.push_back({widget, index, sub_index});
  if (g_during_apply) g_during_apply();
  return g_apply_result;
}

class PendingTextureTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    g_applied.clear();
    g_apply_result = 0;
    g_during_apply = nullptr;
    SetApplyPendingTextureFunction(&Apply);
  }
  void TearDown() override {
    SetApplyPendingTextureFunction(nullptr);
    // The function captures locals of the finished test body by reference, so it is dropped before
    // the base teardown runs.
    g_during_apply = nullptr;
    PageTest::TearDown();
  }
};

TEST_F(PendingTextureTest, ReadyTexturesApplyAndTheirResultDecides) {
  struct Case {
    const char* name;
    int32_t state;
    int32_t result;
    bool applied;
    bool kept;
  };
  // A loader that is not ready never reaches Apply. For a ready one, success and
  // kWidgetTextureGone both drop the entry with its reference, while -1 keeps the entry and leaves
  // the loader at 2 references.
  constexpr Case kCases[] = {
      {"not ready is kept", 1, 0, false, true},
      {"applied is dropped", kTextureLoaderReady, kWidgetOk, true, false},
      {"a texture gone is dropped like a success", kTextureLoaderReady,
       static_cast<int32_t>(kWidgetTextureGone), true, false},
      {"any other answer keeps it for the next frame", kTextureLoaderReady, -1, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    g_applied.clear();
    g_apply_result = c.result;
    FakeLoader loader;
    loader.state = c.state;
    ASSERT_EQ(0, environment->AddPendingTexture(widget, &loader, 3, 1));
    EXPECT_EQ(2, loader.refs) << "the list holds its own reference";
    environment->UpdatePendingTextures();
    const std::vector<Applied> expected =
        c.applied ? std::vector<Applied>{{widget, 3, 1}} : std::vector<Applied>{};
    EXPECT_EQ(expected, g_applied);
    EXPECT_EQ(c.kept ? 2 : 1, loader.refs);
    EXPECT_EQ(c.kept ? 1u : 0u, environment->pending_textures_.size());
    // Takes out the entries a case has kept, so that the next one starts with an empty list and
    // nothing refers to this round's loader once it leaves scope.
    environment->RemovePendingTexturesOf(widget);
    EXPECT_EQ(1, loader.refs);
    EXPECT_EQ(0, environment->processing_textures_);
  }
}

TEST_F(PendingTextureTest, AddRefusesWhatCannotTakeATexture) {
  FakeLoader loader;
  EXPECT_EQ(-1, environment->AddPendingTexture(nullptr, &loader, 0, 0));
  // Set by hand to stand for a deletion under way. The refused add must take no reference, which
  // the count of 1 below confirms.
  widget->delete_countdown_ = 2;
  EXPECT_EQ(-1, environment->AddPendingTexture(widget, &loader, 0, 0)) << "its deletion has begun";
  widget->delete_countdown_ = 0;
  EXPECT_EQ(1, loader.refs);
  EXPECT_TRUE(environment->pending_textures_.empty());
}

TEST_F(PendingTextureTest, FindAndRemoveMatchWidgetIndexAndSubIndex) {
  // Loader a is listed under two widgets and so reaches 1 + 2 = 3 references: removing the entry
  // of one widget leaves 2, removing the other's leaves 1.
  FakeLoader a, b;
  WidgetBase* other = NewForTest<WidgetBase>(page);
  ASSERT_EQ(0, environment->AddPendingTexture(widget, &a, 1, 0));
  ASSERT_EQ(0, environment->AddPendingTexture(widget, &b, 1, 1));
  ASSERT_EQ(0, environment->AddPendingTexture(other, &a, 1, 0));
  EXPECT_EQ(nullptr, environment->FindPendingTexture(widget, 2, 0));
  EXPECT_EQ(&b, environment->FindPendingTexture(widget, 1, 1));
  EXPECT_EQ(3, b.refs) << "the answer carries a reference";
  b.Release();
  EXPECT_EQ(-1, environment->RemovePendingTexture(widget, 2, 0));
  EXPECT_EQ(0, environment->RemovePendingTexture(widget, 1, 0));
  EXPECT_EQ(2, a.refs);
  EXPECT_EQ(-1, environment->RemovePendingTexture(widget, 1, 0)) << "only one entry matched";
  environment->RemovePendingTexturesOf(widget);
  EXPECT_EQ(1, b.refs);
  ASSERT_EQ(1u, environment->pending_textures_.size());
  EXPECT_EQ(other, environment->pending_textures_.front().widget);
  environment->RemovePendingTexturesOf(other);
  EXPECT_EQ(1, a.refs);
}

TEST_F(PendingTextureTest, ChangesDuringProcessingWaitForItsEnd) {
  FakeLoader first, second, late;
  first.state = kTextureLoaderReady;
  second.state = kTextureLoaderReady;
  late.state = kTextureLoaderReady;
  WidgetBase* other = NewForTest<WidgetBase>(page);
  ASSERT_EQ(0, environment->AddPendingTexture(widget, &first, 0, 0));
  ASSERT_EQ(0, environment->AddPendingTexture(other, &second, 0, 0));
  g_apply_result = -1;  // every entry stays, unless removed
  bool once = true;
  // Runs during the first entry's application, while the second is still ahead in the walk; the
  // once flag keeps the second call from repeating the changes.
  g_during_apply = [&] {
    if (!once) return;
    once = false;
    // An addition waits in its own list and is found there meanwhile.
    ASSERT_EQ(0, environment->AddPendingTexture(widget, &late, 5, 0));
    EXPECT_EQ(1u, environment->textures_to_add_.size());
    TextureLoader* found = environment->FindPendingTexture(widget, 5, 0);
    EXPECT_EQ(&late, found);
    // The find handed out a reference; without giving it back the final count of late would be 2.
    if (found != nullptr) found->Release();
    // A removal from the walked list is queued, not made.
    EXPECT_EQ(0, environment->RemovePendingTexture(other, 0, 0));
    EXPECT_EQ(2u, environment->pending_textures_.size());
    EXPECT_EQ(1u, environment->textures_to_remove_.size());
  };
  environment->UpdatePendingTextures();
  EXPECT_EQ((std::vector<Applied>{{widget, 0, 0}, {other, 0, 0}}), g_applied)
      << "a queued removal does not stop the walk";
  EXPECT_EQ(1, second.refs) << "the queued removal was made after the walk";
  // Two entries, less the removed one, plus the late one make 2 again. The late loader was ready
  // but was not applied, since it joined only after the walk.
  ASSERT_EQ(2u, environment->pending_textures_.size());
  EXPECT_EQ(&first, environment->pending_textures_.front().texture);
  EXPECT_EQ(&late, environment->pending_textures_.back().texture) << "additions go to the end";
  EXPECT_TRUE(environment->textures_to_add_.empty());
  EXPECT_TRUE(environment->textures_to_remove_.empty());

  // An addition that is removed again before the walk ends never joins.
  FakeLoader brief;
  once = true;
  g_during_apply = [&] {
    if (!once) return;
    once = false;
    ASSERT_EQ(0, environment->AddPendingTexture(other, &brief, 9, 9));
    // The answer speaks for the walked list alone, hence -1. The waiting addition is dropped all
    // the same, and its reference is given back at once and not at the end of the walk.
    EXPECT_EQ(-1, environment->RemovePendingTexture(other, 9, 9))
        << "nothing of it is in the walked list";
    EXPECT_EQ(1, brief.refs);
  };
  environment->UpdatePendingTextures();
  EXPECT_EQ(2u, environment->pending_textures_.size());
  environment->RemovePendingTexturesOf(widget);
  EXPECT_EQ(1, first.refs);
  EXPECT_EQ(1, late.refs);
}

}  // namespace
}  // namespace qel::widget
