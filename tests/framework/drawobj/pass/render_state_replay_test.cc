// A pass's replay as the effect scene draws it, member-function render calls
// and their bound arguments, and what a full command buffer does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/pass/render_state.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/shared_ref.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

// A target whose members note their calls.
class Renderer {
 public:
  virtual ~Renderer() = default;
  explicit Renderer(std::vector<std::string>* log) : log_(log) {}
  virtual void Draw() { log_->push_back("base draw"); }
  void DrawKeyed(int& key, const SharedRef<int>& held) {
    log_->push_back("key " + std::to_string(key) + " held " + std::to_string(*held));
    ++key;  // the call gets a reference to its own copy
  }
  // The scene state can only be seen while the call runs, so it is logged from inside the replay.
  void InScene() { log_->push_back(QglContext::Get()->SceneBegun() ? "in scene" : "no scene"); }
  void Keyed(uint32_t& k) { log_->push_back(std::to_string(k)); }

 protected:
  std::vector<std::string>* log_;
};

class LitRenderer final : public Renderer {
 public:
  using Renderer::Renderer;
  void Draw() override { log_->push_back("lit draw"); }
};

using DrawCall = RenderCall<Renderer, void (Renderer::*)()>;

class RenderStateReplayTest : public testing::Test {
 protected:
  // The tests own the passes, and replaying does not free them. Deleting a pass also destroys the
  // records still queued in it.
  void TearDown() override {
    for (RenderState* pass : passes_) delete pass;
  }
  RenderState* Make(uint32_t flags, int32_t size = RenderState::kDefaultBufferSize) {
    RenderState* pass = RenderState::Create(nullptr, String("m_rs_test"), 100, flags, size);
    passes_.push_back(pass);
    // Only state 1 is replayed, so tests get a pass that is ready to draw and change the state
    // when they need another.
    pass->state = 1;
    return pass;
  }
  void QueueKeyed(RenderState* pass, uint32_t k1, uint32_t k2, uint32_t value) {
    (void)pass->QueueInstanceCall(k1, k2, &Renderer::Keyed, &renderer_, value);
  }

  std::vector<std::string> log_;
  Renderer renderer_{&log_};
  std::vector<RenderState*> passes_;
};

