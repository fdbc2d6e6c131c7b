#include "framework/runtime/thread/thread.h"

#include <atomic>
#include <cstring>

#include "framework/runtime/thread/thread_internal.h"
#include "framework/runtime/thread/thread_result.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kOptionRecordKind = 6;
// The per-thread file I/O setting every framework thread makes first.
constexpr uint32_t kThreadFileIoSetting = 14;

std::atomic<ThreadCreateFunction> g_create{&tovKernelCreateThread};

}  // namespace

void SetThreadCreateFunctionForTesting(ThreadCreateFunction create) {
  g_create.store(create != nullptr ? create : &tovKernelCreateThread);
}

Thread::Thread(int32_t priority, uint32_t stack_size, const char* name,
               const ThreadOptions* options) {
  const ThreadOptions& chosen = options != nullptr ? *options : GetDefaultThreadOptions();
  ThreadOptionRecord record = {sizeof(ThreadOptionRecord), kOptionRecordKind, 0,
                               chosen.stack_memory_type, chosen.stack_memory_type};
  const bool pass_record = chosen.stack_memory_type != ThreadOptions::kDefaultStackMemoryType;
  id_ = g_create.load()(name, &Thread::EntryPoint, priority, stack_size, chosen.attribute,
                        chosen.affinity_mask, pass_record ? &record : nullptr);
}

Thread::~Thread() {
  if (id_ >= 0) (void)tovThreadDelete(id_);
}

int32_t Thread::Start() {
  if (started_.load()) return kThreadAlreadyStarted;
  if (id_ < 0) return id_;
  if (started_.exchange(true)) return kThreadAlreadyStarted;
  // Running before the thread exists: the new thread clears it when Run
  // returns, which may be before the start call does.
  running_.store(true);
  Thread* self = this;
  const int32_t rc = tovKernelStartThread(id_, sizeof self, &self);
  if (rc < 0) {
    // Never started: a later Start may try again.
    running_.store(false);
    started_.store(false);
    return rc;
  }
  return kThreadOk;
}

void Thread::Join() {
  if (id_ < 0 || !started_.load()) return;
  (void)tovKernelWaitThreadEnd(id_, nullptr, nullptr);
}

void Thread::ChangePriority(int32_t priority) {
  if (id_ >= 0) (void)tovThreadChangePriority(id_, priority);
}

void Thread::SetDefaultOptions(const ThreadOptions& options) { SetDefaultThreadOptions(options); }

int32_t Thread::EntryPoint(uint32_t arg_size, void* arg_block) {
  Thread* self = nullptr;
  if (arg_block == nullptr || arg_size < sizeof self) return 0;
  std::memcpy(&self, arg_block, sizeof self);
  // The per-thread file I/O setting of every framework thread.
  (void)tovIoQueryB(kThreadFileIoSetting, 0);
  (void)self->Run();
  self->running_.store(false);
  return 0;
}

}  // namespace qel
