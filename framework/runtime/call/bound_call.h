// BoundCall: the base of the callback records that the scene code queues and
// runs later: a flag byte, the function to call and its bound arguments.
//
// A record is usually built in place inside a buffer that its owner keeps
// (a render pass's command buffer), so the base neither allocates nor frees
// anything: the owner runs the destructor and reuses the memory. Subclasses
// hold the function and the argument storage; Invoke calls the function
// with a pointer to that storage followed by up to three further words and
// answers the function's result.
#pragma once

#include <cstdint>

namespace qel {

class BoundCall {
 public:
  // The flag byte: 1 while the record waits in a queue, 0 once it has run.
  static constexpr uint8_t kQueued = 1;

  BoundCall() = default;
  virtual ~BoundCall() = default;
  BoundCall(const BoundCall&) = delete;
  BoundCall& operator=(const BoundCall&) = delete;

  virtual intptr_t Invoke(uintptr_t a0 = 0, uintptr_t a1 = 0, uintptr_t a2 = 0) = 0;

  uint8_t flags = 0;
};

}  // namespace qel