TEST_F(RenderStateReplayTest, EntriesReplaySortedByBothKeysUnlessNoSort) {
  struct Case {
    uint32_t flags;
    std::vector<std::string> order;
  };
  // The calls are queued as (2, 0), (1, 5) and (1, 3). Sorting by the first key and then the
  // second gives 13, 15, 20; without sorting they run in the order they were queued: 20, 15, 13.
  const Case kCases[] = {{0, {"13", "15", "20"}}, {kRenderStateNoSort, {"20", "15", "13"}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    log_.clear();
    RenderState* pass = Make(c.flags);
    QueueKeyed(pass, 2, 0, 20);
    QueueKeyed(pass, 1, 5, 15);
    QueueKeyed(pass, 1, 3, 13);
    pass->Replay(7);
    EXPECT_EQ(c.order, log_);
    EXPECT_EQ(7, pass->frame_stamps[0]);
    EXPECT_EQ(3u, pass->last_calls);
  }
}

TEST_F(RenderStateReplayTest, WithoutKeepCallsAReplayEmptiesThePass) {
  RenderState* pass = Make(0);
  QueueKeyed(pass, 0, 0, 1);
  // Read before the replay, which sets the offset back to 0 and keeps the old value in last_bytes.
  const uint32_t used = pass->write_offset;
  pass->Replay(1);
  EXPECT_EQ(0, pass->entries.Count());
  EXPECT_EQ(0u, pass->write_offset);
  EXPECT_EQ(used, pass->last_bytes);
  pass->Replay(2);
  EXPECT_EQ((std::vector<std::string>{"1"}), log_) << "nothing left to replay";
  EXPECT_EQ(1, pass->frame_stamps[0]) << "an empty pass is not stamped";
}

TEST_F(RenderStateReplayTest, KeepCallsReplaysEveryFrameAndLaterCallsLandBehindTheLiveOnes) {
  RenderState* pass = Make(kRenderStateKeepCalls);
  DrawCall* first = pass->QueueCall(0, 0, &Renderer::Draw, &renderer_);
  ASSERT_NE(nullptr, first);
  pass->Replay(1);
  pass->Replay(2);
  EXPECT_EQ(1, pass->entries.Count());
  // The pointer is still good after two replays because kRenderStateKeepCalls leaves the record in
  // the buffer. In a pass without that flag, the replay would have destroyed it.
  EXPECT_EQ(0u, first->flags) << "the queued flag is cleared by the replay";
  const uint32_t kept = pass->write_offset;
  EXPECT_NE(0u, kept);
  // A call queued after a replay must not overwrite the kept record.
  QueueKeyed(pass, 1, 0, 5);
  // The new record starts behind the kept one, so the offset grows from its earlier value instead
  // of starting again at 0.
  EXPECT_GT(pass->write_offset, kept);
  log_.clear();
  pass->Replay(3);
  EXPECT_EQ((std::vector<std::string>{"base draw", "5"}), log_);
}

TEST_F(RenderStateReplayTest, OnlyStateOneReplaysAndOnlyZeroAndOneTakeCalls) {
  RenderState* pass = Make(0);
  pass->state = 0;
  QueueKeyed(pass, 0, 0, 1);
  pass->Replay(1);
  EXPECT_TRUE(log_.empty()) << "state 0 collects but is not drawn";
  pass->state = 2;
  QueueKeyed(pass, 0, 0, 2);
  // The one entry is the call queued in state 0; the call made in state 2 was refused. Neither is
  // drawn, as state 2 does not replay either.
  EXPECT_EQ(1, pass->entries.Count());
  pass->Replay(1);
  EXPECT_TRUE(log_.empty());
}

TEST_F(RenderStateReplayTest, AVirtualMemberCallsTheTargetsOverride) {
  LitRenderer lit(&log_);
  RenderState* pass = Make(0);
  // The cast makes the target's type match the member pointer's class. The call still goes through
  // the virtual table, so the override runs.
  ASSERT_NE(nullptr, pass->QueueCall(0, 0, &Renderer::Draw, static_cast<Renderer*>(&lit)));
  pass->Replay(1);
  EXPECT_EQ((std::vector<std::string>{"lit draw"}), log_);
}

TEST_F(RenderStateReplayTest, BoundArgumentsAreCopiesHeldUntilTheRecordGoes) {
  SharedRef<int> held = SharedForTest<int>(42);
  RenderState* pass = Make(0);
  int key = 3;
  // The call returns the new write offset, and gtest takes its operands by reference, so the
  // member is compared after the call has moved it.
  EXPECT_EQ(pass->write_offset,
            pass->QueueInstanceCall(0, 0, &Renderer::DrawKeyed, &renderer_, key, held));
  EXPECT_LT(0u, pass->write_offset);
  // One use is the test's own and the other belongs to the copy in the record. The queued call
  // thus keeps its argument alive even if the caller lets go before the replay.
  EXPECT_EQ(2u, held.UseCount());
  pass->Replay(1);
  EXPECT_EQ((std::vector<std::string>{"key 3 held 42"}), log_);
  EXPECT_EQ(3, key) << "the call changed its own copy";
  EXPECT_EQ(1u, held.UseCount()) << "the replay destroyed the record";

  // Destroying a pass destroys the records it still holds.
  RenderState* doomed = RenderState::Create(nullptr, String("m_rs_gone"), 1, 0, 1024);
  (void)doomed->QueueInstanceCall(0, 0, &Renderer::DrawKeyed, &renderer_, key, held);
  EXPECT_EQ(2u, held.UseCount());
  delete doomed;
  EXPECT_EQ(1u, held.UseCount());
}

TEST_F(RenderStateReplayTest, ARecordThatDoesNotFitTakesNoReferenceAndIsCounted) {
  using KeyedCall =
      RenderCall<Renderer, void (Renderer::*)(int&, const SharedRef<int>&), int, SharedRef<int>>;
  SharedRef<int> held = SharedForTest<int>(1);
  // The buffer is exactly one record long: the first call fills it to the end and the second has
  // no room left.
  RenderState* pass = Make(0, static_cast<int32_t>(sizeof(KeyedCall)));
  int key = 0;
  EXPECT_EQ(sizeof(KeyedCall),
            pass->QueueInstanceCall(0, 0, &Renderer::DrawKeyed, &renderer_, key, held))
      << "the new write offset";
  // A refused call returns the pass's state, here 1, instead of an offset, so the return value
  // alone does not tell the two apart; the entry count and dropped do.
  EXPECT_EQ(1u, pass->QueueInstanceCall(0, 1, &Renderer::DrawKeyed, &renderer_, key, held))
      << "the state word when the call was not taken";
  EXPECT_EQ(1, pass->entries.Count());
  EXPECT_EQ(1u, pass->dropped);
  EXPECT_EQ(2u, held.UseCount()) << "only the record that fits holds a use";
  // Records are built in place in this buffer, so its start has to be aligned for the bound
  // arguments they contain.
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pass->buffer) % 16);
}

TEST_F(RenderStateReplayTest, AFullBufferSaysSoOnceAFrame) {
  platform::DebugCapture capture;
  RenderState* pass = Make(0, static_cast<int32_t>(sizeof(DrawCall)));
  auto frame = [&] {
    // One of the three calls fits and two are dropped, but only the first loss in a frame writes a
    // line.
    for (int i = 0; i < 3; ++i) (void)pass->QueueCall(0, 0, &Renderer::Draw, &renderer_);
  };
  auto lines = [&] {
    const std::string text = capture.Text();
    size_t n = 0;
    for (size_t at = text.find("command buffer full"); at != std::string::npos;
         at = text.find("command buffer full", at + 1)) {
      ++n;
    }
    return n;
  };
  frame();
  EXPECT_EQ(2u, pass->dropped);
  EXPECT_EQ(1u, lines());
  pass->Replay(1);
  frame();
  // The replay empties the buffer and allows a new message, but it does not reset dropped, which
  // adds up over frames: 2 + 2 = 4.
  EXPECT_EQ(4u, pass->dropped);
  EXPECT_EQ(2u, lines()) << "one line for each frame that lost records";
}

TEST_F(RenderStateReplayTest, BracketSceneEnclosesTheCallsInAScene) {
  test::FakeGpuDevice gpu;
  // The graphics memory is set up before the context and released after it.
  GraphMem::Init(16u << 20, 0, false);
  const QglContextParams params{4194304, 0};
  ASSERT_GE(QglContext::Create(&params), 0);
  for (uint32_t flags : {0u, static_cast<uint32_t>(kRenderStateBracketScene)}) {
    SCOPED_TRACE(flags);
    RenderState* pass = Make(flags);
    ASSERT_NE(nullptr, pass->QueueCall(0, 0, &Renderer::InScene, &renderer_));
    pass->Replay(1);
  }
  // The log is shared by both rounds: the pass without flags runs its call outside a scene, and
  // the bracketed one has a scene begun by the time its call runs.
  EXPECT_EQ((std::vector<std::string>{"no scene", "in scene"}), log_);
  QglContext::Destroy();
  GraphMem::Term();
}

}  // namespace
}  // namespace qel
