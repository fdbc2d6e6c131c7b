/*
 * Drives a RenderState through queueing, replaying and emptying, and judges each step by what
 * lands in g_calls. The queued functions push their first argument word there, so its content is
 * the order in which calls ran. Some tests replay through the test helper, which sorts and invokes
 * by itself; others set the state to 1 and use the pass's own Replay with a frame number. Passes
 * go on the fixture's list, and whatever is still linked when a test ends is deleted by the
 * fixture.
 */
#include "framework/drawobj/pass/render_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/pass/function_render_call.h"
#include "framework/drawobj/pass/render_call.h"
#include "framework/drawobj/pass/render_call_sort.h"
#include "tests/framework/drawobj/pass/replay_render_state.h"

namespace qel {
namespace {

// Shared by the queued functions and by NotedOnDestroy's destructor, so runs and destructions show
// up in one sequence. Clear it before a step whose notes are compared.
std::vector<uintptr_t> g_calls;

void Note(const uintptr_t* args) { g_calls.push_back(args[0]); }

// Notes its word and passes over the calls below key (2, 0).
RenderState* g_skipping_pass = nullptr;
// A queued function receives nothing but its words, so the pass comes from g_skipping_pass, which
// must be set before the replay.
void NoteAndSkip(const uintptr_t* args) {
  g_calls.push_back(args[0]);
  g_skipping_pass->SkipReplayBelow(2, 0);
}

class RenderStateTest : public testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  // Unlinking moves list_.first on to the next pass. Deleting without it would leave the loop
  // reading a freed pass. A test that deletes a pass itself must unlink it first for the same
  // reason.
  void TearDown() override {
    while (list_.first != nullptr) {
      RenderState* pass = list_.first;
      pass->Unlink(&list_);
      delete pass;
    }
  }
  RenderState* Make(uint32_t flags, int32_t size = RenderState::kDefaultBufferSize) {
    return RenderState::Create(&list_, String("m_rs_test"), 10, flags, size);
  }
  RenderStateList list_;
};

TEST_F(RenderStateTest, CreationZeroFillsTheBufferAndLinksAtTheEnd) {
  RenderState* a = Make(0);
  RenderState* b = Make(kRenderStateKeepCalls);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(a, list_.first);
  EXPECT_EQ(b, list_.last);
  EXPECT_EQ(b, a->list_link.next);
  EXPECT_EQ(1u, a->mode);
  EXPECT_EQ(0u, a->state);
  EXPECT_EQ(-1, a->word);
  EXPECT_EQ(10u, a->order);
  EXPECT_EQ(16384u, a->buffer_size);
  for (uint32_t i = 0; i < a->buffer_size; ++i) ASSERT_EQ(0, a->buffer[i]);
  // Taking out the first of two passes has to repair both the list head and b's back link.
  a->Unlink(&list_);
  EXPECT_EQ(b, list_.first);
  EXPECT_EQ(nullptr, b->list_link.previous);
  delete a;
}

TEST_F(RenderStateTest, ReplaySortsByFirstWordThenKey) {
  RenderState* pass = Make(0);
  // The words spell the keys: (2, 0) carries 20, (1, 5) carries 15 and (1, 3) carries 13, so the
  // sorted replay reads 13, 15, 20.
  ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(2, 0, &Note, 20, 0, 0, 0));
  ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(1, 5, &Note, 15, 0, 0, 0));
  FunctionRenderCall* last = pass->QueueCall<FunctionRenderCall>(1, 3, &Note, 13, 0, 0, 0);
  ASSERT_NE(nullptr, last);
  EXPECT_EQ(BoundCall::kQueued, last->flags);
  EXPECT_EQ(3, pass->entries.Count());
  EXPECT_EQ(10, pass->entries.Capacity());
  // Rounds the record size up to a multiple of 16; a size of 40 would give 48. The last record
  // adds its bare size to the offset, since padding is added only when another record follows.
  constexpr size_t kSlot = (sizeof(FunctionRenderCall) + 15) & ~size_t{15};
  EXPECT_EQ(2 * kSlot + sizeof(FunctionRenderCall), pass->write_offset)
      << "records start on 16-byte boundaries";
  test::ReplayRenderState(pass);
  EXPECT_EQ((std::vector<uintptr_t>{13, 15, 20}), g_calls);
  // The pass was made without kRenderStateKeepCalls, so the helper ends with DestroyCalls, which
  // resets both the entries and the write offset.
  EXPECT_EQ(0, pass->entries.Count());
  EXPECT_EQ(0u, pass->write_offset);
}

