#include "framework/runtime/sync/rw_lock.h"

#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kEventFlagAttribute = 0x1000;
constexpr uint32_t kNoReader = 1;
constexpr uint32_t kGateFree = 2;

// Waits for all the bits and takes them.
void Take(int32_t id, uint32_t bits) {
  (void)tovKernelWaitEventFlag(id, bits, kTovEventWaitAnd | kTovEventWaitClearPattern, nullptr,
                               nullptr);
}

}  // namespace

RwLock::RwLock(const char* name)
    : event_flag_(tovKernelCreateEventFlag(name, kEventFlagAttribute, kNoReader | kGateFree,
                                           nullptr)) {}

RwLock::~RwLock() {
  if (event_flag_ > 0) (void)tovThreadDeleteEventFlag(event_flag_);
}

void RwLock::ReadLock() {
  Take(event_flag_, kGateFree);
  if (++readers_ == 1) (void)tovThreadClearEventFlag(event_flag_, ~kNoReader);
  (void)tovThreadSetEventFlag(event_flag_, kGateFree);
}

void RwLock::ReadUnlock() {
  Take(event_flag_, kGateFree);
  if (--readers_ == 0) (void)tovThreadSetEventFlag(event_flag_, kNoReader);
  (void)tovThreadSetEventFlag(event_flag_, kGateFree);
}

void RwLock::WriteLock() {
  Take(event_flag_, kNoReader | kGateFree);
  (void)tovThreadSetEventFlag(event_flag_, kNoReader);
}

void RwLock::WriteUnlock() { (void)tovThreadSetEventFlag(event_flag_, kGateFree); }

}  // namespace qel
