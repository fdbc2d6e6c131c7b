// TextObj: forwards, busy marking, the per-frame cycle and its transform,
// with passes run synchronously over the fixed-metric fake and a queue that
// no thread takes from.
#include "framework/drawobj/text/text_obj.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/drawobj/base/draw_obj_result.h"
#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/drawobj_test_env.h"
#include "tests/framework/drawobj/pass/replay_render_state.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"

namespace qel {
namespace {

// Fixture that stands in for the text thread and the widget core. An object pushes its layout to
// queue_, RunQueue does the passes on the test's own thread, and Frame plays one frame and replays
// what it recorded. A change therefore shows up in a fixed order: a Frame queues it, RunQueue
// works it off, and the next Frame adopts the result.
class TextObjTest : public test::DrawObjTest {
 protected:
  void SetUp() override {
    test::DrawObjTest::SetUp();
    cache_memory_.assign(1 << 20, 0);
    cache_ =
        UniqueForTest<TextSurfaceCache>(cache_memory_.data(), 1 << 20, "TovQelTextSurfaceCache");
    // From here on objects push their layouts to this test's queue, where a test can count them
    // and decide when a pass runs.
    SetTextQueueForTesting(&queue_);
  }
  // The global pointers to the queue and the pass are cleared before what they point to goes away.
  // Layouts still queued are dropped while the cache is alive, and the cache goes before the base
  // fixture is torn down.
  void TearDown() override {
    SetTextQueueForTesting(nullptr);
    SetCurrentRenderPasses(nullptr, nullptr);
    delete pass_;
    DrainQueue();
    cache_.reset();
    test::DrawObjTest::TearDown();
  }
  // What the text thread would do: one pass for every queued layout.
  int RunQueue() {
    // The count is checked first because Pop waits on an empty queue, and with no second thread
    // that wait would not end.
    int passes = 0;
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      // An entry made by Wake carries no layout and makes Pop answer an error. It is used up but
      // not counted as a pass.
      if (queue_.Pop(&layout) != 0) continue;
      EXPECT_EQ(kTextOk, layout->Render(&fonts_, nullptr, cache_.get()));
      ++passes;
    }
    return passes;
  }
  // Drops the queue's references without running a pass. A layout popped this way keeps its taken
  // mark 0x0200 and is refused by later pushes, so this is for layouts a test is done with.
  void DrainQueue() {
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      (void)queue_.Pop(&layout);
    }
  }
  // One frame of the widget core: validate, step, draw.
  void Frame(TextObj* object, float alpha = 1.0f) {
    // The pass is created by the first frame and reused by later ones, so a test that draws
    // nothing does not need one. TearDown deletes it.
    if (pass_ == nullptr) pass_ = RenderState::Create(nullptr, String("page"), 0, 0, 4096);
    SetCurrentRenderPasses(pass_, nullptr);
    DrawPass draw_pass;
    // Validate comes before StepRedraw, so a frame first adopts the results of a finished pass and
    // then queues new work. Update follows, since it is the step that asks for rendering and
    // queues the draw.
    object->Validate();
    object->StepRedraw(&world_);
    object->Update(&world_, kDrawObjNoColor, &draw_pass, alpha);
    // Kept for the tests after draw_pass is gone: 0 means that the frame queued no draw, 1 that it
    // queued one.
    sequence_ = draw_pass.sequence;
    test::ReplayRenderState(pass_);
  }
  void SetText(TextObj* object, const char16_t* text) {
    const WString string(text);
    // A setter answers the positive request bits it leaves pending, so 0 or an error fails here. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_GT(object->SetString(&string), 0);
  }

  TextQueue queue_;
  qel_test::FakeFontRasterizer fonts_;
  // Backing store of cache_. It must not be resized while the cache exists, since the cache was
  // given its address.
  std::vector<uint8_t> cache_memory_;
  std::unique_ptr<TextSurfaceCache> cache_;
  // Owned by the fixture and null until the first Frame.
  RenderState* pass_ = nullptr;
  Matrix4 world_ = Matrix4::Identity();
  uint32_t sequence_ = 0;
};

TEST_F(TextObjTest, IsAKindOfDrawObject) {
  TextObj object(0);
  EXPECT_STREQ("TextObj", object.TypeName());
  EXPECT_TRUE(object.IsKindOf(TextObj::kTypeName));
  EXPECT_TRUE(object.IsKindOf(DrawObj::kTypeName));
  EXPECT_FALSE(object.IsKindOf("TextObj"));  // identity is the string's address
}

