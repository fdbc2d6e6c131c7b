// Kernel threads over host threads, with the thread table, the calling
// thread's identity, priorities and delays.
//
// A thread is created dormant, started once with an argument block that the
// kernel copies, runs its entry on a host thread, and ends when the entry
// returns or calls tovThreadQueryA. Its record stays in the table until it is
// deleted, so that its exit status can be collected.
#include <pthread.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/host_thread.h"
#include "platform/clock/wait_queue.h"
#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/kernel/object_table.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

// The smallest stack a creator may ask for. Host threads get the host's
// usual stack whatever the size, since host code needs more than a console
// thread would.
constexpr uint32_t kMinimumStackSize = 0x1000;

enum class ThreadState { kDormant, kRunning, kEnded };

struct ThreadRecord {
  std::mutex guard;
  WaitQueue ended;
  std::string name;
  TovThreadEntry entry = nullptr;
  int32_t priority = 0;
  uint32_t stack_size = 0;
  uint32_t attr = 0;
  int32_t affinity_mask = 0;
  bool foreign = false;  // a host thread the kernel did not create
  ThreadState state = ThreadState::kDormant;
  int32_t exit_status = 0;
  // The kernel's copy of the argument block, 8-byte aligned for the
  // addresses callers keep in it.
  std::vector<uint64_t> args;
  uint32_t arg_size = 0;

  std::mutex join_guard;  // one joiner at a time
  HostThread host;
};

// What tovThreadQueryA throws to unwind the thread's entry; caught only by
// the trampoline. Not derived from std::exception, so that handlers for
// ordinary errors leave it alone.
struct ThreadExit {
  int32_t status;
};

ObjectTable<ThreadRecord>& Table() { return ProcessTable<ThreadRecord>(); }

ArrangedCreationFault& Fault() {
  static ArrangedCreationFault* const fault = new ArrangedCreationFault();
  return *fault;
}

// The calling thread's id and record. A host thread that the kernel did not
// create gets a record on first use, removed again when the thread ends.
struct CurrentThread {
  int32_t id = 0;
  std::shared_ptr<ThreadRecord> record;
  ~CurrentThread() {
    if (record != nullptr && record->foreign) Table().Remove(id);
  }
};

thread_local CurrentThread t_current;

void Trampoline(std::shared_ptr<ThreadRecord> record, int32_t id) {
  t_current.id = id;
  t_current.record = record;
  void* args = record->arg_size > 0 ? record->args.data() : nullptr;
  int32_t status;
  try {
    status = record->entry(record->arg_size, args);
  } catch (const ThreadExit& exit) {
    status = exit.status;
  }
  {
    std::lock_guard<std::mutex> lock(record->guard);
    record->state = ThreadState::kEnded;
    record->exit_status = status;
  }
  record->ended.NotifyAll();
}

// Waits until the host thread has finished completely (its thread-local
// objects destroyed too).
void JoinHost(ThreadRecord& record) {
  std::lock_guard<std::mutex> lock(record.join_guard);
  record.host.Join();
}

std::shared_ptr<ThreadRecord> FindThread(int32_t thread_id) {
  if (thread_id == kTovThreadSelf) {
    tovThreadGetId();
    return t_current.record;
  }
  return Table().Find(thread_id);
}

}  // namespace

void KernelFailThreadCreation(int nth, int32_t code) { Fault().Arrange(nth, code); }

}  // namespace platform

using platform::KernelLog;
using platform::ThreadRecord;
using platform::ThreadState;

int32_t tovKernelCreateThread(const char* name, TovThreadEntry entry, int32_t priority,
                              uint32_t stack_size, uint32_t attr, int32_t affinity_mask,
                              const void* option_record) {
  if (name == nullptr || entry == nullptr) {
    KernelLog("tovKernelCreateThread: a thread needs a name and an entry");
    return kTovKernelErrorIllegalArg;
  }
  if (stack_size < platform::kMinimumStackSize) {
    KernelLog("tovKernelCreateThread: \"%s\" stack size %u below the minimum %u", name, stack_size,
              platform::kMinimumStackSize);
    return kTovKernelErrorIllegalArg;
  }
  if (const int32_t fault = platform::Fault().Take(); fault != 0) return fault;
  auto record = std::make_shared<ThreadRecord>();
  record->name = name;
  record->entry = entry;
  record->priority = priority;
  record->stack_size = stack_size;
  record->attr = attr;
  record->affinity_mask = affinity_mask;
  const int32_t id = platform::Table().Add(std::move(record));
  return id > 0 ? id : kTovKernelErrorNoMemory;
}

