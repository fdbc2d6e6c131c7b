/*
 * Drives a schedule of passes frame by frame and checks which queued calls run, in what order, and
 * when their records are destroyed. A test creates passes with order numbers, queues labelled
 * calls on them, makes render requests between BeginFrame and EndFrame, and reads the labels back
 * from a shared log. Taking the log empties it, so a later look at it covers only what has run
 * since. Mode changes and new passes reach the active list at a frame start, so tests that inspect
 * the lists begin a frame first.
 */
#include "framework/effects/scene/effect_scene_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/scene/scene_test_passes.h"

namespace qel {
namespace {

using Labels = std::vector<std::string>;
using test::CallLog;
using test::Queue;
using test::Token;

class EffectSceneListsTest : public testing::Test {
 protected:
  // With flags at 0 a pass sorts its calls by key and drops them once they have run; the no-sort
  // and keep-calls flags each switch one of these off.
  RenderState* Make(const char* name, uint32_t order, uint32_t flags = 0) {
    RenderState* state = lists_.CreateState(String(name), order, flags, 4096);
    EXPECT_NE(nullptr, state);
    return state;
  }
  // Active passes, in list order.
  Labels ActiveNames() const {
    Labels names;
    for (RenderState* s = lists_.Active().first; s != nullptr; s = s->scene_link.next) {
      names.push_back(s->name.CStr());
    }
    return names;
  }
  // A frame: start, the requests in the given order, end.
  void Frame(const std::vector<RenderState*>& requests) {
    lists_.BeginFrame();
    for (RenderState* state : requests) lists_.Render(state);
    lists_.EndFrame();
  }

