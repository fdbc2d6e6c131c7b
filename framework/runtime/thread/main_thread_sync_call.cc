#include "framework/runtime/thread/main_thread_sync_call.h"

#include "framework/runtime/memory/static_global.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kEventFlagAttribute = 0x1000;

[[maybe_unused]] MainThreadSyncCall& g_call_at_load = MainThreadSyncCall::Get();

}  // namespace

MainThreadSyncCall::MainThreadSyncCall()
    : event_flag_id_(tovKernelCreateEventFlag("TovQelMainThreadSyncCall", kEventFlagAttribute,
                                              kSlotFree, nullptr)) {}

MainThreadSyncCall::~MainThreadSyncCall() {
  if (event_flag_id_ > 0) (void)tovThreadDeleteEventFlag(event_flag_id_);
}

MainThreadSyncCall& MainThreadSyncCall::Get() { return StaticGlobal<MainThreadSyncCall>(); }

int32_t MainThreadSyncCall::Run() {
  server_thread_.store(tovThreadGetId(), std::memory_order_relaxed);
  const int32_t rc = tovThreadPollEventFlag(event_flag_id_, kPending, kTovEventWaitClearPattern,
                                            nullptr);
  if (rc < 0) return rc;
  // The requester stored function and argument before it set the pending
  // value, and reads the result only after the served value.
  result_ = function_ != nullptr ? function_(argument_) : 0;
  function_ = nullptr;
  argument_ = 0;
  return tovThreadSetEventFlag(event_flag_id_, kServed);
}

int32_t MainThreadSyncCall::Call(MainThreadSyncFunction function, uintptr_t argument,
                                 int32_t* result) {
  if (function == nullptr) return kTovKernelErrorIllegalArg;
  if (server_thread_.load(std::memory_order_relaxed) == tovThreadGetId()) {
    const int32_t answer = function(argument);
    if (result != nullptr) *result = answer;
    return kTovKernelOk;
  }
  int32_t rc = tovKernelWaitEventFlag(event_flag_id_, kSlotFree, kTovEventWaitClearPattern,
                                      nullptr, nullptr);
  if (rc < 0) return rc;
  function_ = function;
  argument_ = argument;
  (void)tovThreadSetEventFlag(event_flag_id_, kPending);
  rc = tovKernelWaitEventFlag(event_flag_id_, kServed, kTovEventWaitClearPattern, nullptr,
                              nullptr);
  if (rc >= 0 && result != nullptr) *result = result_;
  (void)tovThreadSetEventFlag(event_flag_id_, kSlotFree);
  return rc < 0 ? rc : kTovKernelOk;
}

}  // namespace qel