int32_t tovKernelStartThread(int32_t thread_id, uint32_t arg_size, const void* arg_block) {
  const auto record = platform::Table().Find(thread_id);
  if (record == nullptr || record->foreign) {
    KernelLog("tovKernelStartThread: unknown id %d", thread_id);
    return kTovKernelErrorIllegalId;
  }
  if (arg_size > 0 && arg_block == nullptr) {
    KernelLog("tovKernelStartThread: %u argument bytes without a block", arg_size);
    return kTovKernelErrorIllegalArg;
  }
  std::lock_guard<std::mutex> lock(record->guard);
  if (record->state != ThreadState::kDormant) return kTovKernelErrorAlreadyStarted;
  record->args.assign((static_cast<size_t>(arg_size) + 7) / 8, 0);
  if (arg_size > 0) std::memcpy(record->args.data(), arg_block, arg_size);
  record->arg_size = arg_size;
  try {
    record->host.Start(record->name, [record, thread_id] { platform::Trampoline(record, thread_id); });
  } catch (const std::system_error&) {
    KernelLog("tovKernelStartThread: \"%s\": no host thread", record->name.c_str());
    return kTovKernelErrorNoMemory;
  }
  record->state = ThreadState::kRunning;
  return kTovKernelOk;
}

int32_t tovKernelWaitThreadEnd(int32_t thread_id, int32_t* exit_status, uint32_t* timeout_us) {
  const auto record = platform::Table().Find(thread_id);
  if (record == nullptr || record->foreign) {
    KernelLog("tovKernelWaitThreadEnd: unknown id %d", thread_id);
    return kTovKernelErrorIllegalId;
  }
  if (thread_id == tovThreadGetId()) {
    KernelLog("tovKernelWaitThreadEnd: thread %d would wait for itself", thread_id);
    return kTovKernelErrorIllegalArg;
  }
  {
    std::unique_lock<std::mutex> lock(record->guard);
    if (record->state == ThreadState::kDormant) return kTovKernelErrorNotStarted;
    const bool ended = platform::WaitWithTimeout(
        record->ended, lock, timeout_us, {"a thread's end", record->name.c_str()},
        [&] { return record->state == ThreadState::kEnded; });
    if (!ended) return kTovKernelErrorTimeout;
    if (exit_status != nullptr) *exit_status = record->exit_status;
  }
  platform::JoinHost(*record);
  return kTovKernelOk;
}

int32_t tovThreadDelete(int32_t thread_id) {
  bool removed = false;
  const auto record = platform::Table().RemoveUnless(
      thread_id,
      [](ThreadRecord& r) {
        std::lock_guard<std::mutex> lock(r.guard);
        return r.foreign || r.state == ThreadState::kRunning;
      },
      &removed);
  if (record == nullptr || record->foreign) {
    KernelLog("tovThreadDelete: unknown id %d", thread_id);
    return kTovKernelErrorIllegalId;
  }
  if (!removed) {
    KernelLog("tovThreadDelete: thread %d \"%s\" is still running", thread_id,
              record->name.c_str());
    return kTovKernelErrorNotDormant;
  }
  platform::JoinHost(*record);
  return kTovKernelOk;
}

void tovThreadQueryA(int32_t exit_status) {
  tovThreadGetId();
  if (platform::t_current.record != nullptr && !platform::t_current.record->foreign) {
    throw platform::ThreadExit{exit_status};
  }
  // A host thread the kernel did not start has no trampoline to return to;
  // the host's own thread exit unwinds it, destructors included.
  KernelLog("tovThreadQueryA: ending a thread the kernel did not create (status %d)", exit_status);
  pthread_exit(nullptr);
}

int32_t tovThreadChangePriority(int32_t thread_id, int32_t priority) {
  const auto record = platform::FindThread(thread_id);
  if (record == nullptr) {
    KernelLog("tovThreadChangePriority: unknown id %d", thread_id);
    return kTovKernelErrorIllegalId;
  }
  std::lock_guard<std::mutex> lock(record->guard);
  record->priority = priority;
  return kTovKernelOk;
}

int32_t tovThreadGetPriority(int32_t thread_id) {
  const auto record = platform::FindThread(thread_id);
  if (record == nullptr) {
    KernelLog("tovThreadGetPriority: unknown id %d", thread_id);
    return kTovKernelErrorIllegalId;
  }
  std::lock_guard<std::mutex> lock(record->guard);
  return record->priority;
}

int32_t tovThreadGetId() {
  platform::CurrentThread& current = platform::t_current;
  if (current.id == 0) {
    auto record = std::make_shared<ThreadRecord>();
    record->foreign = true;
    record->state = ThreadState::kRunning;
    current.record = record;
    current.id = platform::Table().Add(std::move(record));
  }
  return current.id;
}

const char* tovThreadGetName(int32_t thread_id) {
  const auto record = platform::FindThread(thread_id);
  // The name lives as long as the record, which the table keeps until the
  // thread is deleted.
  return record != nullptr ? record->name.c_str() : "";
}

int32_t tovThreadDelay(uint32_t microseconds) {
  platform::Clock::Delay(microseconds, {"a delay", nullptr});
  return kTovKernelOk;
}