// A call of a replay may pass over the calls after it below a key; those
// before it, and those at the key and after, run. Outside a replay the ask
// changes nothing.
TEST_F(RenderStateTest, ACallMayPassOverTheCallsAfterItBelowAKey) {
  RenderState* pass = Make(0);
  pass->state = 1;
  g_skipping_pass = pass;
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "skipping" : "the next replay skips nothing of its own");
    g_calls.clear();
    // Asked outside a replay. The key (9, 0) lies above all those queued below, so if the request
    // stuck, the replay would note nothing.
    pass->SkipReplayBelow(9, 0);
    ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(0, 5, &Note, 5, 0, 0, 0));
    ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(2, 0, &Note, 20, 0, 0, 0));
    ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(1, 9, &Note, 19, 0, 0, 0));
    ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(1, 3, &Note, 13, 0, 0, 0));
    ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(3, 0, &Note, 30, 0, 0, 0));
    if (frame == 0) {
      ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(1, 0, &NoteAndSkip, 10, 0, 0, 0));
      pass->Replay(1);
      // Sorted, the keys run (0, 5), (1, 0), (1, 3), (1, 9), (2, 0), (3, 0). Word 5 has already
      // run when 10 asks for the skip, 13 and 19 are passed over, and 20 sits exactly at the limit
      // and runs.
      EXPECT_EQ((std::vector<uintptr_t>{5, 10, 20, 30}), g_calls);
    } else {
      pass->Replay(2);
      EXPECT_EQ((std::vector<uintptr_t>{5, 13, 19, 20, 30}), g_calls);
    }
    // Calls that were passed over leave the pass together with those that ran.
    EXPECT_EQ(0, pass->entries.Count());
  }
}

// Frames that queue the same keys as the frame before reuse that frame's
// order; any other keys are sorted anew. Every frame's calls run in the
// order the entry sort gives their keys, equal keys included.
TEST_F(RenderStateTest, EveryFrameReplaysInTheSortsOrderWhetherItsKeysRepeatOrNot) {
  RenderState* pass = Make(0);
  pass->state = 1;
  const std::vector<std::vector<uint32_t>> frames = {
      {3, 1, 3, 0, 1, 3, 2, 1, 0, 3, 1},
      {3, 1, 3, 0, 1, 3, 2, 1, 0, 3, 1},  // the same keys again
      {3, 1, 3, 0, 1, 3, 2, 1, 0, 3, 2},  // the last one differs
      {3, 1, 3, 0, 1, 3, 2, 1, 0, 3},     // one fewer
      {3, 1, 3, 0, 1, 3, 2, 1, 0, 3},
  };
  // Counts on across the frames, so a call left over from an earlier frame would show as a wrong
  // word even where the keys repeat.
  uintptr_t id = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(f);
    g_calls.clear();
    std::vector<RenderStateEntry> expected;
    for (const uint32_t key : frames[f]) {
      ++id;
      ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(key, 0, &Note, id, 0, 0, 0));
      // The id rides in the call pointer's place. It is no real address, so it may be carried and
      // read back but not followed.
      expected.push_back({key, 0, reinterpret_cast<BoundCall*>(id)});
    }
    SortRenderCallEntries(expected.data(), expected.data() + expected.size());
    std::vector<uintptr_t> order;
    for (const RenderStateEntry& e : expected) order.push_back(reinterpret_cast<uintptr_t>(e.call));
    pass->Replay(static_cast<int32_t>(f));
    EXPECT_EQ(order, g_calls);
  }
}

TEST_F(RenderStateTest, NoSortKeepsQueueOrderAndKeepCallsReplaysAgain) {
  RenderState* pass = Make(kRenderStateNoSort | kRenderStateKeepCalls);
  (void)pass->QueueCall<FunctionRenderCall>(2, 0, &Note, 1, 0, 0, 0);
  (void)pass->QueueCall<FunctionRenderCall>(1, 0, &Note, 2, 0, 0, 0);
  // The keys 2 and 1 stay in queue order, and the kept records let the second replay note 1, 2
  // again.
  test::ReplayRenderState(pass);
  test::ReplayRenderState(pass);
  EXPECT_EQ((std::vector<uintptr_t>{1, 2, 1, 2}), g_calls);
  EXPECT_EQ(2, pass->entries.Count());
}

TEST_F(RenderStateTest, OnlyStatesZeroAndOneTakeCalls) {
  RenderState* pass = Make(0);
  for (uint32_t state : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(state);
    pass->state = state;
    FunctionRenderCall* call = pass->QueueCall<FunctionRenderCall>(0, 0, &Note, 1, 0, 0, 0);
    EXPECT_EQ(state <= 1, call != nullptr);
  }
  // States 2 and 3 return null and leave no entry behind, so two of the four attempts count.
  EXPECT_EQ(2, pass->entries.Count());
}

TEST_F(RenderStateTest, EntryListGrowsByTen) {
  RenderState* pass = Make(0);
  // The eleventh entry is the first that does not fit the initial ten.
  for (int i = 0; i < 11; ++i) (void)pass->QueueCall<FunctionRenderCall>(0, i, &Note, i, 0, 0, 0);
  EXPECT_EQ(11, pass->entries.Count());
  EXPECT_EQ(20, pass->entries.Capacity());
}

