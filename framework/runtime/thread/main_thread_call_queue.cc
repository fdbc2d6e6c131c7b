#include "framework/runtime/thread/main_thread_call_queue.h"

#include "framework/runtime/memory/static_global.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

[[maybe_unused]] MainThreadCallQueue& g_queue_at_load = MainThreadCallQueue::Get();

}  // namespace

MainThreadCallQueue::MainThreadCallQueue() : mutex_("TovQelMainThreadCallQueue") {}

MainThreadCallQueue::~MainThreadCallQueue() = default;

MainThreadCallQueue& MainThreadCallQueue::Get() { return StaticGlobal<MainThreadCallQueue>(); }

bool MainThreadCallQueue::Post(const char* name, MainThreadCallFunction function,
                               uintptr_t argument) {
  if (function == nullptr) {
    tovKernelPrintf("[ERROR]MainThreadCallQueue::Post: call \"%s\" has no function\n",
                    name != nullptr ? name : "");
    return false;
  }
  CallRecord record{String(name), function, argument};
  ScopedLock<Mutex> lock(mutex_);
  if (!calls_.PushBack(std::move(record))) {
    tovKernelPrintf("[ERROR]MainThreadCallQueue::Post: no memory for call \"%s\"\n",
                    name != nullptr ? name : "");
    return false;
  }
  return true;
}

void MainThreadCallQueue::Drain() {
  mutex_.Lock();
  while (!calls_.IsEmpty()) {
    CallRecord record = calls_.PopFront();
    mutex_.Unlock();
    (void)record.function(record.argument);
    mutex_.Lock();
  }
  mutex_.Unlock();
}

uint32_t MainThreadCallQueue::Count() {
  ScopedLock<Mutex> lock(mutex_);
  return calls_.Count();
}

}  // namespace qel
