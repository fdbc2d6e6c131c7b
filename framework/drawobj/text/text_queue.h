// TextQueue: hands text layouts with work to do from the thread that owns
// the widgets to the text thread, first in, first out, each layout at most
// once.
//
// The queue keeps the layout's state word informed: Push sets 0x0300
// (queued, pass not started), Pop clears 0x0100, Cancel clears both. Push
// refuses a layout that has none of the asked-for work requested, or that is
// queued, taken but not yet started, or being worked on (any of 0x0270): a
// pass takes all requested work at its start, so one entry serves every
// request made until then. The queue holds a counted reference to every
// queued layout, so a layout whose text object is gone stays alive until
// the text thread has processed it.
//
// Entries are allocated before any state changes: Push and Wake answer
// kTextErrorNoMemory and change nothing when a node cannot be made.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_layout.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/sync/cond.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {

class TextQueue : public GlobalHeapObject {
 public:
  TextQueue();
  // Releases every queued layout.
  virtual ~TextQueue();
  TextQueue(const TextQueue&) = delete;
  TextQueue& operator=(const TextQueue&) = delete;

  // Queues the layout when (state & mask) has work and no bit of 0x0270 is
  // set; 0 either way.
  [[nodiscard]] int32_t Push(const SharedRef<TextLayout>* layout, uint16_t mask);
  // Takes a queued layout back out; a layout already taken stays as it is.
  [[nodiscard]] int32_t Cancel(const SharedRef<TextLayout>* layout);
  // The head entry into *out. Waits once when the queue is empty; answers
  // kTextErrorUnavailable when it woke without an entry or took a wake-up
  // entry.
  [[nodiscard]] int32_t Pop(SharedRef<TextLayout>* out);
  // Appends a wake-up entry and wakes one waiter.
  [[nodiscard]] int32_t Wake();

  uint32_t count() const { return count_; }

  // Tests: the nth node allocation from now (1 = the next) fails.
  static void FailNodeAllocationForTesting(int32_t nth);

 private:
  struct Node : GlobalHeapObject {
    Node* previous = nullptr;
    Node* next = nullptr;
    SharedRef<TextLayout> layout;
  };

  Node* NewNode();
  void Append(Node* node);
  static void Unlink(Node* node);

  Mutex mutex_;
  Cond cond_;
  Node entries_;  // sentinel
  uint32_t count_ = 0;
};

}  // namespace qel
