/*
 * Exercises how an environment orders its screens, carries queued events to them or to the focused
 * widget, and keeps its touch watchers, hits and captures. The dispatch tests share one pattern:
 * build a small widget tree, post to the event queue, call DispatchInput(), then compare what the
 * recording widgets or callbacks logged. Posting only queues an event, so nothing is delivered
 * until that call. Touch routing also needs RebuildDrawOrder() after pages are attached, and focus
 * is set and dispatched once before the event under test is posted. The later tests call the
 * watcher, hit and capture methods directly and check their return values and the environment's
 * fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::FakeCamera;
using testing::FakePage;
using testing::WidgetTest;

// A page attached at a layer, recording the touches it is offered.
class LayerPage : public FakePage {
 public:
  LayerPage(Environment* environment, int32_t layer, int32_t answer, std::vector<int>* log)
      : FakePage(environment), layer_(layer), answer_(answer), log_(log) {}
  int32_t GetLayer() override { return layer_; }
  // The answer steers the environment's walk over the screens: 0 passes the touch on to the next
  // screen, 1 ends the walk here. The event carries coordinates as unsigned words, so they are
  // cast back to signed before being kept. Each touch overwrites the previous x and y.
  int32_t DispatchTouchEvent(WidgetEvent* event) override {
    log_->push_back(layer_);
    x = static_cast<int32_t>(event->param[0]);
    y = static_cast<int32_t>(event->param[1]);
    return answer_;
  }
  int32_t x = 0, y = 0;

 private:
  int32_t layer_;
  int32_t answer_;
  std::vector<int>* log_;
};

// Records every event its handler sees.
class Recorder : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  // Code and phase are noted before the base class handles the event, so they show it as it
  // arrived. The base class's answer is returned unchanged, which keeps recording from altering
  // the routing.
  int32_t HandleEvent(WidgetEvent* event) override {
    codes.push_back(event->Code());
    phases.push_back(event->Phase());
    return WidgetBase::HandleEvent(event);
  }
  std::vector<uint32_t> codes;
  std::vector<uint32_t> phases;
};

class RoutingTest : public WidgetTest {
 protected:
  // Pending work is flushed first, then updates run until the environment is idle. The limit of 8
  // ends the loop even if it never becomes idle, so a failing test cannot hang here.
  void TearDown() override {
    environment.FlushPending();
    for (int i = 0; i < 8 && !environment.IsIdle(); ++i) environment.Update();
    WidgetTest::TearDown();
  }
  // The same layer goes to the page, which reports it from GetLayer(), and to the environment. The
  // check is an EXPECT because a fatal ASSERT needs a function returning void, so the page is
  // returned even when attaching fails.
  LayerPage* Attach(int32_t layer, int32_t answer) {
    auto* page = NewForTest<LayerPage>(&environment, layer, answer, &log);
    EXPECT_EQ(0, environment.AddRootWidget(page, layer, nullptr));
    return page;
  }
  Environment environment{nullptr, 0, 1};
  // Shared by all pages made with Attach(), so the order of its entries is the order in which the
  // screens were offered the touch.
  std::vector<int> log;
};

// Packs the source into one word: pointer in the low 16 bits, a fixed 0xB0000 above it, panel from
// bit 20. Panel 1 with pointer 3 gives 0x1B0003. A pointer of 0x10000 or more would run into the
// fixed bits.
WidgetEvent Touch(uint32_t code, int32_t x, int32_t y, uint32_t panel = 0, uint32_t pointer = 0) {
  return WidgetEvent(code, kEventRouteScreens, kEventPhaseDirect, pointer | 0xB0000 | (panel << 20),
                     static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0, 0);
}

// The pages are attached as 5, 1, 3 so that the expected order cannot come from the order of
// attaching. After the rebuild layer 5 is at index 0 and layer 1 at the end, where the dispatch
// starts. Layer 1 answers 1, so 3 and 5 are not offered the touch.
TEST_F(RoutingTest, TouchesGoFrontmostFirstAndStopAtAHit) {
  Attach(5, 0);
  Attach(1, 1);
  Attach(3, 0);
  environment.RebuildDrawOrder();
  ASSERT_EQ(3u, environment.screens_.size());
  EXPECT_EQ(5, environment.screens_[0]->GetLayer()) << "highest layer drawn first";
  ASSERT_EQ(0, environment.event_queue().Post(Touch(0x43, 10, 20)));
  environment.DispatchInput();
  EXPECT_EQ(std::vector<int>{1}, log) << "the frontmost screen answers 1";
}

TEST_F(RoutingTest, AllAnsweringZeroReachesTheBackmostScreen) {
  Attach(5, 0);
  Attach(1, 0);
  Attach(3, 0);
  environment.RebuildDrawOrder();
  ASSERT_EQ(0, environment.event_queue().Post(Touch(0x43, 10, 20)));
  environment.DispatchInput();
  EXPECT_EQ((std::vector<int>{1, 3, 5}), log) << "last of the screens to the first";
}

// A quarter turn takes the posted point (100, 0) to (0, 100) before the page sees it.
TEST_F(RoutingTest, ACameraTurnRotatesTheTouchForItsScreen) {
  LayerPage* page = Attach(0, 0);
  auto* camera = NewForTest<FakeCamera>(page);
  page->camera = camera;
  camera->SetAngle(static_cast<float>(M_PI / 2), nullptr);
  ASSERT_EQ(0, environment.event_queue().Post(Touch(0x43, 100, 0)));
  environment.RebuildDrawOrder();
  environment.DispatchInput();
  EXPECT_EQ(0, page->x);
  EXPECT_EQ(100, page->y);
  // The screen list has not changed, so the second dispatch needs no rebuild. 0.0005 is under the
  // threshold and (100, 0) arrives as posted.
  camera->SetAngle(0.0005f, nullptr);
  ASSERT_EQ(0, environment.event_queue().Post(Touch(0x43, 100, 0)));
  environment.DispatchInput();
  EXPECT_EQ(100, page->x) << "angles below 0.001 leave the touch alone";
}

TEST_F(RoutingTest, RouteOneGoesToTheFocusAndBubbles) {
  auto* page = NewForTest<FakePage>(&environment);
  ASSERT_EQ(0, environment.AddRootWidget(page, 0, nullptr));
  auto* parent = NewForTest<Recorder>(page);
  auto* child = NewForTest<Recorder>(parent);
  child->accepted_mask_ |= kEventPad;
  parent->accepted_mask_ |= kEventPad;
  ASSERT_EQ(0, environment.SetFocusWidget(child, 0));
  // Handles whatever the setup and the focus change left waiting, before the lists are cleared and
  // the posted event is measured.
  environment.DispatchInput();
  // The slot sits in the top four bits, so slot 5 is posted as 0x50000000. Focus was set with
  // index 0 only, yet events from all three slots must reach the same child.
  for (uint32_t slot : {0u, 2u, 5u}) {
    child->codes.clear();
    parent->codes.clear();
    parent->phases.clear();
    ASSERT_EQ(0, environment.event_queue().Post(
                     WidgetEvent(0x18, kEventRouteTarget, kEventPhaseDirect, slot << 28, 0, 0, 0, 0)));
    environment.DispatchInput();
    EXPECT_EQ(std::vector<uint32_t>{0x18}, child->codes) << slot;
    EXPECT_EQ(std::vector<uint32_t>{0x18}, parent->codes) << "bubbled";
    EXPECT_EQ(std::vector<uint32_t>{2}, parent->phases) << "phase 2 at the parent";
    parent->phases.clear();
  }
}

// A widget class that changes nothing: its tree takes the widgets' virtual
// slots, where a tree of plain widgets takes the direct calls.
class Derived : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
};

struct Fired {
  std::vector<std::pair<WidgetBase*, int32_t>> log;
};

// The word is the address of a Fired, so that object must outlive every callback registered with
// it.
void Note(int32_t id, EventHandler* handler, WidgetEvent*, uintptr_t word) {
  reinterpret_cast<Fired*>(word)->log.emplace_back(handler->AsWidget(), id);
}

TEST_F(RoutingTest, PadEventsBubbleThroughPlainWidgetsAsThroughAnyClass) {
  // The values index the at array built in each round, so both must keep the same order.
  enum Where { kNone, kTop, kMid, kLeaf, kLeft };
  // The callbacks are those registered before the event, and fired lists those expected to run, in
  // order. The last field is how many listeners the event adds to pad channel 0, not the total.
  struct Case {
    const char* what;
    uint32_t code;
    uint32_t button;
    std::vector<std::pair<Where, int32_t>> callbacks;
    int32_t page_mode;
    bool leaf_moves_focus;
    uint32_t mid_gestures;
    std::vector<std::pair<Where, int32_t>> fired;
    Where focus_after;
    size_t pad_listeners;
  };
  // A press (0x11) looks for callback 0x10001 and a release (0x12) for 0x10002, and every listed
  // ancestor runs. Direction button 3 looks for 0x40005 instead and stops at the nearest one: with
  // both mid and top registered, only mid fires.
  const Case kCases[] = {
      {"a press climbs to the top's callback", 0x11, 27, {{kTop, 0x10001}}, 0, true, 0,
       {{kTop, 0x10001}}, kLeaf, 0},
      {"a release too", 0x12, 27, {{kTop, 0x10002}}, 0, true, 0, {{kTop, 0x10002}}, kLeaf, 0},
      {"both listed ancestors, the nearer first", 0x11, 27, {{kMid, 0x10001}, {kTop, 0x10001}},
       0, true, 0, {{kMid, 0x10001}, {kTop, 0x10001}}, kLeaf, 0},
      {"a direction moves the focus at the first widget", 0x11, 3, {{kTop, 0x40005}}, 0, true,
       0, {}, kLeft, 0},
      {"a direction callback up the tree", 0x11, 3, {{kMid, 0x40005}, {kTop, 0x40005}}, 0,
       false, 0, {{kMid, 0x40005}}, kLeaf, 0},
      {"a page mode refuses every callback", 0x11, 27, {{kTop, 0x10001}}, 1, true, 0, {}, kLeaf,
       0},
      {"pad gestures start on the way", 0x11, 5, {{kTop, 0x10001}}, 0, true, 0x03,
       {{kTop, 0x10001}}, kLeaf, 1},
  };
  for (const Case& c : kCases) {
    for (bool plain : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.what << (plain ? ", plain widgets" : ", a class"));
      auto* page = NewForTest<FakePage>(&environment);
      ASSERT_EQ(0, environment.AddRootWidget(page, 0, nullptr));
      page->page_mode = c.page_mode;
      auto make = [plain](WidgetBase* parent) -> WidgetBase* {
        WidgetBase* w = plain ? NewForTest<WidgetBase>(parent) : NewForTest<Derived>(parent);
        w->accepted_mask_ |= kEventPad;
        return w;
      };
      WidgetBase* top = make(page);
      WidgetBase* mid = make(top);
      WidgetBase* left = make(mid);
      WidgetBase* leaf = make(mid);
      // Confirms that the two rounds really differ in kind; otherwise both could take the same
      // path and the comparison would show nothing.
      ASSERT_EQ(plain, leaf->IsPlainWidget());
      (void)left->SetPosition(Vector4(-100, 0, 0, 1));
      // Of the four widgets only left and leaf are made focusable, so a direction press from leaf
      // has left, 100 units to its side, as its target.
      left->SetFocusable(1);
      leaf->SetFocusable(1);
      // With the flag set, leaf uses up the direction press by moving the focus and no callback
      // runs. Clearing it lets the press climb to the ancestors' callbacks.
      if (!c.leaf_moves_focus) leaf->state_flags0_ &= ~kFlag0PadFocusMoves;
      mid->gesture_flags_ = c.mid_gestures;
      WidgetBase* const at[] = {nullptr, top, mid, leaf, left};
      Fired fired;
      for (const auto& [where, id] : c.callbacks) {
        ASSERT_EQ(0, at[where]->AddCallback(
                         id, NewForTest<EventFunctionCallback>(&Note, reinterpret_cast<uintptr_t>(&fired)), 0));
      }
      ASSERT_EQ(0, environment.SetFocusWidget(leaf, 0));
      environment.DispatchInput();
      ListenerTable& pad = *environment.pad_source_;
      // Counted after the focus change has been dispatched and just before the press, so the later
      // difference is due to the press alone.
      const size_t listeners = pad.channel(0).size();
      ASSERT_EQ(0, environment.event_queue().Post(
                       WidgetEvent(c.code, kEventRouteTarget, kEventPhaseDirect, c.button, 0, 0, 0, 0)));
      environment.DispatchInput();
      std::vector<std::pair<WidgetBase*, int32_t>> expected;
      for (const auto& [where, id] : c.fired) expected.emplace_back(at[where], id);
      EXPECT_EQ(expected, fired.log);
      EXPECT_EQ(at[c.focus_after], environment.GetFocusWidget(0));
      EXPECT_EQ(listeners + c.pad_listeners, pad.channel(0).size());
      (void)pad.RemoveAllOf(0, 0);
      pad.SweepChannel(0);
      (void)environment.ReleaseFocus(environment.GetFocusWidget(0));
      // All rounds share one environment, so the listeners and the focus are let go before the
      // page is destroyed, and the updates then finish the removal. The callbacks point at this
      // round's fired, which ends with the loop body.
      page->Destroy();
      environment.FlushPending();
      for (int i = 0; i < 8 && !environment.IsIdle(); ++i) environment.Update();
    }
  }
}

TEST_F(RoutingTest, DeferredCallbacksRunAtTheNextDispatch) {
  auto* page = NewForTest<FakePage>(&environment);
  ASSERT_EQ(0, environment.AddRootWidget(page, 0, nullptr));
  auto* w = NewForTest<WidgetBase>(page);
  int calls = 0;
  EventFunction callback = [](int32_t, EventHandler*, WidgetEvent*, uintptr_t word) {
    ++*reinterpret_cast<int*>(word);
  };
  ASSERT_EQ(
      0, w->AddCallback(
             0x123,
             NewForTest<EventFunctionCallback>(callback, reinterpret_cast<uintptr_t>(&calls)), 0));
  // The same low bits as the first id, plus bit 29 (0x20000000). They count as separate ids: each
  // firing below adds one call, not two.
  ASSERT_EQ(
      0, w->AddCallback(
             0x20000123,
             NewForTest<EventFunctionCallback>(callback, reinterpret_cast<uintptr_t>(&calls)), 0));
  WidgetEvent e;
  EXPECT_EQ(0, w->FireCallback(0x123, &e));
  EXPECT_EQ(0, calls) << "deferred";
  environment.DispatchInput();
  EXPECT_EQ(1, calls);
  EXPECT_EQ(0, w->FireCallback(0x20000123, &e));
  EXPECT_EQ(2, calls) << "bit 29: at once";
}

// A widget freed while events for it still wait (here freed outright with
// its parent, no Destroy) takes them with it: the dispatch must not call
// into its memory, and the other widgets' events keep their order.
TEST_F(RoutingTest, EventsAimedAtAFreedWidgetGoWithIt) {
  auto* page = NewForTest<FakePage>(&environment);
  ASSERT_EQ(0, environment.AddRootWidget(page, 0, nullptr));
  // Only gone hangs below holder, so deleting holder frees it while kept, directly under the page,
  // survives.
  auto* holder = NewForTest<WidgetBase>(page);
  auto* gone = NewForTest<Recorder>(holder);
  auto* kept = NewForTest<Recorder>(page);
  int calls = 0;
  EventFunction callback = [](int32_t, EventHandler*, WidgetEvent*, uintptr_t word) {
    ++*reinterpret_cast<int*>(word);
  };
  ASSERT_EQ(
      0, gone->AddCallback(
             0x123,
             NewForTest<EventFunctionCallback>(callback, reinterpret_cast<uintptr_t>(&calls)), 0));
  WidgetEvent fired;
  ASSERT_EQ(0, gone->FireCallback(0x123, &fired));  // deferred to the next dispatch
  // The targets alternate so that lost order would show: 0x18 and 0x1A must vanish with gone,
  // leaving 0x19 before 0x1B.
  for (auto [target, code] : {std::pair<WidgetBase*, uint32_t>{gone, 0x18u}, {kept, 0x19u},
                              {gone, 0x1Au}, {kept, 0x1Bu}}) {
    WidgetEvent event(code, kEventRouteTarget, kEventPhaseDirect, 0, 0, 0, 0, 0);
    // No widget is given the focus in this test; the explicit target picks the receiver.
    event.target = target;
    ASSERT_EQ(0, environment.event_queue().Post(event));
  }
  delete holder;
  environment.DispatchInput();
  std::vector<uint32_t> posted;  // the state events the tree sends aside
  for (uint32_t code : kept->codes) {
    if (code >= 0x18 && code <= 0x1B) posted.push_back(code);
  }
  EXPECT_EQ((std::vector<uint32_t>{0x19, 0x1B}), posted);
  EXPECT_EQ(0, calls);
  EXPECT_EQ(0, environment.event_queue().Count());
}

TEST_F(RoutingTest, RootWidgetsPerLayer) {
  auto* a = NewForTest<FakePage>(&environment);
  auto* b = NewForTest<FakePage>(&environment);
  // Layer 65536 and a null widget are both refused. The refusal leaves the page unattached, so the
  // same page can be added properly below.
  EXPECT_EQ(-1, environment.AddRootWidget(a, 65536, nullptr));
  EXPECT_EQ(-1, environment.AddRootWidget(nullptr, 0, nullptr));
  ASSERT_EQ(0, environment.AddRootWidget(a, 0, nullptr));
  ASSERT_EQ(0, environment.AddRootWidget(b, 0, nullptr));
  ASSERT_EQ(1u, environment.layer_map_.size());
  // Both pages share the single root made for layer 0, hence one map entry with two children.
  WidgetBase* root = environment.layer_map_[0];
  EXPECT_EQ(2u, root->child_count_);
  EXPECT_EQ(HashIdFromString("root_widget"), root->id_.id);
  ASSERT_EQ(0, environment.RemoveRootWidget(a));
  ASSERT_EQ(0, environment.RemoveRootWidget(b));
  // Once removed from its root, a page belongs to the caller again, so the test frees both itself.
  delete a;
  delete b;
  environment.Update();
  EXPECT_TRUE(environment.layer_map_.empty()) << "an empty root goes in the next update";
}

TEST_F(RoutingTest, WatcherKeysAndTranslation) {
  auto* back = NewForTest<FakePage>(&environment);
  auto* front = NewForTest<FakePage>(&environment);
  ASSERT_EQ(0, environment.AddRootWidget(back, 0, nullptr));
  ASSERT_EQ(0, environment.AddRootWidget(front, 0, nullptr));
  auto* watcher = NewForTest<Recorder>(back);
  watcher->accepted_mask_ |= kEventTouch | kEventPanelTouch | kEventState;
  WatchEntry entry;
  // The key is the number of later pages times 256 plus a low part that starts at 255: here 256 +
  // 255 = 511. Given an existing entry with key 259, the next one gets 258, one below it.
  EXPECT_EQ(1 * 256 + 255, environment.ComputeWatchKey(&entry, watcher, nullptr, 0))
      << "one page follows the watcher's screen";
  const WatchEntry existing{nullptr, 0, 0, 1, 0, 1 * 256 + 3};
  EXPECT_EQ(1 * 256 + 2, environment.ComputeWatchKey(&entry, watcher, &existing, 1));
  ASSERT_EQ(0, environment.AddTouchWatcher(watcher, 1));
  environment.UpdateTouchWatchers();
  EXPECT_EQ(watcher, environment.pass_through_watcher_);
  WidgetEvent down = Touch(0x41, 0, 0);
  environment.TranslateTouch(&down);
  EXPECT_EQ(kStateEventTouchPressed, down.Code());
  WidgetEvent posted;
  // Translation rewrites the touch in place and also queues an event for the watcher. It is popped
  // directly, without a dispatch, to inspect its target and route.
  ASSERT_EQ(0, environment.event_queue().Pop(&posted));
  EXPECT_EQ(watcher, posted.target);
  EXPECT_EQ(4u, posted.Route());
  // A captured pointer is never translated.
  environment.capture(0, 0).owner = watcher;
  WidgetEvent up = Touch(0x42, 0, 0);
  environment.TranslateTouch(&up);
  EXPECT_EQ(0x42u, up.Code());
  // The owner was written by hand, so the entry is reset by hand before the watcher is removed.
  environment.capture(0, 0) = CaptureEntry();
  EXPECT_EQ(0, environment.RemoveTouchWatcher(watcher));
  EXPECT_EQ(-1, environment.RemoveTouchWatcher(watcher));
}

TEST_F(RoutingTest, HitLogAndRegions) {
  auto* page = NewForTest<FakePage>(&environment);
  ASSERT_EQ(0, environment.AddRootWidget(page, 0, nullptr));
  auto* w = NewForTest<WidgetBase>(page);
  HitRecord front_record;
  front_record.widget = w;
  front_record.hit = 7;
  // Both records name the same widget, so only the hit value tells which one a search returned.
  HitRecord back_record = front_record;
  back_record.hit = 9;
  ASSERT_EQ(0, environment.RecordTouchHit(0, 1, &front_record, 0));
  ASSERT_EQ(0, environment.RecordTouchHit(0, 2, &back_record, 1));
  HitRecord found;
  ASSERT_EQ(0, environment.FindTouchCapture(&found, w));
  EXPECT_EQ(9, found.hit) << "searched from the back";
  EXPECT_EQ(-1, environment.FindTouchCapture(&found, page));
  EXPECT_EQ(environment.layer_map_[0], environment.ancestor_list_.front()) << "the topmost first";
  EXPECT_EQ(page, environment.ancestor_list_.back());
  // The same widget may be added repeatedly and each add takes a slot. Six fill the table, the
  // seventh is refused, and a single removal clears all six.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(0, environment.AddTouchRegion(w));
  EXPECT_EQ(-1, environment.AddTouchRegion(w));
  environment.RemoveTouchRegion(w);
  EXPECT_EQ(0u, environment.touch_region_mask_);
  // Panel 2 is out of range and yields null, while panel 1 is accepted.
  EXPECT_EQ(nullptr, environment.AcquireCapture(2, 0, w));
  CaptureEntry* entry = environment.AcquireCapture(1, 3, w);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(1, entry->panel);
  EXPECT_EQ(3, entry->pointer);
  ManipulationRecord* m = environment.AcquireManipulation(entry);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(nullptr, environment.AcquireManipulation(entry)) << "already owned";
  EXPECT_EQ(10.0f, m->last.x);
  // What the widget's own capture does besides: it holds the entry.
  w->capture_map_[1 * 256 + 3] = entry;
  // The first release frees the entry, so repeating it finds nothing to release and returns -1.
  EXPECT_EQ(0, environment.ReleaseCapture(1, 3, 0));
  EXPECT_EQ(-1, environment.ReleaseCapture(1, 3, 0));
}

}  // namespace
}  // namespace qel::widget
