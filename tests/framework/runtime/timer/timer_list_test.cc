/*
 * Walks a TimerList and compares the order of hook calls, as written to a shared log, with the
 * expected one. Each Update visits the records in the order they were added; a listener's timer
 * advances, OnUpdate runs, and OnEnd follows if the timer has ended for good. Many tests change
 * the list from inside a hook, which the walk has to survive. The list holds plain pointers and
 * does not own its listeners, so a listener must be removed before it is destroyed.
 */
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/timer_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/timer/easing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/timer/timer_listener.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"

namespace qel {
namespace {

// A listener that records its calls and runs an optional action from a hook.
class RecordingListener : public TimerListener {
 public:
  // A negative duration leaves the listener without a timer, and a duration of 0 gives a timer
  // that ends on its first update.
  RecordingListener(std::string name, std::vector<std::string>* log, float duration_ms)
      : name_(std::move(name)), log_(log) {
    if (duration_ms >= 0.0f) {
      auto timer = UniqueForTest<Timer>();
      timer->Init(kCurveLinear, kTimerModeOnce, kTimerRepeatForever, nullptr, duration_ms);
      SetTimer(std::move(timer));
    }
  }

  void OnUpdate(uintptr_t a, uintptr_t b) override {
    // Logged before the action runs, since the action may delete this listener.
    log_->push_back(name_ + ".update(" + std::to_string(a) + "," + std::to_string(b) + ")");
    if (on_update) on_update();
  }
  void OnEnd(uintptr_t a, uintptr_t b) override {
    log_->push_back(name_ + ".end");
    // Must stay the last statement: after the action, this object may no longer exist.
    if (on_end) on_end();
  }

  std::function<void()> on_update;
  std::function<void()> on_end;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

TimerCallbackRecord Record(TimerListener* listener, uint32_t flag = 0, uintptr_t a = 0,
                           uintptr_t b = 0) {
  TimerCallbackRecord record;
  record.Init(listener, flag, a, b);
  return record;
}

class TimerListTest : public ::testing::Test {
 protected:
  // One step per Update means 1/60 s per pass, so a 50 ms timer ends on the third.
  void SetUp() override { FrameTimer::SetFrameStepForTesting(1.0f); }
  void TearDown() override { FrameTimer::ResetForTesting(); }