TEST_F(RenderStateTest, ARecordThatDoesNotFitIsDroppedNotWrittenPastTheBuffer) {
  // Room for one padded record, one unpadded and 8 spare bytes. With a 56-byte record that is 64 +
  // 56 + 8 = 128: the second ends at 120 and a third would have to start at 128, the very end.
  const auto size = static_cast<int32_t>(((sizeof(FunctionRenderCall) + 15) & ~size_t{15}) +
                                         sizeof(FunctionRenderCall) + 8);
  RenderState* pass = Make(0, size);
  EXPECT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(0, 0, &Note, 1, 0, 0, 0));
  EXPECT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(0, 1, &Note, 2, 0, 0, 0));
  EXPECT_EQ(nullptr, pass->QueueCall<FunctionRenderCall>(0, 2, &Note, 3, 0, 0, 0));
  EXPECT_EQ(2, pass->entries.Count());
  test::ReplayRenderState(pass);
  EXPECT_EQ((std::vector<uintptr_t>{1, 2}), g_calls);
  RenderState* empty = Make(0, 0);
  EXPECT_EQ(nullptr, empty->QueueCall<FunctionRenderCall>(0, 0, &Note, 1, 0, 0, 0));
}

// A call argument whose destruction is noted.
struct NotedOnDestroy {
  explicit NotedOnDestroy(uintptr_t word) : word(word) {}
  // A copy keeps the word, so the copy held in a record notes its own destruction, apart from that
  // of the original.
  NotedOnDestroy(const NotedOnDestroy& other) : word(other.word) {}
  ~NotedOnDestroy() {
    if (word != 0) g_calls.push_back(word);
  }
  uintptr_t word;
};

// Takes its argument by reference; by value, running the call would destroy one more copy and add
// a note.
struct Sink {
  void Take(const NotedOnDestroy&) {}
};

// Records that need no destructor run beside ones that do: whichever the
// pass holds, each record with a destructor has it run once, in entry
// order, when the pass empties (after a replay, by DestroyCalls, or when
// the pass goes), and an emptied pass runs none again.
TEST_F(RenderStateTest, RecordsWithDestructorsAreDestroyedOnceAmongThoseWithout) {
  Sink sink;
  using Noting = RenderCall<Sink, void (Sink::*)(const NotedOnDestroy&), NotedOnDestroy>;
  // Pins the two record types to opposite sides, without which the mix below would prove nothing.
  static_assert(RecordHasNothingToDestroy<FunctionRenderCall>());
  static_assert(!RecordHasNothingToDestroy<Noting>());
  enum Empties { kReplay, kDestroyCalls, kDelete };
  for (Empties how : {kReplay, kDestroyCalls, kDelete}) {
    SCOPED_TRACE(static_cast<int>(how));
    RenderState* pass = Make(kRenderStateNoSort);
    const NotedOnDestroy first(0x10);
    const NotedOnDestroy second(0x20);
    (void)pass->QueueCall<FunctionRenderCall>(0, 0, &Note, 1, 0, 0, 0);
    (void)pass->QueueCall<Noting>(0, 1, &Sink::Take, &sink, first);
    (void)pass->QueueCall<FunctionRenderCall>(0, 2, &Note, 2, 0, 0, 0);
    (void)pass->QueueCall<Noting>(0, 3, &Sink::Take, &sink, second);
    // Drops notes from temporary copies made while queueing. The locals first and second note
    // their own end after the checks of a round, and this clears those too.
    g_calls.clear();
    if (how == kReplay) {
      pass->state = 1;
      pass->Replay(1);
      // Both plain calls run before any record is destroyed, so the destructor words come last.
      EXPECT_EQ((std::vector<uintptr_t>{1, 2, 0x10, 0x20}), g_calls);
    } else if (how == kDestroyCalls) {
      pass->DestroyCalls();
      EXPECT_EQ((std::vector<uintptr_t>{0x10, 0x20}), g_calls);
    } else {
      // Off the list first, or TearDown would delete the pass again.
      pass->Unlink(&list_);
      delete pass;
      EXPECT_EQ((std::vector<uintptr_t>{0x10, 0x20}), g_calls);
      continue;
    }
    EXPECT_EQ(0, pass->entries.Count());
    g_calls.clear();
    // Emptying twice, then emptying with just a plain record inside, shows that no destructor is
    // remembered from the earlier fill.
    pass->DestroyCalls();
    (void)pass->QueueCall<FunctionRenderCall>(0, 0, &Note, 3, 0, 0, 0);
    pass->DestroyCalls();
    EXPECT_TRUE(g_calls.empty());
  }
}

TEST(FunctionRenderCallTest, InvokeHandsTheFourWords) {
  // Static, so the lambda can reach it without a capture and still convert to a plain function
  // pointer.
  static uintptr_t seen[4];
  FunctionRenderCall call(
      [](const uintptr_t* args) {
        for (int i = 0; i < 4; ++i) seen[i] = args[i];
      },
      1, 2, 3, 4);
  EXPECT_EQ(0, call.Invoke());
  EXPECT_EQ(4u, seen[3]);
  EXPECT_EQ(1u, seen[0]);
}

}  // namespace
}  // namespace qel
