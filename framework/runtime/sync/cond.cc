#include "framework/runtime/sync/cond.h"

#include <limits>

namespace qel {
namespace {

constexpr uint32_t kCondAttribute = 0x2000;

}  // namespace

Cond::Cond(Mutex* mutex, const char* name, uint32_t flags) : mutex_(mutex) {
  const uint32_t attr = (flags & kLockPlainAttributes) != 0 ? 0 : kCondAttribute;
  (void)tovKernelCreateLwCond(&work_, name, attr, mutex_ != nullptr ? mutex_->Work() : nullptr,
                              nullptr);
}

Cond::~Cond() { (void)tovKernelDeleteLwCond(&work_); }

bool Cond::Wait(int32_t timeout_ms) {
  if (timeout_ms <= 0) return tovKernelWaitLwCond(&work_, nullptr) == kTovKernelErrorTimeout;
  // The platform counts microseconds in 32 bits: longer waits are capped.
  const uint64_t us = static_cast<uint64_t>(timeout_ms) * 1000;
  uint32_t timeout_us = us > std::numeric_limits<uint32_t>::max()
                            ? std::numeric_limits<uint32_t>::max()
                            : static_cast<uint32_t>(us);
  return tovKernelWaitLwCond(&work_, &timeout_us) == kTovKernelErrorTimeout;
}

void Cond::Signal() { (void)tovKernelSignalLwCond(&work_); }

void Cond::SignalAll() { (void)tovKernelSignalLwCondAll(&work_); }

}  // namespace qel