TEST_F(TextObjTest, WithoutALayoutEveryOperationAnswersNoLayout) {
  // Must come before the object is made, because the constructor is what creates the layout.
  FailNextTextLayoutForTesting();
  TextObj object(0);
  ASSERT_FALSE(object.layout());
  const WString text(u"x");
  float f[4] = {};
  uint8_t b = 0;
  int32_t i = 0;
  uint32_t u = 0, v = 0;
  TextStyle style;
  TextGlyphInfo glyph;
  TextLineInfo line;
  WString out;
  const char16_t* data = nullptr;
  // The lambdas capture by reference, so one set of locals serves as input and output for all the
  // calls.
  const std::function<int32_t()> operations[] = {
      [&] { return object.SetIntProperty(0, 1); },
      [&] { return object.GetIntProperty(0, &i); },
      [&] { return object.SetFloatProperty(4, 1); },
      [&] { return object.SetVectorProperty(6, f); },
      [&] { return object.GetVectorProperty(6, f); },
      [&] { return object.SetBoolProperty(9, 1); },
      [&] { return object.GetBoolProperty(9, &b); },
      [&] { return object.SetRangeFloatStyle(1, 0, 0, 1); },
      [&] { return object.GetRangeFloatStyle(1, 0, f); },
      [&] { return object.SetRangeColorStyle(2, 0, 0, f); },
      [&] { return object.GetRangeColorStyle(2, 0, f); },
      [&] { return object.SetRangeFlagStyle(7, 0, 0, 1); },
      [&] { return object.GetRangeFlagStyle(7, 0, &b); },
      [&] { return object.SetRangeTextStyle(0, 0, &style); },
      [&] { return object.GetRangeTextStyle(0, &style); },
      [&] { return object.SetString(&text); },
      [&] { return object.ReplaceString(0, 0, &text); },
      [&] { return object.SetPlaceholder(&text); },
      [&] { return object.GetString(&out); },
      [&] { return object.GetLength(&u); },
      [&] { return object.GetStringData(&data, &u); },
      [&] { return object.GetLayoutSize(f); },
      [&] { return object.GetLineCount(&u); },
      [&] { return object.GetGlyphInfo(0, &glyph); },
      [&] { return object.GetLineInfo(0, &line); },
      [&] { return object.GetPosFromPoint(f, &u); },
      [&] { return object.MoveCaretUp(); },
      [&] { return object.MoveCaretDown(); },
      [&] { return object.MoveCaretLeft(); },
      [&] { return object.MoveCaretRight(); },
      [&] { return object.SetCaretFromPoint(f); },
      [&] { return object.SetSelectionFromPoints(f, f); },
      [&] { return object.SetCaretPos(0); },
      [&] { return object.GetCaretPos(&u); },
      [&] { return object.SetSelection(0, 0); },
      [&] { return object.GetSelection(&u, &v); },
      [&] { return object.SetCaretVisible(1); },
      [&] { return object.GetCaretVisible(&b); },
      [&] { return object.SetCaretColor(f); },
      [&] { return object.GetCaretColor(f); },
      [&] { return object.SetSelectionColor(f); },
  };
  // The loop uses EXPECT and prints the index, so one run names each forward that answers
  // something else.
  for (size_t n = 0; n < std::size(operations); ++n) {
    EXPECT_EQ(kDrawObjErrorNoMemory, operations[n]()) << "operation " << n;
  }
  // The frame still queues a draw, which draws nothing.
  Frame(&object);
  // The object counts as drawn even without a layout: the sequence advances by one, while the
  // replay leaves no request in the drawer.
  EXPECT_EQ(1u, sequence_);
  EXPECT_TRUE(drawer_->Requests().empty());
  // Releasing must also cope with the missing layout.
  object.ReleaseResources();
}

