// Counts the buffer allocations of strings, arrays and shared references while
// it lives, and makes chosen ones fail.
#pragma once

#include <cstddef>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string_alloc.h"

namespace qel::testing {

class BufferAllocProbe {
 public:
  // Calls are numbered from 1. With fail_from = 0 nothing fails; otherwise
  // call fail_from fails, and so does every later one while fail_all_later.
  explicit BufferAllocProbe(int fail_from = 0, bool fail_all_later = true) {
    calls_ = 0;
    fail_from_ = fail_from;
    fail_all_later_ = fail_all_later;
    previous_ = SetBufferAllocForTesting(&Alloc);
  }
  ~BufferAllocProbe() { SetBufferAllocForTesting(previous_); }
  BufferAllocProbe(const BufferAllocProbe&) = delete;
  BufferAllocProbe& operator=(const BufferAllocProbe&) = delete;

  int Calls() const { return calls_; }
  void Reset() { calls_ = 0; }
  // From now on nothing fails.
  void StopFailing() { fail_from_ = 0; }

 private:
  static void* Alloc(size_t size) {
    ++calls_;
    const bool fail =
        fail_from_ != 0 && (calls_ == fail_from_ || (fail_all_later_ && calls_ > fail_from_));
    return fail ? nullptr : GlobalAlloc(size);
  }

  static inline int calls_ = 0;
  static inline int fail_from_ = 0;
  static inline bool fail_all_later_ = true;
  BufferAllocFunction previous_;
};

}  // namespace qel::testing
