/*
 * Tests the small helpers around a scroll view without a real one. A stub with the same slots logs
 * layout calls and receives the stretch, and named listeners log their destruction, so order and
 * ownership can be read from lists of strings. That second log is reached through the global
 * g_gone, which points at a vector local to a test and has to be cleared before the vector goes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_listener.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/page/page_render_call.h"
#include "framework/widget/classes/scroll_view_base/deferred_layout_call.h"
#include "framework/widget/classes/scroll_view_base/scroll_input_table.h"
#include "framework/widget/classes/scroll_view_base/scroll_maps.h"
#include "framework/widget/classes/scroll_view_base/scroll_notifier.h"

namespace qel::widget {
namespace {

// A scroll view as far as its helpers see it: records the layout calls.
class RecordingView : public ScrollViewSlots {
 public:
  int32_t UpdateLayout(bool full) override {
    calls.push_back(full ? "content full" : "content");
    return 0;
  }
  int32_t UpdateLayoutAndBars(bool full) override {
    calls.push_back(full ? "bars full" : "bars");
    return 0;
  }
  void GetContentStretch(Vector4* o, Vector4* s) override {
    *o = offset;
    *s = scale;
  }
  // The notifier writes into this stub's own target, where the test reads it back; null plays a
  // view with no container.
  ContentStretch* GetContentStretchTarget() override { return with_container ? &target : nullptr; }

  std::vector<std::string> calls;
  Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
  Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};
  ContentStretch target;
  bool with_container = true;
};

TEST(ContentStretchNotifierTest, HandsOffsetAndScaleToTheContainer) {
  struct Case {
    const char* name;
    Vector4 offset;
    Vector4 scale;
    bool identity;
  };
  const Case kCases[] = {
      {"identity", Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1), true},
      {"offset", Vector4(0, -12.5f, 0, 0), Vector4(1, 1, 1, 1), false},
      {"stretched", Vector4(0, 0, 0, 0), Vector4(1, 1.2f, 1, 1), false},
      {"w counts too", Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 0), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingView view;
    // Starts with the opposite answer, so the check fails if Notify leaves the flag untouched.
    view.target.identity = !c.identity;
    view.offset = c.offset;
    view.scale = c.scale;
    ContentStretchNotifier notifier(&view);
    notifier.Notify();
    EXPECT_EQ(c.identity, view.target.identity);
    EXPECT_EQ(c.offset.y, view.target.offset.y);
    EXPECT_EQ(c.scale.y, view.target.scale.y);
  }
  RecordingView no_container;
  no_container.with_container = false;
  ContentStretchNotifier(&no_container).Notify();  // nothing to hand to
  ScrollNotifier plain;
  plain.Notify();
}

TEST(DeferredLayoutCallTest, FirstFrameRelayoutsFullyThenOnlyOnRequest) {
  RecordingView view;
  DeferredLayoutCall bars(&view, DeferredLayout::kContentAndBars);
  DeferredLayoutCall content(&view, DeferredLayout::kContent);
  EXPECT_EQ(1, bars.state[0]);
  EXPECT_EQ(1, bars.state[1]);
  // state[0] starts at 1, so the first call is a full one and clears it. The two calls keep
  // separate state: content still gets its own full layout after bars had one.
  EXPECT_EQ(0, bars.Invoke(0));
  EXPECT_EQ(0, content.Invoke(0));
  EXPECT_EQ(0, bars.Invoke(0));
  EXPECT_EQ(0, bars.state[0]);
  bars.state[0] |= 1;  // a full relayout requested
  EXPECT_EQ(0, bars.Invoke(0));
  EXPECT_EQ((std::vector<std::string>{"bars full", "content full", "bars", "bars full"}),
            view.calls);
  DeferredLayoutCall unbound(nullptr, DeferredLayout::kContent);
  EXPECT_EQ(-1, unbound.Invoke(0));  // no user word
}

// Records the order in which listeners and channel owners go.
std::vector<std::string>* g_gone = nullptr;
class NamedListener : public Listener {
 public:
  explicit NamedListener(std::string name) : name_(std::move(name)) {}
  // Runs when the last reference goes. With g_gone null nothing is logged, so tests that do not
  // watch the order can use these listeners too.
  ~NamedListener() override {
    if (g_gone != nullptr) g_gone->push_back(name_);
  }

 private:
  std::string name_;
};

SharedRef<Listener> Named(const char* name) {
  return SharedRef<Listener>(SharedForTest<NamedListener>(name));
}

TEST(ScrollInputTableTest, TeardownSweepsListenersBeforeReleasingOwners) {
  std::vector<std::string> gone;
  g_gone = &gone;
  {
    ScrollInputTable table(kInputDeviceFrontTouch, nullptr, 0);
    ASSERT_EQ(0, table.Add(0, 10, Named("listener 0")));
    ASSERT_EQ(0, table.Add(3, 10, Named("listener 3")));
    ASSERT_EQ(0, table.Add(3, 20, Named("listener 3b")));
    table.owners_[0] = Named("owner 0");
    table.owners_[7] = Named("owner 7");
    EXPECT_EQ(2, table.Count(3));
    EXPECT_EQ(0, table.Count(8));
  }
  g_gone = nullptr;
  ASSERT_EQ(5u, gone.size());
  EXPECT_EQ("listener 0", gone[0]);
  // After the three listeners come the owners, from the highest slot down. The order of listeners
  // 3 and 3b is not checked.
  EXPECT_EQ("owner 7", gone[3]);
  EXPECT_EQ("owner 0", gone[4]);
}

TEST(ScrollInputTableTest, ResetClearsTheTargetsAndKeepsTheListeners) {
  ScrollInputTable table(kInputDeviceFrontTouch, nullptr, 0);
  WidgetBase widget(nullptr);
  table.default_targets_[2] = &widget;
  ASSERT_EQ(0, table.Add(2, 10, Named("kept")));
  table.Reset();
  EXPECT_EQ(nullptr, table.default_targets_[2]);
  EXPECT_EQ(1, table.Count(2));
  EXPECT_EQ(0u, table.EnableChannel(9));
}

// Receives the address of the word stored in the call, then the arguments. With 4 stored,
// Invoke(1, 2) gives 4 * 10 + 1 + 2 = 43.
intptr_t AddBound(uintptr_t* bound, uintptr_t a0, uintptr_t a1, uintptr_t) {
  return static_cast<intptr_t>(*bound * 10 + a0 + a1);
}

TEST(PageRenderCallTest, InvokePassesTheStoredWordAndItsArguments) {
  BoundCall* call = NewForTest<PageRenderCall>(&AddBound, 4);
  EXPECT_EQ(43, call->Invoke(1, 2));
  delete call;  // the deleting form frees it to the framework heap
}

TEST(ScrollMapsTest, SharedRefMapClearDropsUsesAndDisposes) {
  SharedRefMap<Listener> map;
  SharedRef<Listener> kept = Named("kept");
  std::vector<std::string> gone;
  g_gone = &gone;
  ASSERT_NE(nullptr, map.Insert(1, kept));
  ASSERT_NE(nullptr, map.Insert(2, Named("only in the map")));
  // One use is the local reference, the other the map's. The second listener was inserted from a
  // temporary, so the map holds its last use and Clear destroys it.
  EXPECT_EQ(2u, kept.UseCount());
  map.Clear();
  EXPECT_EQ(1u, kept.UseCount());
  EXPECT_EQ((std::vector<std::string>{"only in the map"}), gone);
  EXPECT_EQ(map.End(), map.Root());
  // Has to come before the end of the test: gone is destroyed before kept, whose listener would
  // otherwise log into a dead vector.
  g_gone = nullptr;

  WordMap words;
  bool inserted = false;
  auto* node = words.Insert(0x1234, 5, &inserted);
  EXPECT_TRUE(inserted);
  // A second insert under the same key returns the existing node and keeps its value of 5; the 6
  // is dropped.
  EXPECT_EQ(node, words.Insert(0x1234, 6, &inserted));
  EXPECT_FALSE(inserted);
  EXPECT_EQ(5u, node->value);
  EXPECT_EQ(1u, words.Size());
}

}  // namespace
}  // namespace qel::widget