  std::vector<std::string> log_;
  TimerList list_;
};

TEST(TimerCallbackRecordTest, InitTakesOnlyBitZeroOfTheFlag) {
  TimerCallbackRecord record;
  // A bit set beforehand shows that Init replaces bit 0 and keeps the rest: 0xFF gives 0x11, then
  // 0x2 clears bit 0 and leaves 0x10.
  record.flags = 0x10;
  record.Init(nullptr, 0xFF, 1, 2);
  EXPECT_EQ(0x11u, record.flags);
  record.Init(nullptr, 0x2, 1, 2);
  EXPECT_EQ(0x10u, record.flags);
  EXPECT_EQ(1u, record.a);
  EXPECT_EQ(2u, record.b);
}

TEST_F(TimerListTest, UpdatesEveryListenerInOrderWithItsWords) {
  RecordingListener first("first", &log_, 1000.0f);
  RecordingListener second("second", &log_, 1000.0f);
  list_.Add(Record(&first, 0, 1, 2));
  list_.Add(Record(&second, 0, 3, 4));
  list_.Add(Record(&first, 0, 5, 6));  // duplicates are allowed
  EXPECT_EQ(3u, list_.GetCount());
  list_.Update();
  EXPECT_EQ((std::vector<std::string>{"first.update(1,2)", "second.update(3,4)",
                                      "first.update(5,6)"}),
            log_);
  // Remove takes the first registration only.
  list_.Remove(&first);
  EXPECT_EQ(2u, list_.GetCount());
  log_.clear();
  list_.Update();
  EXPECT_EQ((std::vector<std::string>{"second.update(3,4)", "first.update(5,6)"}), log_);
  RecordingListener stranger("stranger", &log_, 10.0f);
  // Removing a listener that was never added changes nothing.
  list_.Remove(&stranger);
  EXPECT_EQ(2u, list_.GetCount());
}

TEST_F(TimerListTest, EndHookRunsOnEveryUpdateUntilRemoved) {
  // Without the auto-rewind bit the timer stays ended, so both hooks run again on each pass.
  RecordingListener instant("instant", &log_, 0.0f);
  list_.Add(Record(&instant));
  list_.Update();
  list_.Update();
  EXPECT_EQ((std::vector<std::string>{"instant.update(0,0)", "instant.end",
                                      "instant.update(0,0)", "instant.end"}),
            log_);
}

TEST_F(TimerListTest, ListenerRemovingItselfDuringTheWalk) {
  RecordingListener first("first", &log_, 0.0f);
  RecordingListener second("second", &log_, 1000.0f);
  RecordingListener third("third", &log_, 1000.0f);
  // The node goes away while the walk stands on it, and second must still be reached.
  first.on_end = [&] { list_.Remove(&first); };
  list_.Add(Record(&first));
  list_.Add(Record(&second));
  list_.Add(Record(&third));
  list_.Update();
  EXPECT_EQ((std::vector<std::string>{"first.update(0,0)", "first.end", "second.update(0,0)",
                                      "third.update(0,0)"}),
            log_);
  EXPECT_EQ(2u, list_.GetCount());
}

TEST_F(TimerListTest, ListenerDeletingItselfFromItsEndHook) {
  auto* doomed = new RecordingListener("doomed", &log_, 0.0f);
  RecordingListener after("after", &log_, 1000.0f);
  doomed->on_end = [&, doomed] {
    // Removal comes first, because the list would otherwise keep a pointer to freed memory. Once
    // the hook returns, the walk may touch neither this record nor its listener.
    list_.Remove(doomed);
    // This also destroys the lambda that is running, so nothing may follow it.
    delete doomed;
  };
  list_.Add(Record(doomed));
  list_.Add(Record(&after));
  list_.Update();
  EXPECT_EQ((std::vector<std::string>{"doomed.update(0,0)", "doomed.end", "after.update(0,0)"}),
            log_);
  EXPECT_EQ(1u, list_.GetCount());
}

TEST_F(TimerListTest, HookRemovingTheNextListenerAndAddingANewOne) {
  RecordingListener first("first", &log_, 1000.0f);
  RecordingListener second("second", &log_, 1000.0f);
  RecordingListener added("added", &log_, 1000.0f);
  first.on_update = [&] {
    // Second is the very record the walk would visit next, so a next pointer saved before the hook
    // and never corrected would point to a removed node.
    list_.Remove(&second);
    list_.Add(Record(&added));
    // Keeps a later walk from adding the listener again. It comes last because it destroys the
    // running lambda.
    first.on_update = nullptr;
  };
  list_.Add(Record(&first));
  list_.Add(Record(&second));
  list_.Update();
  // Appended during the walk, visited in the same walk.
  EXPECT_EQ((std::vector<std::string>{"first.update(0,0)", "added.update(0,0)"}), log_);
}

TEST_F(TimerListTest, AWalkFromInsideAHookDoesNothing) {
  RecordingListener first("first", &log_, 1000.0f);
  RecordingListener second("second", &log_, 1000.0f);
  // If the inner walk were carried out, it would call this hook again without end. The outer walk
  // has to continue to second as usual.
  first.on_update = [&] { list_.Update(); };
  list_.Add(Record(&first));
  list_.Add(Record(&second));
  list_.Update();
  EXPECT_EQ((std::vector<std::string>{"first.update(0,0)", "second.update(0,0)"}), log_);
}

TEST_F(TimerListTest, AutoRewindRestartsAnEndedTimer) {
  RecordingListener listener("l", &log_, 50.0f);  // three frames
  list_.Add(Record(&listener, kTimerCallbackAutoRewind));
  for (int i = 0; i < 3; ++i) list_.Update();
  // Ended on the third pass and rewound at once.
  EXPECT_EQ(kTimerStateIdle, listener.timer()->GetState());
  // The value is back at 0, so a caller that looks after the pass does not see the final 1.
  EXPECT_EQ(0.0f, listener.timer()->value());
  // A rewound timer is idle, and the next pass starts it again.
  list_.Update();
  EXPECT_TRUE(listener.timer()->IsStarted());
  EXPECT_EQ(kTimerStateRunning, listener.timer()->GetState());

  // Without the bit it stays ended.
  RecordingListener plain("p", &log_, 50.0f);
  TimerList other;
  other.Add(Record(&plain));
  // One pass more than the run needs, to show that the ended state lasts.
  for (int i = 0; i < 4; ++i) other.Update();
  EXPECT_EQ(kTimerStateEnded, plain.timer()->GetState());
}

TEST_F(TimerListTest, AutoRewindLeavesRestartingTimersAlone) {
  // A negative duration, so that the looping timer can be put in below.
  RecordingListener looping("loop", &log_, -1.0f);
  auto timer = UniqueForTest<Timer>();
  timer->Init(kCurveLinear, kTimerModeLoop, kTimerRepeatForever, nullptr, 50.0f);
  looping.SetTimer(std::move(timer));
  list_.Add(Record(&looping, kTimerCallbackAutoRewind));
  for (int i = 0; i < 3; ++i) list_.Update();
  // Ended, but the loop restarts it by itself: no rewind, no end hook.
  EXPECT_EQ(kTimerStateEnded, looping.timer()->GetState());
  // A rewind would have left the value at 0 and the state idle.
  EXPECT_EQ(1.0f, looping.timer()->value());
  for (const std::string& line : log_) EXPECT_NE("loop.end", line);

  // A listener without a timer is rewound (which does nothing) and not updated.
  RecordingListener empty("empty", &log_, -1.0f);
  list_.Add(Record(&empty, kTimerCallbackAutoRewind));
  log_.clear();
  list_.Update();
  EXPECT_EQ((std::vector<std::string>{"loop.update(0,0)"}), log_);
}

TEST_F(TimerListTest, WithoutRoomForANodeNothingIsAddedAndALineIsLogged) {
  RecordingListener a("a", &log_, 50.0f);
  std::vector<void*> blocks;
  {
    // Fill the global heap, from large blocks down to the smallest.
    ScopedAbortRecorder aborts;
    // Each size is used up before it is halved, so the gaps left by larger blocks are filled too,
    // down to 8 bytes, and no node can fit.
    for (size_t size = 1u << 20; size >= 8; size /= 2) {
      while (void* block = GlobalAlloc(size)) blocks.push_back(block);
    }
    platform::DebugCapture capture;
    list_.Add(Record(&a));
    EXPECT_NE(std::string::npos, capture.Text().find("[ERROR]TimerList::Add: no memory for a node\n"))
        << capture.Text();
  }
  // Freed before the list is used again, as the second Add needs room for its node.
  for (void* block : blocks) GlobalFree(block);
  EXPECT_EQ(0u, list_.GetCount());
  // The failed Add must leave a list that can still be walked and added to.
  list_.Update();
  EXPECT_TRUE(log_.empty());
  list_.Add(Record(&a));
  EXPECT_EQ(1u, list_.GetCount());
}

TEST(TimerListGlobalTest, CreateGetAndDestroy) {
  TimerList* list = TimerList::Create();
  // A second Create answers the existing list and does not replace it.
  EXPECT_EQ(list, TimerList::Create());
  EXPECT_EQ(list, TimerList::Get());
  TimerListener listener;
  list->Add(Record(&listener));
  EXPECT_EQ(1u, list->GetCount());
  TimerList::Destroy();
  // Get still answers a list after Destroy, without the earlier registrations. The Destroy that
  // follows clears that one away for later tests.
  EXPECT_EQ(0u, TimerList::Get()->GetCount());
  TimerList::Destroy();
}

}  // namespace
}  // namespace qel
