/*
 * Keeps layouts in a circular doubly linked list around a sentinel, guarded by one mutex and a
 * condition variable. Push appends a layout and marks its state word, Cancel takes it out again
 * and Pop removes the oldest entry. Wake appends an entry with an empty reference, which Pop
 * reports as kTextErrorUnavailable. These calls allocate nodes before taking the lock and delete
 * them after releasing it.
 */
#include "framework/drawobj/text/text_queue.h"

#include <atomic>

#include "framework/drawobj/text/text_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// kQueued is not needed here: Push sets it together with kWaiting, and Pop clears only kQueued, so
// a layout that was taken but not started is still refused.
constexpr uint16_t kRefuseMask = TextLayout::kWaiting | TextLayout::kRunningMask;
constexpr uint16_t kQueuedBits = TextLayout::kQueued | TextLayout::kWaiting;

std::atomic<int32_t> g_fail_countdown{0};

}  // namespace

void TextQueue::FailNodeAllocationForTesting(int32_t nth) { g_fail_countdown.store(nth); }

TextQueue::TextQueue() : mutex_("TovQelTextQueueMutex"), cond_(&mutex_, "TovQelTextQueueCond") {
  entries_.previous = &entries_;
  entries_.next = &entries_;
}

TextQueue::~TextQueue() {
  while (entries_.next != &entries_) {
    Node* node = entries_.next;
    Unlink(node);
    delete node;
  }
}

TextQueue::Node* TextQueue::NewNode() {
  // With a countdown of 3, two allocations pass, the third sees fetch_sub return 1 and fails, and
  // at 0 the hook is idle again.
  if (g_fail_countdown.load() > 0 && g_fail_countdown.fetch_sub(1) == 1) return nullptr;
  GlobalPtr<Node> made = MakeGlobal<Node>();
  return made ? made.Detach() : nullptr;
}

void TextQueue::Append(Node* node) {
  node->previous = entries_.previous;
  node->next = &entries_;
  entries_.previous->next = node;
  entries_.previous = node;
  ++count_;
}

// Leaves count_ to the caller: Cancel and Pop lower it themselves.
void TextQueue::Unlink(Node* node) {
  node->previous->next = node->next;
  node->next->previous = node->previous;
  node->previous = nullptr;
  node->next = nullptr;
}

int32_t TextQueue::Push(const SharedRef<TextLayout>* layout, uint16_t mask) {
  if (layout == nullptr || !*layout) return kTextOk;
  const uint16_t state = (*layout)->GetState();
  if ((state & mask) == 0 || (state & kRefuseMask) != 0) return kTextOk;
  Node* node = NewNode();
  if (node == nullptr) {
    tovKernelPrintf("[ERROR]TextQueue::Push: %08x\n", static_cast<uint32_t>(kTextErrorNoMemory));
    return kTextErrorNoMemory;
  }
  node->layout = *layout;
  // The bits are set and the node appended under one lock, so Pop cannot clear kQueued before it
  // has been set.
  mutex_.Lock();
  (*layout)->SetStateBits(kQueuedBits);
  Append(node);
  cond_.SignalAll();
  mutex_.Unlock();
  return kTextOk;
}

int32_t TextQueue::Cancel(const SharedRef<TextLayout>* layout) {
  if (layout == nullptr || !*layout) return kTextOk;
  Node* found = nullptr;
  mutex_.Lock();
  // Without kQueued the layout has no entry, so the search is skipped.
  if (((*layout)->GetState() & TextLayout::kQueued) != 0) {
    for (Node* node = entries_.next; node != &entries_; node = node->next) {
      if (node->layout.Get() == layout->Get()) {
        found = node;
        break;
      }
    }
    if (found != nullptr) {
      Unlink(found);
      --count_;
      (*layout)->ClearStateBits(kQueuedBits);
    }
  }
  mutex_.Unlock();
  // The caller holds its own reference, so this release never ends the layout
  // under the queue's lock.
  delete found;
  return kTextOk;
}

int32_t TextQueue::Pop(SharedRef<TextLayout>* out) {
  mutex_.Lock();
  // One wait and no loop: a wake-up that finds count_ still 0 returns to the caller, who decides
  // whether to call again.
  if (count_ == 0) (void)cond_.Wait(0);
  if (count_ == 0) {
    mutex_.Unlock();
    return kTextErrorUnavailable;
  }
  Node* node = entries_.next;
  Unlink(node);
  --count_;
  *out = std::move(node->layout);
  int32_t rc = kTextErrorUnavailable;
  if (*out) {
    (*out)->ClearStateBits(TextLayout::kQueued);
    rc = kTextOk;
  }
  mutex_.Unlock();
  delete node;
  return rc;
}

int32_t TextQueue::Wake() {
  Node* node = NewNode();
  if (node == nullptr) {
    tovKernelPrintf("[ERROR]TextQueue::Wake: %08x\n", static_cast<uint32_t>(kTextErrorNoMemory));
    // A waiter still wakes (and finds no entry), so a stop does not hang.
    mutex_.Lock();
    cond_.Signal();
    mutex_.Unlock();
    return kTextErrorNoMemory;
  }
  mutex_.Lock();
  Append(node);
  cond_.Signal();
  mutex_.Unlock();
  return kTextOk;
}

}  // namespace qel