// Busy means that the extent may still change. A setter that asks for layout or placement sets it;
// one that asks for rendering alone, changes nothing or is refused leaves it as it was.
TEST_F(TextObjTest, SettersThatMoveTheExtentMarkTheObjectBusy) {
  struct Case {
    const char* name;
    std::function<int32_t(TextObj*)> set;
    bool busy;
  };
  const float pos[2] = {0, 10};
  // The refused case passes index 2, a colour, to the float setter. The unchanged case stays idle
  // only because nothing is pending at that point; the next test shows the same call with work
  // pending.
  const Case cases[] = {
      {"align_x", [](TextObj* o) { return o->SetIntProperty(0, 1); }, true},
      {"align_x unchanged", [](TextObj* o) { return o->SetIntProperty(0, 0); }, false},
      {"visible_pos renders only", [&](TextObj* o) { return o->SetVectorProperty(7, pos); },
       false},
      {"condense renders only", [](TextObj* o) { return o->SetBoolProperty(11, 1); }, false},
      {"a font size", [](TextObj* o) { return o->SetRangeFloatStyle(1, 0, 0, 30); }, true},
      {"a bad index", [](TextObj* o) { return o->SetRangeFloatStyle(2, 0, 0, 30); }, false},
      {"word_wrap", [](TextObj* o) { return o->SetBoolProperty(13, 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextObj object(0);
    SetText(&object, u"abc");
    RunQueue();
    // This frame queues the layout, RunQueue completes it, and the second frame's Validate clears
    // the busy mark. Without this settling, requests left from SetText would make the cases that
    // expect false come out busy.
    Frame(&object);
    RunQueue();
    Frame(&object);
    ASSERT_FALSE(object.IsBusy());
    (void)c.set(&object);
    EXPECT_EQ(c.busy, object.IsBusy());
    // The queue holds its own reference, so a layout left here would outlive its object and still
    // be queued in the next case.
    DrainQueue();
  }
}

TEST_F(TextObjTest, AnUnchangedValueStillMarksBusyWhilePlacementIsPending) {
  TextObj object(0);
  SetText(&object, u"abc");
  // Clears the mark left by SetText, so that the check below sees what the next setter does by
  // itself.
  object.SetBusy(false);
  // The answer is the pending requests, not just those of this call: layout 0x0001, position
  // 0x0002 and render 0x0004 are all still open from SetText. As placement is among them, the
  // object is marked busy although the value is the same.
  EXPECT_EQ(0x0007, object.SetIntProperty(0, 0));
  EXPECT_TRUE(object.IsBusy());
}

TEST_F(TextObjTest, ValidateAdoptsTheSizeOnlyAfterThePass) {
  TextObj object(0);
  object.SetSize(Vector4(100, 40, 0, 0));
  SetText(&object, u"abc");
  object.Validate();
  EXPECT_TRUE(object.IsBusy());
  // The 100 by 40 given to SetSize is not reported yet. Until a pass has run there are no results,
  // and the size reads as 0.
  EXPECT_EQ(0.0f, object.GetSize().x);
  float size[2];
  EXPECT_EQ(kTextErrorNoResults, object.GetLayoutSize(size));
  object.StepRedraw(nullptr);
  EXPECT_EQ(1, RunQueue());
  object.Validate();
  EXPECT_FALSE(object.IsBusy());
  EXPECT_EQ(100.0f, object.GetSize().x);
  EXPECT_EQ(40.0f, object.GetSize().y);
  // With both adjust flags on, the laid-out size.
  ASSERT_GT(object.SetBoolProperty(9, 1), 0);
  ASSERT_GT(object.SetBoolProperty(10, 1), 0);
  object.StepRedraw(nullptr);
  RunQueue();
  object.Validate();
  // Three characters of the fake font at 10 each make 30, and the single line is 20 high.
  EXPECT_EQ(30.0f, object.GetSize().x);
  EXPECT_EQ(20.0f, object.GetSize().y);
  // A new width then requests nothing.
  object.SetSize(Vector4(300, 300, 0, 0));
  // With both flags on the box does not influence the layout, so the state stays at 0 and the next
  // frame has nothing to queue.
  EXPECT_EQ(0, object.layout()->GetState());
}

// The two steps push with different aims: StepRedraw for placement, Update for rendering. A
// request for rendering alone thus passes through StepRedraw unqueued and waits for Update.
TEST_F(TextObjTest, StepRedrawQueuesPlacementAndUpdateQueuesRendering) {
  TextObj object(0);
  SetText(&object, u"abc");
  object.StepRedraw(nullptr);
  EXPECT_EQ(1u, queue_.count());
  RunQueue();
  object.Validate();
  const float pos[2] = {0, 5};
  // The exact comparison also proves that the first pass left no layout or position request
  // behind; one of those would let StepRedraw queue the layout.
  ASSERT_EQ(TextLayout::kRequestRender, object.SetVectorProperty(7, pos));
  object.StepRedraw(nullptr);
  EXPECT_EQ(0u, queue_.count());
  DrawPass draw_pass;
  object.Update(&world_, kDrawObjNoColor, &draw_pass, 1.0f);
  EXPECT_EQ(1u, queue_.count());
}

// Placement has to go on while an object is hidden, since its size may be needed, whereas
// rendering can wait until it is seen. The render request is not lost meanwhile: the first drawn
// frame queues it.
TEST_F(TextObjTest, AnUndrawnObjectIsStillLaidOutButNotRendered) {
  struct Case {
    const char* name;
    bool visible;
    float alpha;
  };
  const Case cases[] = {{"invisible", false, 1.0f}, {"alpha 0", true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextObj object(0);
    object.SetVisible(c.visible);
    SetText(&object, u"abc");
    Frame(&object, c.alpha);
    EXPECT_EQ(0u, sequence_);  // no draw queued
    EXPECT_EQ(1, RunQueue());  // placement from StepRedraw
    // Render work alone waits for a frame that draws the object.
    const float pos[2] = {0, 5};
    ASSERT_EQ(TextLayout::kRequestRender, object.SetVectorProperty(7, pos));
    Frame(&object, c.alpha);
    EXPECT_EQ(0u, queue_.count());
    object.SetVisible(true);
    Frame(&object, 1.0f);
    EXPECT_EQ(1u, queue_.count());
    // Otherwise this layout would be counted in the next case's queue.
    DrainQueue();
  }
}

TEST_F(TextObjTest, AFrameCycleDrawsTheRenderedText) {
  TextObj object(0x01);
  object.SetPos(Vector4(50, 50, 0, 0));
  object.SetSize(Vector4(100, 40, 0, 0));
  SetText(&object, u"abc");
  Frame(&object);  // queues placement and rendering
  // StepRedraw and Update both push during that frame, but a layout that is already queued is not
  // added again, so one pass covers both.
  EXPECT_EQ(1, RunQueue());
  EXPECT_EQ(1u, fonts_.drawn.size());
  // Removes what the first frame may have left, so that the requests checked below come from the
  // frame after the pass.
  drawer_->Clear();
  Frame(&object);
  EXPECT_FALSE(drawer_->Requests().empty());
}

TEST_F(TextObjTest, ReleaseResourcesTakesTheLayoutOutOfTheQueueAndEmptiesIt) {
  TextObj object(0);
  SetText(&object, u"abc");
  object.StepRedraw(nullptr);
  ASSERT_EQ(1u, queue_.count());
  object.ReleaseResources();
  EXPECT_EQ(0u, queue_.count());
  // Starts at a value other than 0 to show that GetLength writes the result.
  uint32_t length = 9;
  EXPECT_EQ(kTextOk, object.GetLength(&length));
  EXPECT_EQ(0u, length);
  // Still usable.
  SetText(&object, u"again");
  object.StepRedraw(nullptr);
  EXPECT_EQ(1, RunQueue());
}

TEST_F(TextObjTest, TheTransformPutsTheOriginAtTheBoxsTopLeft) {
  TextObj object(0);
  object.SetPos(Vector4(10, 20, 3, 0));
  SetText(&object, u"abc");
  object.SetSize(Vector4(40, 30, 0, 0));
  RunQueue();
  object.StepRedraw(nullptr);
  RunQueue();
  // Adopts the 40 by 30 box from the finished pass, which the transform needs to find the corner.
  object.Validate();
  Matrix4 parent = Matrix4::Identity();
  parent.SetColumn(3, Vector4(100, 0, 0, 1));
  Matrix4 out;
  object.UpdateTransform(&out, &parent, false);
  EXPECT_FLOAT_EQ(1.0f, out.m[0]);  // the size is no scale
  // The position is the middle of the box and y points up. The left edge is 10 - 40 / 2 = -10, and
  // the parent's 100 makes it 90. The top edge is 20 + 30 / 2 = 35.
  EXPECT_FLOAT_EQ(90.0f, out.m[12]);
  EXPECT_FLOAT_EQ(35.0f, out.m[13]);
  EXPECT_FLOAT_EQ(3.0f, out.m[14]);
  // Turned half a circle about z, the corner lies on the other side.
  object.SetRotation(Vector4(0, 0, 3.14159265f, 0));
  // A null parent adds nothing. The corner's offset (-20, 15) turns into (20, -15), which gives 10
  // + 20 = 30 and 20 - 15 = 5. The angle is a rounded pi, hence the tolerance.
  object.UpdateTransform(&out, nullptr, false);
  EXPECT_NEAR(30.0f, out.m[12], 1e-3f);
  EXPECT_NEAR(5.0f, out.m[13], 1e-3f);
}

TEST_F(TextObjTest, CaretAppearanceGoesToTheGraphics) {
  TextObj object(0);
  const float colour[4] = {2.0f, -1.0f, 0.5f, 1.0f};
  EXPECT_EQ(kTextOk, object.SetCaretColor(colour));
  // Red is the lowest byte and alpha the highest. 2.0 is clamped to FF, -1.0 to 00, and 0.5 * 255
  // = 127.5 is cut to 7F.
  EXPECT_EQ(0xFF7F00FFu, object.layout()->GetTextGraphics()->caret_color());
  EXPECT_EQ(kTextOk, object.SetCaretVisible(1));
  uint8_t visible = 0;
  EXPECT_EQ(kTextOk, object.GetCaretVisible(&visible));
  EXPECT_EQ(1, visible);
  EXPECT_EQ(kTextOk, object.SetSelectionColor(colour));
  EXPECT_EQ(0xFF7F00FFu, object.layout()->GetTextGraphics()->selection_color());
}

}  // namespace
}  // namespace qel
