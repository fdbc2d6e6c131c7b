/*
 * Checks how TextQueue hands layouts to passes, as seen in each layout's state bits and reference
 * count. Requests are 0x0001 for layout, 0x0002 for position and 0x0004 for rendering, and 0x0010
 * to 0x0040 mark the same work in progress. Push adds 0x0300, Pop takes away 0x0100, and the start
 * of a pass takes away 0x0200, so a layout has one holder at a time. Passes are imitated by
 * setting and clearing bits directly. Pop waits on an empty queue, so only the test of Wake, which
 * has a second thread, calls it without an entry in place.
 */
#include "framework/drawobj/text/text_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace qel {
namespace {

// Adopt takes over the reference the new object starts with, so the count is 1 and the tests can
// read the queue's share from it.
SharedRef<TextLayout> NewLayout(uint16_t state) {
  auto layout = SharedRef<TextLayout>::Adopt(NewForTest<TextLayout>(nullptr, nullptr));
  layout->SetStateBits(state);
  return layout;
}

TEST(TextQueueTest, PushQueuesOnlyRequestedWorkThatNobodyHolds) {
  struct Case {
    const char* name;
    uint16_t state;
    uint16_t mask;
    bool queued;
  };
  // The mask must share a bit with the requests: 0x0001 asked with 0x0002 has none, while 0x0007
  // asked with 0x0002 has one. Any of 0x0200, 0x0010, 0x0020 or 0x0040 blocks the push whatever is
  // requested.
  const Case cases[] = {
      {"layout requested, position asked", 0x0001, 0x0002, false},
      {"layout requested, layout asked", 0x0001, 0x0001, true},
      {"a layout request includes position", 0x0007, 0x0002, true},
      {"render asked of a render request", 0x0004, 0x0004, true},
      {"nothing requested", 0x0000, 0x0007, false},
      {"taken and not yet started", 0x0206, 0x0002, false},
      {"a pass lays it out", 0x0016, 0x0002, false},
      {"a pass places it", 0x0026, 0x0002, false},
      {"a pass renders it", 0x0046, 0x0002, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextQueue queue;
    auto layout = NewLayout(c.state);
    // A push that adds nothing still answers kTextOk, so the caller cannot tell from the result
    // whether the layout was queued.
    EXPECT_EQ(kTextOk, queue.Push(&layout, c.mask));
    EXPECT_EQ(c.queued ? 1u : 0u, queue.count());
    EXPECT_EQ(c.queued ? (c.state | 0x0300) : c.state, layout->GetState());
  }
}

TEST(TextQueueTest, ALayoutIsQueuedOnceAndHeldByTheQueue) {
  TextQueue queue;
  auto layout = NewLayout(0x0007);
  TextLayout* raw = layout.Get();
  EXPECT_EQ(kTextOk, queue.Push(&layout, 0x0002));
  EXPECT_EQ(kTextOk, queue.Push(&layout, 0x0002));
  EXPECT_EQ(1u, queue.count());
  // One reference is the test's and one the queue's; the second push added none.
  EXPECT_EQ(2u, layout.UseCount());
  layout = nullptr;
  SharedRef<TextLayout> out;
  EXPECT_EQ(kTextOk, queue.Pop(&out));
  EXPECT_EQ(raw, out.Get());
  // Pop hands the queue's reference over, so out is now the sole owner.
  EXPECT_EQ(1u, out.UseCount());
  // 0x0307 without 0x0100. The remaining 0x0200 keeps others from queueing the layout between Pop
  // and the start of its pass.
  EXPECT_EQ(0x0207, out->GetState());  // taken, its pass not yet started
}

TEST(TextQueueTest, LayoutsComeOutInTheOrderTheyWentIn) {
  TextQueue queue;
  SharedRef<TextLayout> layouts[3] = {NewLayout(2), NewLayout(2), NewLayout(2)};
  for (auto& layout : layouts) ASSERT_EQ(kTextOk, queue.Push(&layout, 2));
  for (auto& layout : layouts) {
    SharedRef<TextLayout> out;
    ASSERT_EQ(kTextOk, queue.Pop(&out));
    EXPECT_EQ(layout.Get(), out.Get());
  }
  EXPECT_EQ(0u, queue.count());
}

TEST(TextQueueTest, CancelTakesBackOnlyAQueuedLayout) {
  TextQueue queue;
  auto first = NewLayout(2);
  auto second = NewLayout(2);
  ASSERT_EQ(kTextOk, queue.Push(&first, 2));
  ASSERT_EQ(kTextOk, queue.Push(&second, 2));
  EXPECT_EQ(kTextOk, queue.Cancel(&second));
  EXPECT_EQ(1u, queue.count());
  EXPECT_EQ(0x0002, second->GetState());
  EXPECT_EQ(1u, second.UseCount());
  SharedRef<TextLayout> out;
  ASSERT_EQ(kTextOk, queue.Pop(&out));
  // Too late to cancel: the call succeeds but leaves 0x0200 alone, since the layout now belongs to
  // whoever popped it.
  EXPECT_EQ(kTextOk, queue.Cancel(&first));  // already taken
  EXPECT_EQ(0x0202, first->GetState());
  EXPECT_EQ(kTextOk, queue.Cancel(&second));  // not queued
  EXPECT_EQ(0x0002, second->GetState());
}

TEST(TextQueueTest, AfterItsPassALayoutCanBeQueuedAgain) {
  TextQueue queue;
  auto layout = NewLayout(0);
  ASSERT_GE(layout->SetString(WString(u"abc")), 0);
  ASSERT_EQ(kTextOk, queue.Push(&layout, 2));
  SharedRef<TextLayout> out;
  ASSERT_EQ(kTextOk, queue.Pop(&out));
  // The pass starts: requests move to in progress and 0x0200 goes.
  layout->SetStateBits(0x0070);
  layout->ClearStateBits(0x0207);
  // A change made during the pass raises new requests. The push is refused because of the progress
  // bits, but the requests stay set, so the push after the pass finds them.
  ASSERT_GE(layout->SetIntProperty(TextLayout::kAlignX, 1), 0);
  EXPECT_EQ(kTextOk, queue.Push(&layout, 2));
  EXPECT_EQ(0u, queue.count());
  layout->ClearStateBits(0x0070);  // the pass ends
  EXPECT_EQ(kTextOk, queue.Push(&layout, 2));
  EXPECT_EQ(1u, queue.count());
}

TEST(TextQueueTest, WakeReleasesAWaitingPopWithoutALayout) {
  TextQueue queue;
  // Starts with a layout so that the last check shows Pop clearing it.
  SharedRef<TextLayout> out = NewLayout(0);
  int32_t popped = 0;
  std::thread waiter([&] { popped = queue.Pop(&out); });
  // The result does not depend on which thread is first: a wake made before the wait stays queued
  // as an entry. popped is read after the join, so the two threads do not race for it.
  EXPECT_EQ(kTextOk, queue.Wake());
  waiter.join();
  EXPECT_EQ(kTextErrorUnavailable, popped);
  EXPECT_FALSE(out);
}

TEST(TextQueueTest, AFailedNodeLeavesTheLayoutUnqueuedAndUnmarked) {
  TextQueue queue;
  auto layout = NewLayout(0x0006);
  TextQueue::FailNodeAllocationForTesting(1);
  EXPECT_EQ(kTextErrorNoMemory, queue.Push(&layout, 2));
  EXPECT_EQ(0u, queue.count());
  // Had the marks been set before the failure, the layout would look queued for good and later
  // pushes would skip it.
  EXPECT_EQ(0x0006, layout->GetState());
  EXPECT_EQ(1u, layout.UseCount());
  // Wake needs a node as well, so it can fail in the same way. Each injected fault is used up by
  // one call, which lets the push below succeed.
  TextQueue::FailNodeAllocationForTesting(1);
  EXPECT_EQ(kTextErrorNoMemory, queue.Wake());
  EXPECT_EQ(0u, queue.count());
  EXPECT_EQ(kTextOk, queue.Push(&layout, 2));
  EXPECT_EQ(1u, queue.count());
}

TEST(TextQueueTest, TheQueueReleasesWhatItStillHolds) {
  auto layout = NewLayout(2);
  {
    TextQueue queue;
    ASSERT_EQ(kTextOk, queue.Push(&layout, 2));
    // Puts an entry without a layout behind the real one, so that the destructor meets both kinds.
    ASSERT_EQ(kTextOk, queue.Wake());
    EXPECT_EQ(2u, layout.UseCount());
  }
  EXPECT_EQ(1u, layout.UseCount());
}

}  // namespace
}  // namespace qel
