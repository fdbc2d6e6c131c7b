/*
 * Exercises what a widget does during a frame: handing its world matrix to draw objects, running
 * layouters, calling its hooks in a fixed order and firing timed callbacks. Draw objects are
 * observed in two ways. UpdateTest installs a hook table that writes each request as text into a
 * shared log, while DrawObjForwardingTest leaves the table empty and reads the state of real draw
 * objects. The recording table is global, so it has to be taken out again after each test that
 * installs it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;

// Records what the widget core asks of the draw objects.
struct DrawObjLog {
  // Static because the hook table holds plain function pointers, which cannot carry a log of their
  // own. UpdateTest empties it before each test.
  static std::vector<std::string> calls;
  static void Release(DrawObj* object) { calls.push_back("release " + Name(object)); }
  static void Step(DrawObj* object, const Matrix4& world) {
    // m[12] is the x translation of the matrix. The cast to int keeps the text simple, so a
    // position of 7 logs as x=7; tests should use whole numbers.
    calls.push_back("step " + Name(object) + " x=" + std::to_string(static_cast<int>(world.m[12])));
  }
  static void Begin() { calls.push_back("begin"); }
  static void End() { calls.push_back("end"); }
  static void Count(int32_t n) { calls.push_back("count " + std::to_string(n)); }
  // Defined further down, since it needs the complete NamedDrawObj type.
  static std::string Name(DrawObj* object);
};
std::vector<std::string> DrawObjLog::calls;

// A stand-in draw object: one per name, alive for the whole test program
// (what the widget core asks of it beyond the hooks does nothing).
class NamedDrawObj : public DrawObj {
 public:
  explicit NamedDrawObj(std::string name_value) : DrawObj(0), name(std::move(name_value)) {}
  std::string name;
};

// Returns the same object for the same name, so tests can compare pointers by asking again. The
// map and its objects are never freed, and the empty deleter lets references come and go without
// destroying them.
SharedRef<DrawObj> FakeDrawObj(const char* name) {
  static std::map<std::string, NamedDrawObj*>* objects = new std::map<std::string, NamedDrawObj*>();
  // A reference into the map: a new name starts as null, and the assignment below fills the entry
  // in place.
  NamedDrawObj*& object = (*objects)[name];
  if (object == nullptr) object = NewForTest<NamedDrawObj>(name);
  return SharedRef<DrawObj>::Adopt(object, [](void*) {});
}

// The cast is unchecked, so each object that reaches the recording hooks must have been made by
// FakeDrawObj.
std::string DrawObjLog::Name(DrawObj* object) { return static_cast<NamedDrawObj*>(object)->name; }

class UpdateTest : public testing::PageTest {
 protected:
  // The log is cleared after the page is built, so calls made during that construction do not show
  // up in a test.
  void SetUp() override {
    PageTest::SetUp();
    DrawObjLog::calls.clear();
    DrawObjHooks::Install(DrawObjHookTable{&DrawObjLog::Release, &DrawObjLog::Step,
                                           &DrawObjLog::Begin, &DrawObjLog::End,
                                           &DrawObjLog::Count});
  }
  void TearDown() override {
    // The stand-ins go with the page while the recording table is in place.
    PageTest::TearDown();
    // An empty table gives the draw objects their own operations back, which the forwarding tests
    // below depend on.
    DrawObjHooks::Install(DrawObjHookTable{});
  }
  // Packs the slot number above the three low flag bits: slot 1 gives 0x3 | 0x8 = 0x0B, slot 2
  // gives 0x13.
  void AddDrawObj(WidgetBase* w, const char* name, uint8_t slot) {
    ASSERT_TRUE(w->draw_objects_.PushBack(DrawObjEntry{FakeDrawObj(name), 0x3u | (slot << 3)}));
  }
};

TEST_F(UpdateTest, TheHandOverStepsEveryDrawObjectWithTheWorldMatrix) {
  AddDrawObj(widget, "a", 1);
  AddDrawObj(widget, "b", 2);
  // Only the position is set here; the matrix is computed and passed on during the next frame,
  // which also clears the dirty state.
  ASSERT_EQ(0, widget->SetPosition(Vector4(7, 0, 0, 1)));
  frames->Run(1);
  EXPECT_EQ((std::vector<std::string>{"step a x=7", "step b x=7"}), DrawObjLog::calls);
  EXPECT_EQ(0, widget->transform_dirty_);
  DrawObjLog::calls.clear();
  // The releases are logged by Destroy itself, without waiting for the countdown to end.
  widget->Destroy();
  EXPECT_EQ((std::vector<std::string>{"release a", "release b"}), DrawObjLog::calls);
}

// Slots are matched by the number in an entry's flags, not by its index in the list. SetDrawObj
// replaces an existing slot and never creates one.
TEST_F(UpdateTest, DrawObjectSlots) {
  AddDrawObj(widget, "a", 1);
  EXPECT_EQ(FakeDrawObj("x").Get(), FakeDrawObj("x").Get());
  DrawObj* const a = FakeDrawObj("a").Get();
  EXPECT_EQ(a, widget->GetDrawObj(1));
  EXPECT_EQ(nullptr, widget->GetDrawObj(2));
  const SharedRef<DrawObj> replacement = FakeDrawObj("c");
  EXPECT_EQ(nullptr, widget->SetDrawObj(replacement, 5).Get()) << "no such slot";
  const SharedRef<DrawObj> old = widget->SetDrawObj(replacement, 1);
  EXPECT_EQ(a, old.Get());
  EXPECT_EQ(replacement.Get(), widget->GetDrawObj(1));
  EXPECT_FALSE(WidgetGlobals::DeferredReleases().empty()) << "the old one lives to the next frame";
  // The deferred list is global, so the reference is dropped here and not left for a later test.
  WidgetGlobals::DeferredReleases().clear();
  // A base widget has no surface or text of its own and answers these calls with the result for a
  // missing callback.
  EXPECT_EQ(kWidgetCallbackRemoved, widget->SetSurface(nullptr));
  EXPECT_EQ(kWidgetCallbackRemoved, widget->SetString(u"text"));
  EXPECT_EQ(kWidgetCallbackRemoved, widget->GetString(nullptr));
}

// Without a table of its own the widget core reaches the draw objects'
// own operations.
class DrawObjForwardingTest : public testing::PageTest {
 protected:
  // A draw object that counts its releases.
  class Noting : public DrawObj {
   public:
    Noting() : DrawObj(0) {}
    void ReleaseResources() override { ++released; }
    int released = 0;
  };
  // The entry in the widget holds the reference, so the returned pointer is good for as long as
  // that entry or another reference exists. EXPECT_TRUE is used because ASSERT_TRUE cannot appear
  // in a function that returns a value.
  Noting* Add(uint32_t flags, uint8_t slot) {
    SharedRef<Noting> object = SharedForTest<Noting>();
    EXPECT_TRUE(widget->draw_objects_.PushBack(DrawObjEntry{object, flags | (slot << 3)}));
    return object.Get();
  }
};

// A new object starts with one redraw due, and a frame uses it up. Changing its position makes one
// redraw due again.
TEST_F(DrawObjForwardingTest, AFrameStepsTheCountdownAndSetsTheRedrawCount) {
  Noting* a = Add(0x1, 1);
  EXPECT_EQ(1u, a->GetRedrawCountdown()) << "a new object";
  frames->Run(1);
  EXPECT_EQ(0u, a->GetRedrawCountdown());
  DrawObj::SetRedrawCount(3);
  // Called directly, without a whole frame, so that the count can be read as the widget update
  // leaves it.
  environment->UpdateWidgets();
  EXPECT_EQ(1, DrawObj::GetRedrawCount()) << "2 for the layout phase, then 1";
  a->SetPos(Vector4(1, 2, 0, 0));
  EXPECT_EQ(1u, a->GetRedrawCountdown());
  frames->Run(1);
  EXPECT_EQ(0u, a->GetRedrawCountdown());
}

TEST_F(DrawObjForwardingTest, ALayoutRunsWithRedrawSuppressed) {
  // A local class cannot use the test's ordinary local variables, so the result goes into a static
  // one.
  static bool suppressed_inside = false;
  struct Layouter : LayouterObject {
    int32_t Invoke() override {
      suppressed_inside = DrawObj::IsRedrawSuppressed();
      return 0;
    }
  };
  widget->layouter_object_.reset(NewForTest<Layouter>());
  frames->Run(1);
  EXPECT_TRUE(suppressed_inside);
  // The suppression must end with the layout, or later changes would stay without a redraw.
  EXPECT_FALSE(DrawObj::IsRedrawSuppressed());
}

// The low flag bit of an entry decides whether its object counts as busy. 0x1 has it and 0x2 does
// not, so the same SetBusy call gives different answers.
TEST_F(DrawObjForwardingTest, BusyCountsOnlyForEntriesWithTheBusyFlag) {
  Noting* counted = Add(0x1, 1);
  Noting* ignored = Add(0x2, 2);
  EXPECT_EQ(0, widget->HasBusyDrawObj());
  ignored->SetBusy(true);
  EXPECT_EQ(0, widget->HasBusyDrawObj()) << "its entry does not count";
  counted->SetBusy(true);
  EXPECT_EQ(1, widget->HasBusyDrawObj());
  counted->SetBusy(false);
  EXPECT_EQ(0, widget->HasBusyDrawObj());
}

TEST_F(DrawObjForwardingTest, DestroyReleasesEveryDrawObject) {
  Noting* first = Add(0x1, 1);
  // Its flags are 0x0, to show that the release does not depend on them.
  Noting* second = Add(0x0, 2);
  // Kept past the widget's end to read the counts.
  SharedRef<DrawObj> keep_first = widget->draw_objects_[0].ref;
  SharedRef<DrawObj> keep_second = widget->draw_objects_[1].ref;
  widget->Destroy();
  EXPECT_EQ(1, first->released);
  EXPECT_EQ(1, second->released);
}

// The widget has no draw objects here, so the log holds nothing but the bracket and the layout
// between its two ends.
TEST_F(UpdateTest, TheLayouterObjectRunsInsideARedrawBracket) {
  struct Layouter : LayouterObject {
    int32_t Invoke() override {
      DrawObjLog::calls.push_back("layout");
      return 0;
    }
  };
  widget->layouter_object_.reset(NewForTest<Layouter>());
  frames->Run(1);
  EXPECT_EQ((std::vector<std::string>{"begin", "layout", "end"}), DrawObjLog::calls);
}

// A parent first updates its draw objects and adjusts the child, then the child's whole update
// runs, and only then come the parent's own hooks, layouter and state check. Parent hooks may
// therefore count on finished children.
TEST_F(UpdateTest, TheUpdateRunsItsStepsInOrder) {
  static std::vector<std::string> order;
  order.clear();
  class Probe : public WidgetBase {
   public:
    using WidgetBase::WidgetBase;
    void UpdateDrawObjs() override { order.push_back(Name() + " draw objects"); }
    void ApplyAdjust(WidgetBase* child) override { order.push_back(Name() + " adjust child"); }
    void OnFrame() override { order.push_back(Name() + " frame hook"); }
    void OnAdjustFrame() override { order.push_back(Name() + " adjust hook"); }
    // Logs the read of the state as well, which shows that it is the last step for both widgets.
    int32_t GetState() override {
      order.push_back(Name() + " state");
      return WidgetBase::GetState();
    }
    std::string Name() {
      // The page is the root, so a widget whose parent has no parent is the outer one.
      return parent_ != nullptr && parent_->parent_ == nullptr ? "outer" : "inner";
    }
  };
  auto* outer = NewForTest<Probe>(page);
  (void)NewForTest<Probe>(outer);
  outer->layouter_function_.reset(NewForTest<SimpleFunctionCallback>(
      [](SimpleFunctionCallback*, uintptr_t, uintptr_t, uintptr_t, uintptr_t) -> int32_t {
        order.push_back("outer layouter");
        return 0;
      },
      1));
  // Updates this subtree alone, so no other part of a frame can add entries.
  outer->UpdateWidget();
  EXPECT_EQ((std::vector<std::string>{"outer draw objects", "outer adjust child",
                                      "inner draw objects", "inner frame hook", "inner adjust hook",
                                      "inner state", "outer frame hook", "outer adjust hook",
                                      "outer layouter", "outer state"}),
            order);
}

// A plain widget's update leaves out the base's empty hooks; a derived
// widget below it still gets each of its own every frame, and the plain
// widget still imposes its size on an adjusted child.
TEST_F(UpdateTest, PlainWidgetsSkipOnlyTheirOwnEmptyHooks) {
  // Counts the hook calls of the derived widget; the plain widgets around it have nothing that
  // would count.
  static int hooks = 0;
  hooks = 0;
  class Counting : public WidgetBase {
   public:
    using WidgetBase::WidgetBase;
    void OnFrame() override { ++hooks; }
    void OnAdjustFrame() override { ++hooks; }
    void OnMatrixHandOver() override { ++hooks; }
    int32_t ApplySize(const Vector4& size, uint32_t mask, uint8_t record) override {
      ++hooks;
      return WidgetBase::ApplySize(size, mask, record);
    }
  };
  auto* plain = NewForTest<WidgetBase>(widget);
  auto* counting = NewForTest<Counting>(plain);
  auto* adjusted = NewForTest<WidgetBase>(plain);
  EXPECT_TRUE(plain->IsPlainWidget());
  EXPECT_FALSE(counting->IsPlainWidget());
  EXPECT_FALSE(page->IsPlainWidget());
  ASSERT_EQ(0, plain->SetSize(Vector4(300, 40, 0, 0)));
  // 1, 0 follows the parent's width only, while 1, 1 follows both sides. With a parent of 300 x 40
  // the results are 300 x 0 and 300 x 40.
  ASSERT_EQ(0, counting->SetAdjust(1, 0, 0));
  ASSERT_EQ(0, adjusted->SetAdjust(1, 1, 0));
  ASSERT_EQ(0, adjusted->SetSize(Vector4(10, 10, 0, 0)));
  EXPECT_EQ(1, hooks) << "SetAdjust calls the adjust hook";
  frames->Run(2);
  // One call came from SetAdjust; then each of the two frames adds OnFrame, OnAdjustFrame,
  // OnMatrixHandOver and ApplySize: 1 + 2 * 4 = 9.
  EXPECT_EQ(1 + 2 * 4, hooks) << "three hooks and the imposed size a frame";
  EXPECT_EQ(Vector4(300, 0, 0, 0), counting->size_);
  EXPECT_EQ(Vector4(300, 40, 0, 0), adjusted->size_);
  // A later change of the parent's size must still reach both children, the plain one included.
  ASSERT_EQ(0, plain->SetSize(Vector4(200, 30, 0, 0)));
  frames->Run(1);
  EXPECT_EQ(Vector4(200, 30, 0, 0), adjusted->size_);
  EXPECT_EQ(Vector4(200, 0, 0, 0), counting->size_);
}

// 500 ms are 30 frames at 60 per second. When the time is up the frame only queues the event; the
// callback itself runs in the drain.
TEST_F(UpdateTest, ATimedCallbackArrivesThroughTheQueueAfterThirtyFrames) {
  static int raised = 0;
  raised = 0;
  ASSERT_EQ(0, widget->AddTimedCallback(
                   0x0100FF01,
                   NewForTest<EventFunctionCallback>(
                       [](int32_t, EventHandler*, WidgetEvent*, uintptr_t) { ++raised; }, 0,
                       kCallbackOwned),
                   500.0f));
  (void)frames->Drain();
  // Drains after each frame, so a callback that was due too early would be counted and not just
  // sit in the queue.
  for (int i = 0; i < 29; ++i) {
    frames->Run();
    (void)frames->Drain();
  }
  EXPECT_EQ(0, raised);
  frames->Run();
  EXPECT_EQ(1, frames->Drain());
  EXPECT_EQ(1, raised);
  // A destroyed widget's timed callbacks stop with it.
  ASSERT_EQ(0,
            widget->AddTimedCallback(
                0x02000000, NewForTest<EventFunctionCallback>(nullptr, 0, kCallbackOwned), 16.0f));
  // The new callback would be due on the next frame, so without the stop the drain would find a
  // second event.
  widget->Destroy();
  frames->Run();
  EXPECT_EQ(1, frames->Drain()) << "only the destroyed event";
}

TEST_F(UpdateTest, ScreenCameraAndKind) {
  testing::FakeCamera camera(nullptr);
  EXPECT_EQ(nullptr, widget->GetScreenCamera());
  // The camera is looked up through the screen on each call, so setting it on the page is enough.
  page->camera = &camera;
  EXPECT_EQ(&camera, widget->GetScreenCamera());
  EXPECT_EQ(page, widget->GetScreenPage());
  EXPECT_EQ(1, page->IsKindOf(PageInterface::StaticTypeName()));
  EXPECT_EQ(1, page->IsKindOf(kWidgetBaseTypeName));
  EXPECT_EQ(0, widget->IsKindOf(kPageTypeName));
  EXPECT_STREQ("widget_base", widget->GetTypeName());
  EXPECT_STREQ("page", page->GetTypeName());
  // The camera is a local variable and ends before the page does, so the page must let go of it
  // here.
  page->camera = nullptr;
}

}  // namespace
}  // namespace qel::widget