  EffectSceneLists lists_;
  CallLog log_;
};

TEST_F(EffectSceneListsTest, AnEarlyRequestWaitsForTheRunBeforeIt) {
  RenderState* p = Make("P", 10);
  RenderState* q = Make("Q", 20);
  RenderState* r = Make("R", 30);
  Queue(p, &log_, "P");
  Queue(q, &log_, "Q");
  Queue(r, &log_, "R");
  lists_.BeginFrame();
  lists_.Render(q);
  EXPECT_EQ(Labels{}, log_.Take()) << "Q waits for P";
  lists_.Render(p);
  EXPECT_EQ((Labels{"P", "Q"}), log_.Take());
  // The cursor names the first active pass the frame has not got past yet, and is null after the
  // last one.
  EXPECT_EQ(r, lists_.Cursor());
  lists_.Render(r);
  EXPECT_EQ(Labels{"R"}, log_.Take());
  EXPECT_EQ(nullptr, lists_.Cursor());
}

TEST_F(EffectSceneListsTest, APassNeverAskedForHoldsBackTheOnesAfterIt) {
  RenderState* p = Make("P", 10);
  RenderState* q = Make("Q", 20);
  RenderState* r = Make("R", 30);
  Queue(q, &log_, "Q1");
  Queue(r, &log_, "R1");
  Frame({q, r});
  EXPECT_EQ(Labels{}, log_.Take());
  EXPECT_EQ(1, q->entries.Count()) << "the calls stay queued";
  // Key 1 sorts Q2 behind Q1, which has key 0. SortRenderCallEntries swaps two entries with equal
  // keys, so equal keys would not keep the queue order.
  Queue(q, &log_, "Q2", 1);
  Frame({p, q, r});
  EXPECT_EQ((Labels{"Q1", "Q2", "R1"}), log_.Take())
      << "an empty pass is passed over and releases the ones behind it";
}

TEST_F(EffectSceneListsTest, OnlyActivePassesAreRecordedOrDrawn) {
  RenderState* fresh = Make("new", 5);
  RenderState* parked = Make("parked", 6);
  RenderState* dead = Make("dead", 7);
  lists_.BeginFrame();
  // Mode 1 is active, 2 parked and 3 dead. Writing the field moves nothing by itself; the pass
  // changes lists at the next frame start.
  parked->mode = 2;
  dead->mode = 3;
  lists_.EndFrame();
  lists_.BeginFrame();                          // the two modes apply; "dead" is freed
  // An order of 1 would put it ahead of "new" (5), so its absence from the names below shows that
  // it has not joined.
  RenderState* made_now = Make("made now", 1);  // joins at the next frame start
  Queue(made_now, &log_, "x");
  struct Case {
    const char* name;
    RenderState* state;
  };
  for (const Case& c : {Case{"state 0", made_now}, Case{"state 2", parked}}) {
    SCOPED_TRACE(c.name);
    // A recorded request would change the stamp, so an equal stamp shows the request was ignored
    // and not just put off.
    const int32_t stamp = EffectSceneLists::RequestStamp(*c.state);
    lists_.Render(c.state);
    EXPECT_EQ(stamp, EffectSceneLists::RequestStamp(*c.state));
  }
  EXPECT_EQ(Labels{}, log_.Take());
  EXPECT_EQ(Labels{"new"}, ActiveNames());
  EXPECT_EQ(parked, lists_.Parked().first);
  // The pointer dead dangles after the second BeginFrame, so the list is checked and not the pass.
  EXPECT_EQ(nullptr, lists_.Dead().first);
  (void)fresh;
}

TEST_F(EffectSceneListsTest, AskingAgainInTheSameFrameDrawsNothing) {
  RenderState* p = Make("P", 10);
  Queue(p, &log_, "first");
  lists_.BeginFrame();
  lists_.Render(p);
  // P has had its run for this frame, so this call stays queued until the next frame's request.
  Queue(p, &log_, "later");
  lists_.Render(p);
  EXPECT_EQ(Labels{"first"}, log_.Take());
  lists_.EndFrame();
  Frame({p});
  EXPECT_EQ(Labels{"later"}, log_.Take());
}

TEST_F(EffectSceneListsTest, CallsRunByKeysOrInQueueOrder) {
  struct Case {
    const char* name;
    uint32_t flags;
    Labels expected;
  };
  // The calls are queued in exactly the reverse of their sorted order, so the two cases cannot
  // pass with the same behaviour.
  const Case kCases[] = {
      {"sorted", 0, {"(1,3)", "(1,5)", "(2,0)", "(0xFFFFFFFF,0)"}},
      {"queue order", kRenderStateNoSort, {"(0xFFFFFFFF,0)", "(2,0)", "(1,5)", "(1,3)"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own schedule: a pass left from the case before would have the same
    // order, stand in front and, never asked for, hold this one back.
    EffectSceneLists lists;
    RenderState* s = lists.CreateState(String("S"), 1, c.flags, 4096);
    Queue(s, &log_, "(0xFFFFFFFF,0)", 0xFFFFFFFFu, 0);  // keys compare unsigned
    Queue(s, &log_, "(2,0)", 2, 0);
    Queue(s, &log_, "(1,5)", 1, 5);
    Queue(s, &log_, "(1,3)", 1, 3);
    lists.BeginFrame();
    lists.Render(s);
    EXPECT_EQ(c.expected, log_.Take());
  }
}

TEST_F(EffectSceneListsTest, AKeptPassRunsItsCallsEveryFrameAndAppendsLaterOnes) {
  RenderState* kept = Make("kept", 10, kRenderStateKeepCalls);
  Queue(kept, &log_, "A");
  // Marks the end of A's record. A run that reset the offset would let B overwrite A, which has to
  // run again.
  const uint32_t after_one = kept->write_offset;
  Frame({kept});
  Frame({kept});
  EXPECT_EQ((Labels{"A", "A"}), log_.Take());
  // A call queued after a render lands behind the live record, not on it.
  Queue(kept, &log_, "B", 1);
  EXPECT_GT(kept->write_offset, after_one);
  Frame({kept});
  EXPECT_EQ((Labels{"A", "B"}), log_.Take());

  RenderState* once = Make("once", 20);
  Queue(once, &log_, "C");
  Frame({kept, once});
  // Without the keep flag a run empties the pass, so later calls are written from offset 0 again.
  EXPECT_EQ(0u, once->write_offset);
  EXPECT_EQ(0, once->entries.Count());
}

TEST_F(EffectSceneListsTest, TheActiveListIsSortedStablyByTheOrderAtFrameStart) {
  RenderState* a = Make("a", 30);
  RenderState* b = Make("b", 10);
  RenderState* c = Make("c", 10);
  lists_.BeginFrame();
  EXPECT_EQ((Labels{"b", "c", "a"}), ActiveNames());
  lists_.EndFrame();
  RenderState* d = Make("d", 10);  // activated later: behind b and c
  a->order = 5;                    // an owner may renumber its pass
  lists_.BeginFrame();
  EXPECT_EQ((Labels{"a", "b", "c", "d"}), ActiveNames());
  // BeginFrame has taken over the new number: a went from 30 at the back to 5 at the front, where
  // the cursor starts.
  EXPECT_EQ(5u, EffectSceneLists::OrderCopy(*a));
  EXPECT_EQ(a, lists_.Cursor());
  lists_.EndFrame();
  // Parking takes one frame start and coming back takes another. On its return b counts as newly
  // activated, so the stable sort leaves it behind c and d, which share its order of 10.
  b->mode = 2;
  lists_.BeginFrame();
  b->mode = 1;
  lists_.EndFrame();
  lists_.BeginFrame();  // b comes back behind its equals
  EXPECT_EQ((Labels{"a", "c", "d", "b"}), ActiveNames());
  (void)c;
  (void)d;
}

TEST_F(EffectSceneListsTest, FrameStampsFollowTheFrameNumber) {
  EXPECT_EQ(-1, lists_.FrameStamp());
  EXPECT_EQ(0u, lists_.FrameNumber());
  lists_.BeginFrame();
  EXPECT_EQ(0, lists_.FrameStamp());
  lists_.EndFrame();
  // EndFrame advances the number and BeginFrame takes the stamp from it. Two ends in a row move
  // the number from 0 to 2, so no frame is stamped 1.
  lists_.EndFrame();
  lists_.BeginFrame();
  EXPECT_EQ(2, lists_.FrameStamp());
}

TEST_F(EffectSceneListsTest, FreedPassesDestroyTheRecordsTheyStillHold) {
  SharedRef<Token> token = SharedForTest<Token>();
  {
    EffectSceneLists lists;
    RenderState* dying = lists.CreateState(String("dying"), 1, 0, 4096);
    RenderState* kept = lists.CreateState(String("kept"), 2, kRenderStateKeepCalls, 4096);
    RenderState* parked = lists.CreateState(String("parked"), 3, 0, 4096);
    Queue(dying, &log_, "d", 0, 0, token);
    Queue(kept, &log_, "k", 0, 0, token);
    Queue(parked, &log_, "p", 0, 0, token);
    // One reference is the test's own and three sit in the queued records. Running dying gives one
    // back, while kept holds on to its record, which leaves 3.
    EXPECT_EQ(4u, token.UseCount());
    lists.BeginFrame();
    lists.Render(dying);  // requested in the frame before it dies
    lists.Render(kept);
    EXPECT_EQ(3u, token.UseCount()) << "a run pass destroys its records";
    // Brings the count to 4 again; the frame start that frees dying takes it back to 3 without
    // logging "d2".
    Queue(dying, &log_, "d2", 0, 0, token);
    dying->mode = 3;
    parked->mode = 2;
    lists.EndFrame();
    lists.BeginFrame();
    EXPECT_EQ(3u, token.UseCount()) << "the dead pass's record was destroyed, not run";
    EXPECT_EQ(kept, lists.AllStates()->first);
  }
  EXPECT_EQ(1u, token.UseCount()) << "the schedule's end destroys what its passes hold";
  EXPECT_EQ((Labels{"d", "k"}), log_.Take());
}

}  // namespace
}  // namespace qel
