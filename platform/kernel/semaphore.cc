// Counting semaphores with a maximum, kept in an id table.
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/object_table.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

// The guard inherited from WaitableObject covers both counts; once created, count stays between 0
// and max_count.
struct Semaphore : WaitableObject {
  int32_t count = 0;
  int32_t max_count = 0;
};

ObjectTable<Semaphore>& Table() { return ProcessTable<Semaphore>(); }

}  // namespace
}  // namespace platform

using platform::KernelLog;

int32_t tovKernelCreateSema(const char* name, uint32_t attr, int32_t initial_count,
                            int32_t max_count, const void* options) {
  if (max_count <= 0 || initial_count < 0 || initial_count > max_count) {
    KernelLog("tovKernelCreateSema: \"%s\" count %d, maximum %d refused",
              name != nullptr ? name : "", initial_count, max_count);
    return kTovKernelErrorIllegalArg;
  }
  auto sema = std::make_shared<platform::Semaphore>();
  sema->name = name != nullptr ? name : "";
  sema->count = initial_count;
  sema->max_count = max_count;
  const int32_t id = platform::Table().Add(std::move(sema));
  // Add answers -1 when ids run out, which becomes the kernel's own code here.
  return id > 0 ? id : kTovKernelErrorNoMemory;
}

int32_t tovKernelWaitSema(int32_t id, int32_t count, uint32_t* timeout_us) {
  // This shared reference keeps the semaphore alive through the wait, even if a delete takes it
  // out of the table meanwhile.
  const auto sema = platform::Table().FindFor("tovKernelWaitSema", id);
  if (sema == nullptr) return kTovKernelErrorIllegalId;
  std::unique_lock<std::mutex> lock(sema->guard);
  // A count above the maximum could never be met, so it is refused instead of blocking forever.
  if (count <= 0 || count > sema->max_count) {
    KernelLog("tovKernelWaitSema: \"%s\" count %d refused", sema->name.c_str(), count);
    return kTovKernelErrorIllegalArg;
  }
  const bool ok =
      platform::WaitWithTimeout(sema->changed, lock, timeout_us, {"a semaphore", sema->name.c_str()},
                                [&] { return sema->deleted || sema->count >= count; });
  // The wait also ends well on deletion, so this test comes first; otherwise a deleted semaphore
  // would be taken for a successful wait.
  if (sema->deleted) return kTovKernelErrorDeleted;
  if (!ok) return kTovKernelErrorTimeout;
  sema->count -= count;
  return kTovKernelOk;
}

int32_t tovKernelSignalSema(int32_t id, int32_t count) {
  const auto sema = platform::Table().FindFor("tovKernelSignalSema", id);
  if (sema == nullptr) return kTovKernelErrorIllegalId;
  std::lock_guard<std::mutex> lock(sema->guard);
  // Comparing with the room left avoids overflow in a sum: with count 8 of 10, a signal of 3
  // exceeds the room of 2 and leaves count unchanged.
  if (count <= 0 || count > sema->max_count - sema->count) {
    KernelLog("tovKernelSignalSema: \"%s\" count %d over the maximum %d", sema->name.c_str(), count,
              sema->max_count);
    return kTovKernelErrorIllegalArg;
  }
  sema->count += count;
  // Waiters may want different counts: each re-checks.
  sema->changed.NotifyAll();
  return kTovKernelOk;
}

int32_t tovKernelDeleteSema(int32_t id) {
  // Leaving the table first makes later calls answer illegal id; threads already waiting hold
  // their own reference and learn of the deletion from the mark.
  const auto sema = platform::Table().RemoveFor("tovKernelDeleteSema", id);
  if (sema == nullptr) return kTovKernelErrorIllegalId;
  sema->MarkDeleted();
  return kTovKernelOk;
}
