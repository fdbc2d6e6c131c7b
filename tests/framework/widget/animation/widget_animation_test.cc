/*
 * Checks how a widget queues, runs and ends its property animations. Each property key has an
 * entry with up to three channels, and each channel has a queue whose front animation runs. The
 * tests add animations through the widget, step the frame loop and then compare the property or
 * look into the queues. In the mode argument the low byte chooses how an animation joins the queue
 * (0 append, 1 clear behind the running one, 2 replace, 3 interrupt) and the next byte chooses the
 * channel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/scalar_animation.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near;

class AnimationTest : public testing::PageTest {
 protected:
  // Builds a position animation without adding it, for tests that choose key and mode themselves.
  // Its start is the position at the time of this call.
  VectorAnimation* Position(float ms, const Vector4& target) {
    return NewForTest<VectorAnimation>(MakeTimer(ms), widget, nullptr, nullptr, 0,
                                       PropertyDescriptor::ForKey(kKeyPosition),
                                       widget->GetPosition(0), target);
  }
};

// Each animation takes six frames. After nine, the second is halfway from (60, 0) to (0, 60),
// which is (30, 30). Starting from the origin, where the widget stood when it was added, would
// give (0, 30).
TEST_F(AnimationTest, AQueuedAnimationStartsFromTheValueWhenItsTurnComes) {
  ASSERT_EQ(0, widget->SetPosition(Vector4(60, 0, 0, 1), MakeTimer(100)));
  ASSERT_EQ(0, widget->SetPosition(Vector4(0, 60, 0, 1), MakeTimer(100)));
  frames->Run(6);
  EXPECT_TRUE(Near(Vector4(60, 0, 0, 1), widget->position_));
  frames->Run(3);
  EXPECT_TRUE(Near(Vector4(30, 30, 0, 1), widget->position_, 1e-3f))
      << "from (60, 0), not from where it was added";
  frames->Run(3);
  EXPECT_TRUE(Near(Vector4(0, 60, 0, 1), widget->position_));
}

TEST_F(AnimationTest, AFinishedAnimationAppliesExactlyItsTarget) {
  for (uint32_t curve : {0u, 7u, 21u, 32u}) {
    SCOPED_TRACE(curve);
    // Without a timer the position applies at once, so each curve begins from the origin.
    ASSERT_EQ(0, widget->SetPosition(Vector4(0, 0, 0, 1)));
    ASSERT_EQ(0, widget->SetPosition(Vector4(1.0f / 3.0f, 7.1f, -2.9f, 1), MakeTimer(50, curve)));
    frames->Run(3);
    // These are exact comparisons on purpose. Computing start + (target - start) can miss a value
    // such as 1/3 by a rounding step, so the last frame has to write the target itself.
    EXPECT_EQ(1.0f / 3.0f, widget->position_.x);
    EXPECT_EQ(7.1f, widget->position_.y);
    EXPECT_EQ(-2.9f, widget->position_.z);
  }
}

// The callbacks are plain function pointers and cannot carry a test's data, so what they see goes
// into a static list. A test has to clear it before use.
struct EndLog {
  static std::vector<WidgetBase*> widgets;
  static void Record(Timer*, WidgetAnimation*, WidgetBase* w, uintptr_t, uintptr_t) {
    widgets.push_back(w);
  }
  // Adds a scale animation while the frame's walk over the animations is still going on.
  static void AddAnother(Timer*, WidgetAnimation* animation, WidgetBase* w, uintptr_t, uintptr_t) {
    widgets.push_back(w);
    ASSERT_EQ(0, w->SetScale(Vector4(3, 3, 3, 0), MakeTimer(50)));
  }
};
std::vector<WidgetBase*> EndLog::widgets;

TEST_F(AnimationTest, AnAddFromAnEndCallbackIsDeferredToTheNextFrame) {
  EndLog::widgets.clear();
  // 16 ms is a single frame, so the callback runs during the first pass.
  ASSERT_EQ(0, widget->SetPosition(Vector4(1, 0, 0, 1), MakeTimer(16), kKeyPosition, 0, 0,
                                   &EndLog::AddAnother));
  frames->Run(1);
  EXPECT_EQ(1u, EndLog::widgets.size());
  EXPECT_TRUE(Near(Vector4(1, 1, 1, 0), widget->scale_)) << "added after the walk";
  EXPECT_EQ(1u, widget->animations_.count(kKeyScale));
  frames->Run(1);
  // Scale goes from 1 to 3 in three frames, and the first step adds 2/3.
  EXPECT_NEAR(1.0f + 2.0f / 3.0f, widget->scale_.x, 1e-4f) << "first step in the next frame";
}

// The top byte of a key names the components to hold: 1 is x, 2 is y, 4 is z and 8 is w. 0x0E
// therefore moves x alone and 0x0B moves z alone, so the two keys get separate entries and do not
// disturb each other.
TEST_F(AnimationTest, MaskedKeysRunSideBySide) {
  ASSERT_EQ(0, widget->SetPosition(Vector4(60, 60, 60, 1), MakeTimer(100), 0x0E010000));
  ASSERT_EQ(0, widget->SetPosition(Vector4(30, 30, 30, 1), MakeTimer(100), 0x0B010000));
  frames->Run(7);
  EXPECT_TRUE(Near(Vector4(60, 0, 30, 1), widget->position_)) << "x from one, z from the other";
  ASSERT_EQ(0, widget->SetPosition(Vector4(0, 0, 0, 1), MakeTimer(100), 0x0E010000));
  ASSERT_EQ(0, widget->SetPosition(Vector4(0, 0, 0, 1), MakeTimer(100), 0x0B010000));
  EXPECT_EQ(2, widget->StopAnimation(kKeyPosition)) << "every entry of the property";
  frames->Run(2);
  EXPECT_TRUE(Near(Vector4(60, 0, 30, 1), widget->position_));
  EXPECT_TRUE(widget->animations_.empty());

  ASSERT_EQ(0, widget->SetPosition(Vector4(0, 0, 0, 1), MakeTimer(100), 0x0B010000));
  EXPECT_EQ(-1, widget->FinishAnimation(0x2A));
  EXPECT_EQ(0, widget->FinishAnimation(kKeyPosition)) << "the first entry of the property";
  ASSERT_EQ(0, widget->SetPosition(Vector4(0, 0, 0, 1), MakeTimer(100)));
  ASSERT_EQ(0, widget->SetPosition(Vector4(9, 9, 9, 1), MakeTimer(100), 0x0B010000));
  // Entries are ordered by key, and the key without a mask is the smaller one. Only its animation
  // is held, and FindAnimation then passes over it and answers the masked entry that still runs.
  EXPECT_EQ(0, widget->FinishAnimation(kKeyPosition));
  EXPECT_EQ(kTimerStateHeld,
            widget->animations_[kKeyPosition]->queue[0]->Front()->timer()->GetState())
      << "the plain entry comes first and is stopped";
  AnimationEntry* running = widget->FindAnimation(kKeyPosition);
  ASSERT_NE(nullptr, running);
  EXPECT_EQ(running, widget->animations_[0x0B010000].get()) << "the masked one runs on";
}

// Takes every block the global heap can give, from large to the smallest.
std::vector<void*> FillGlobalHeap() {
  std::vector<void*> blocks;
  // Halving the size after each failure uses up the large areas with few blocks and then the small
  // gaps between them. The caller has to return the blocks with GlobalFree.
  for (size_t size = 1u << 20; size >= 8; size /= 2) {
    while (void* block = GlobalAlloc(size)) blocks.push_back(block);
  }
  return blocks;
}

// With the global heap full an animation is refused with the out-of-memory
// code and deleted, leaving no empty entry or queue behind for the
// animation walks; with room again the widget animates as before.
TEST_F(AnimationTest, AnAnimationThatFindsNoRoomIsRefusedAndLeavesNothingBehind) {
  // All three are built beforehand, because nothing can be allocated once the heap is full.
  VectorAnimation* no_entry = Position(100, Vector4(1, 1, 1, 1));
  VectorAnimation* queued = Position(100, Vector4(2, 2, 2, 1));
  VectorAnimation* no_queue = Position(100, Vector4(3, 3, 3, 1));
  {
    // The recorder is in place before the heap is filled, since filling ends in failed
    // allocations. The blocks are given back before it goes out of scope.
    ScopedAbortRecorder aborts;
    const std::vector<void*> blocks = FillGlobalHeap();
    EXPECT_EQ(kWidgetNoMemory, widget->AddAnimation(kKeyPosition, no_entry, 0));
    EXPECT_EQ(nullptr, widget->FindAnimation(kKeyPosition));
    for (void* block : blocks) GlobalFree(block);
  }
  ASSERT_EQ(0, widget->AddAnimation(kKeyPosition, queued, 0));
  {
    ScopedAbortRecorder aborts;
    const std::vector<void*> blocks = FillGlobalHeap();
    // The entry exists by now thanks to the queued animation, so this add fails one step later, at
    // the queue of channel 1.
    EXPECT_EQ(kWidgetNoMemory, widget->AddAnimation(kKeyPosition, no_queue, 0x100));
    for (void* block : blocks) GlobalFree(block);
  }
  AnimationEntry* entry = widget->FindAnimation(kKeyPosition);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(nullptr, entry->queue[1]) << "channel 1 got no queue";
  frames->Run(12);
  EXPECT_TRUE(Near(Vector4(2, 2, 2, 1), widget->position_));
}

// An entry counts as found even if its only queue is on channel 1. The target (1, 1, 1) waiting
// there does not show in GetPosition.
TEST_F(AnimationTest, FindAnimationSeesChannelOne) {
  ASSERT_EQ(0, widget->AddAnimation(kKeyPosition, Position(100, Vector4(1, 1, 1, 1)), 0x100));
  AnimationEntry* entry = widget->FindAnimation(kKeyPosition);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(nullptr, entry->queue[0]);
  ASSERT_NE(nullptr, entry->queue[1]);
  EXPECT_TRUE(Near(Vector4(0, 0, 0, 1), widget->GetPosition(1))) << "getters read channel 0 only";
}

TEST_F(AnimationTest, AWaitWithReplaceDropsWhatWasQueuedAtOnce) {
  ASSERT_EQ(0, widget->SetPosition(Vector4(60, 0, 0, 1), MakeTimer(100)));
  frames->Run(3);
  const Vector4 now = widget->position_;
  // The delay of 100 ms becomes a wait animation of its own in front of the new one. Mode 2 has
  // dropped the old animation, which leaves two in the queue with 200 ms in total.
  ASSERT_EQ(0, widget->SetPosition(Vector4(0, 60, 0, 1), MakeTimer(100), kKeyPosition, 100.0f, 2));
  AnimationQueue* q = widget->animations_[kKeyPosition]->queue[0].get();
  ASSERT_EQ(2u, q->count());
  EXPECT_EQ(kAnimationKeyNone, q->Front()->key) << "the wait leads";
  EXPECT_NEAR(200.0f, q->totalMs, 0.1f);
  frames->Run(6);
  EXPECT_TRUE(Near(now, widget->position_)) << "the property keeps its value during the wait";
  frames->Run(6);
  EXPECT_TRUE(Near(Vector4(0, 60, 0, 1), widget->position_));
}

TEST_F(AnimationTest, InterruptRunsTheNewAnimationThenRestartsTheOld) {
  ASSERT_EQ(0, widget->SetPosition(Vector4(60, 0, 0, 1), MakeTimer(100)));
  frames->Run(3);
  // The queue becomes a wait of three frames, the new animation of six, and the interrupted one.
  // That one is rewound and needs its full six frames again, although three had already run.
  ASSERT_EQ(0, widget->SetPosition(Vector4(0, 0, 5, 1), MakeTimer(100), kKeyPosition, 50.0f, 3));
  AnimationQueue* q = widget->animations_[kKeyPosition]->queue[0].get();
  ASSERT_EQ(3u, q->count());
  EXPECT_EQ(kAnimationKeyNone, q->Front()->key) << "wait, new, then the interrupted one";
  frames->Run(3 + 6);
  EXPECT_TRUE(Near(Vector4(0, 0, 5, 1), widget->position_)) << "the new animation ran to its end";
  frames->Run(6);
  EXPECT_TRUE(Near(Vector4(60, 0, 0, 1), widget->position_)) << "the old one again, from the start";
  // On channel 1 no wait goes in front.
  ASSERT_EQ(0, widget->AddAnimation(kKeyPosition, Position(100, Vector4()), 0x100));
  ASSERT_EQ(0, widget->AddAnimationDelayed(kKeyPosition, Position(100, Vector4()), 0x103, 50.0f));
  EXPECT_EQ(2u, widget->animations_[kKeyPosition]->queue[1]->count());
}

// Mode 1 keeps the running animation and drops those waiting behind it. The second target goes,
// the third takes its place, and the total is 200 ms instead of 300.
TEST_F(AnimationTest, ClearBehindTheRunningOne) {
  ASSERT_EQ(0, widget->AddAnimation(kKeyPosition, Position(100, Vector4(1, 0, 0, 1)), 0));
  ASSERT_EQ(0, widget->AddAnimation(kKeyPosition, Position(100, Vector4(2, 0, 0, 1)), 0));
  ASSERT_EQ(0, widget->AddAnimation(kKeyPosition, Position(100, Vector4(3, 0, 0, 1)), 1));
  AnimationQueue* q = widget->animations_[kKeyPosition]->queue[0].get();
  EXPECT_EQ(2u, q->count());
  EXPECT_TRUE(Near(Vector4(3, 0, 0, 1), *q->Back()->GetTargetVector()));
  EXPECT_NEAR(200.0f, q->totalMs, 0.1f);
}

// Linear timers keep the speed constant, which makes the expected tangents easy to work out. The
// channel-2 animation goes from x = 3 to 0 in 30 frames, so it moves by about -0.1 per frame when
// the next one takes over.
TEST_F(AnimationTest, TheHandOverCarriesTheVelocityIntoChannelTwo) {
  ASSERT_EQ(0, widget->SetPosition(Vector4(60, 0, 0, 1), MakeTimer(1000)));
  frames->Run(3);  // 1 per frame along x
  // The first channel-2 add drops channel 0 without a hand-over.
  ASSERT_EQ(0, widget->SetPosition(Vector4(0, 0, 0, 1), MakeTimer(500), kKeyPosition, 0, 0x202));
  EXPECT_EQ(nullptr, widget->animations_[kKeyPosition]->queue[0]);
  frames->Run(3);
  const Vector4 at = widget->position_;
  // A further add: what ran on channel 2 moves to channel 0 and hands its
  // velocity over to the new animation.
  ASSERT_EQ(0, widget->SetPosition(Vector4(100, 0, 0, 1), MakeTimer(200), kKeyPosition, 0, 0x202));
  AnimationEntry* entry = widget->animations_[kKeyPosition].get();
  ASSERT_NE(nullptr, entry->queue[0]);
  auto* incoming = static_cast<VectorAnimation*>(entry->queue[2]->Front());
  const auto* running = static_cast<VectorAnimation*>(entry->queue[0]->Front());
  const Vector4 before = widget->GetPosition(0);
  // One more step of the old animation gives its per-frame change.
  Timer probe(*running->timer());
  const Vector4 v_now = running->timer()->GetValue();
  (void)probe.Evaluate();
  const Vector4 v_next = probe.GetValue();
  // Worked out before the next frame runs, because that frame empties channel 0, where this
  // animation sits.
  const float dx = (running->target.x - running->start.x) * (v_next.x - v_now.x);
  frames->Run(1);
  ASSERT_NE(nullptr, incoming->curve);
  const float duration = incoming->DurationMs();
  // For 200 ms the factor is 200 * 0.08 = 16, so a change of -0.1 per frame gives a first tangent
  // of about -1.6. The second tangent is what is left to the target after 0.6 of the first: about
  // 100 - (2.7 - 0.96) = 98.26.
  EXPECT_NEAR(dx * duration * 0.08f, incoming->curve->t0.x, 1e-3f);
  EXPECT_NEAR(100.0f - (before.x + 0.6f * incoming->curve->t0.x), incoming->curve->t1.x, 1e-3f);
  EXPECT_EQ(nullptr, widget->animations_[kKeyPosition]->queue[0]) << "channel 0 emptied";
  EXPECT_NE(at.x, 0.0f);
  frames->Run(12);
  EXPECT_TRUE(Near(Vector4(100, 0, 0, 1), widget->position_));
}

// The first tangent is 0.3 of the distance between the two targets plus 0.85 of the previous
// motion: 3 + 8.5 = 11.5 in x and 3 in y. The second is the rest of the way, 20 - 21.5 = -1.5 in x
// and 7 in y. The start also moves to the previous target.
TEST_F(AnimationTest, ChainingGivesTheNextAnimationItsTangents) {
  AnimationQueue queue;
  auto* previous = NewForTest<VectorAnimation>(MakeTimer(100), widget, nullptr, nullptr, 0, nullptr,
                                               Vector4(0, 0, 0, 0), Vector4(10, 0, 0, 0));
  auto* next = NewForTest<VectorAnimation>(MakeTimer(100), widget, nullptr, nullptr, 0, nullptr,
                                           Vector4(5, 5, 5, 5), Vector4(20, 10, 0, 0));
  queue.PushBack(next);
  queue.ChainFrom(previous);
  ASSERT_NE(nullptr, next->curve);
  // X = target - start of the previous (it has no curve).
  EXPECT_TRUE(Near(Vector4(0.3f * 10 + 0.85f * 10, 0.3f * 10, 0, 0), next->curve->t0));
  EXPECT_TRUE(Near(Vector4(20 - (10 + 11.5f), 10 - 3, 0, 0), next->curve->t1));
  EXPECT_TRUE(Near(Vector4(10, 0, 0, 0), next->start));
  EXPECT_TRUE(Near(Vector4(20, 10, 0, 0), next->target));
  // A previous with a second tangent hands that on instead.
  previous->SetCurve(Vector4(), Vector4(2, 0, 0, 0));
  queue.ChainFrom(previous);
  // The distance part stays 3, and the tangent adds 0.85 * 2 = 1.7, so x is 4.7.
  EXPECT_NEAR(0.3f * 10 + 0.85f * 2, next->curve->t0.x, 1e-5f);
  // Different kinds do nothing.
  ScalarAnimation scalar(MakeTimer(100), widget, nullptr, nullptr, 0, nullptr, 0, 1);
  const Vector4 kept = next->curve->t0;
  queue.ChainFrom(&scalar);
  EXPECT_TRUE(Near(kept, next->curve->t0));
  // This one was never put into the queue, so the test deletes it itself.
  delete previous;
  // With zero tangents the curve is 3t^2 - 2t^3, which gives 1 at the end and 0.75 - 0.25 = 0.5 in
  // the middle.
  EXPECT_NEAR(1.0f, Hermite(0, 1, 0, 0, 1.0f), 1e-6f);
  EXPECT_NEAR(0.5f, Hermite(0, 1, 0, 0, 0.5f), 1e-6f);
}

TEST_F(AnimationTest, ALoopFlushAppliesAtMostSixInstantStepsPerCall) {
  // Static because the callback below is a function pointer, so its lambda cannot capture a local.
  // It is set to 0 again so that repeated runs of the test start equal.
  static int steps = 0;
  steps = 0;
  AnimationQueue queue;
  for (int i = 0; i < 10; ++i) {
    queue.PushBack(NewForTest<WidgetAnimation>(
        MakeTimer(0), widget,
        [](Timer*, WidgetAnimation*, WidgetBase*, uintptr_t, uintptr_t) { ++steps; }, nullptr, 0));
  }
  // Finished animations stay in the queue here, which still counts ten. Without the limit of six,
  // a queue made only of instant animations would give the call no point at which to stop.
  queue.Flush(false);
  EXPECT_EQ(6, steps);
  EXPECT_EQ(10u, queue.count());
  // A loop entry keeps cycling: the finished one goes to the back, rewound.
  ASSERT_EQ(
      0, widget->AddAnimation(kKeyPosition | kAnimationLoop, Position(50, Vector4(3, 0, 0, 1)), 0));
  frames->Run(3);
  EXPECT_TRUE(Near(Vector4(3, 0, 0, 1), widget->position_));
  frames->Run(1);
  EXPECT_EQ(1u, widget->animations_.count(static_cast<int32_t>(kKeyPosition | kAnimationLoop)));
}

// Channels run from 0 to 2, so 3 and -1 are refused at either end of the queue. An empty queue has
// a code of its own, -2, and a destroyed widget takes no more animations.
TEST_F(AnimationTest, RefusedAdds) {
  EXPECT_EQ(-1, widget->AddAnimation(kKeyPosition, nullptr, 0));
  AnimationEntry entry;
  EXPECT_EQ(-1, entry.PushBack(Position(10, Vector4()), 3));
  EXPECT_EQ(-1, entry.PushFront(Position(10, Vector4()), -1));
  AnimationQueue empty;
  EXPECT_EQ(-2, empty.PopFront(true));
  widget->Destroy();
  EXPECT_EQ(-1, widget->AddAnimation(kKeyPosition, Position(10, Vector4()), 0));
}

// The mask 0x05 is 1 + 4, so only y moves from 5 to 9.
TEST_F(AnimationTest, HoldMaskKeepsComponents) {
  ASSERT_EQ(0, widget->SetPosition(Vector4(5, 5, 5, 1)));
  ASSERT_EQ(0, widget->AddAnimation(0x05010000, Position(50, Vector4(9, 9, 9, 1)), 0));
  frames->Run(3);
  EXPECT_TRUE(Near(Vector4(5, 9, 5, 1), widget->position_)) << "x and z held";
}

// Alpha falls from 1 to 0 in six frames and is 0.5 after three. The cumulative alpha has to follow
// the animated value.
TEST_F(AnimationTest, ScalarAnimationsOfAlphaAndShowRatio) {
  ASSERT_EQ(0, widget->SetAlpha(MakeTimer(100), kKeyAlpha, 0, 0.0f));
  frames->Run(3);
  EXPECT_NEAR(0.5f, widget->alpha_, 1e-5f);
  frames->Run(3);
  EXPECT_EQ(0.0f, widget->alpha_);
  EXPECT_EQ(0.0f, widget->cumulative_alpha_);
}

// The low byte of the word is the change passed in, and the high byte is 1 on the first frame of a
// run and 2 otherwise. For an animation that is not explicit the low byte is cleared.
TEST(PropertyDescriptorTest, ChangeWords) {
  WidgetAnimation plain(MakeTimer(100), nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(0x0201u, AnimationChangeWord(&plain, 0x01)) << "not yet started: a later step";
  (void)plain.timer()->Evaluate();
  EXPECT_EQ(0x0102u, AnimationChangeWord(&plain, 0x02)) << "first frame";
  plain.isExplicit = 0;
  EXPECT_EQ(0x0100u, AnimationChangeWord(&plain, 0x02)) << "made during a layout pass";
  EXPECT_EQ(nullptr, PropertyDescriptor::ForKey(0x1000B));
  EXPECT_TRUE(PropertyDescriptor::ShortestEuler()->shortestPath);
  // A key with a mask keeps its top byte and gets the property's own bits below it, so 0x99
  // becomes 0x01. The small key 0x2A is left as it is.
  EXPECT_EQ(0x0E010000u, NormaliseAnimationKey(0x0E990000, kKeyPosition));
  EXPECT_EQ(0x2Au, NormaliseAnimationKey(0x2A, kKeyPosition));
}

}  // namespace
}  // namespace qel::widget

namespace qel::widget {
namespace {

TEST(ShortestAnglesTest, EachAxisTakesTheNearerEquivalentStart) {
  constexpr float kTwoPi = 6.2831855f;
  struct Case {
    const char* name;
    float start;
    float target;
    float expected;
  };
  const Case kCases[] = {
      {"350 degrees to 10 goes forward", 6.11f, 0.17f, 6.11f - kTwoPi},
      {"-350 degrees to -10 goes back", -6.11f, -0.17f, -6.11f + kTwoPi},
      {"near already", 0.5f, 0.7f, 0.5f},
      {"a tie takes the other side", 1.0f, 1.0f - kTwoPi / 2, 1.0f - kTwoPi},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Vector4 start(c.start, c.start, c.start, 9.0f);
    VectorAnimation::ChooseShortestAngles(start, Vector4(c.target, c.target, c.target, 0.0f));
    EXPECT_FLOAT_EQ(c.expected, start.x);
    EXPECT_FLOAT_EQ(c.expected, start.z);
    EXPECT_EQ(9.0f, start.w) << "w does not change";
  }
  // Wrapping removes a full turn and keeps the sign: 7 - 6.2831855 = 0.7168147, and -7 mirrors it.
  // The fourth component is not an angle and passes through.
  const Vector4 wrapped = VectorAnimation::WrapAngles(Vector4(7.0f, -7.0f, 0.5f, 3.0f));
  EXPECT_FLOAT_EQ(0.7168147f, wrapped.x);
  EXPECT_FLOAT_EQ(-0.7168147f, wrapped.y);
  EXPECT_EQ(3.0f, wrapped.w);
}

TEST(AnimationExplicitTest, AnimationsMadeDuringALayoutPassAreNotExplicit) {
  WidgetAnimation outside(nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(1u, outside.isExplicit);
  // The flag is read when an animation is constructed, so it only has to be set around that one
  // line. Clearing it before the checks keeps it from reaching later tests, since it is shared.
  LayoutPassFlag::Set();
  WidgetAnimation inside(nullptr, nullptr, nullptr, nullptr, 0);
  LayoutPassFlag::Clear();
  EXPECT_EQ(0u, inside.isExplicit);
  EXPECT_EQ(kAnimationKeyNone, inside.key);
  // An animation without a timer is valid: it has no duration and does not count as running.
  EXPECT_EQ(0.0f, inside.DurationMs());
  EXPECT_FALSE(inside.IsRunning());
}

}  // namespace
}  // namespace qel::widget
