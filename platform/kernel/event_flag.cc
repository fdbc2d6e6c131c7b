// Event flags: a 32-bit pattern that threads set, clear, poll and wait on.
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/object_table.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

// Keeps each event flag as a 32-bit pattern in a table keyed by id, and changes or reads that
// pattern under the flag's own guard once it is published. Waiting and polling share one path:
// look up the id and check the arguments, test the pattern, then consume bits in the same locked
// stretch, so two threads cannot both take bits that one of them clears. Setting bits and deleting
// the flag wake the waiters, which test again for themselves.
struct EventFlag : WaitableObject {
  uint32_t pattern = 0;
};

ObjectTable<EventFlag>& Table() { return ProcessTable<EventFlag>(); }

constexpr uint32_t kKnownModeBits =
    kTovEventWaitOr | kTovEventWaitClearAll | kTovEventWaitClearPattern;

bool ModeIsValid(uint32_t mode) {
  if ((mode & ~kKnownModeBits) != 0) return false;
  // Clearing everything and clearing the pattern exclude each other.
  return (mode & (kTovEventWaitClearAll | kTovEventWaitClearPattern)) !=
         (kTovEventWaitClearAll | kTovEventWaitClearPattern);
}

// With pattern 0x5 and bits 0x3, the OR mode holds because bit 0 is set, while the default mode
// fails because bit 1 is missing.
bool Satisfied(uint32_t pattern, uint32_t bits, uint32_t mode) {
  if ((mode & kTovEventWaitOr) != 0) return (pattern & bits) != 0;
  return (pattern & bits) == bits;
}

// Hands out the pattern that satisfied the wait and consumes what the mode
// asks for. Called with the flag's guard held.
void Consume(EventFlag& flag, uint32_t bits, uint32_t mode, uint32_t* out_bits) {
  // Copied before any clearing, so the caller sees the bits that ended its wait.
  if (out_bits != nullptr) *out_bits = flag.pattern;
  if ((mode & kTovEventWaitClearAll) != 0) {
    flag.pattern = 0;
  } else if ((mode & kTovEventWaitClearPattern) != 0) {
    // Only the requested bits go: pattern 0x7 with bits 0x3 leaves 0x4.
    flag.pattern &= ~bits;
  }
}

std::shared_ptr<EventFlag> FindChecked(const char* call, int32_t id, uint32_t bits, uint32_t mode,
                                       int32_t* error) {
  auto flag = Table().FindFor(call, id);
  if (flag == nullptr) {
    *error = kTovKernelErrorIllegalId;
    return nullptr;
  }
  // Zero bits are refused because the default mode would hold at once and the OR mode could never
  // hold.
  if (bits == 0 || !ModeIsValid(mode)) {
    KernelLog("%s: \"%s\" bits 0x%x, mode 0x%x refused", call, flag->name.c_str(), bits, mode);
    *error = kTovKernelErrorIllegalArg;
    return nullptr;
  }
  return flag;
}

}  // namespace
}  // namespace platform

using platform::KernelLog;

int32_t tovKernelCreateEventFlag(const char* name, uint32_t attr, uint32_t initial_bits,
                                 const void* options) {
  auto flag = std::make_shared<platform::EventFlag>();
  flag->name = name != nullptr ? name : "";
  // Needs no guard, as no other thread can reach the flag before it is in the table.
  flag->pattern = initial_bits;
  const int32_t id = platform::Table().Add(std::move(flag));
  return id > 0 ? id : kTovKernelErrorNoMemory;
}

int32_t tovThreadSetEventFlag(int32_t id, uint32_t bits) {
  const auto flag = platform::Table().FindFor("tovThreadSetEventFlag", id);
  if (flag == nullptr) return kTovKernelErrorIllegalId;
  std::lock_guard<std::mutex> lock(flag->guard);
  flag->pattern |= bits;
  // Every waiter re-checks its own bits and mode; the first one satisfied
  // consumes what its mode says, the others see what is left.
  flag->changed.NotifyAll();
  return kTovKernelOk;
}

int32_t tovThreadClearEventFlag(int32_t id, uint32_t bits) {
  const auto flag = platform::Table().FindFor("tovThreadClearEventFlag", id);
  if (flag == nullptr) return kTovKernelErrorIllegalId;
  std::lock_guard<std::mutex> lock(flag->guard);
  // The argument is a mask of the bits to keep: pattern 0x7 with bits 0x5 leaves 0x5. Nobody is
  // woken, since removing bits cannot satisfy a wait.
  flag->pattern &= bits;
  return kTovKernelOk;
}

int32_t tovThreadPollEventFlag(int32_t id, uint32_t bits, uint32_t mode, uint32_t* out_bits) {
  int32_t error = kTovKernelOk;
  const auto flag = platform::FindChecked("tovThreadPollEventFlag", id, bits, mode, &error);
  if (flag == nullptr) return error;
  std::lock_guard<std::mutex> lock(flag->guard);
  if (!platform::Satisfied(flag->pattern, bits, mode)) {
    // A failed poll still reports the current pattern and consumes nothing.
    if (out_bits != nullptr) *out_bits = flag->pattern;
    return kTovKernelErrorTimeout;
  }
  platform::Consume(*flag, bits, mode, out_bits);
  return kTovKernelOk;
}

int32_t tovKernelWaitEventFlag(int32_t id, uint32_t bits, uint32_t mode, uint32_t* out_bits,
                               uint32_t* timeout_us) {
  int32_t error = kTovKernelOk;
  const auto flag = platform::FindChecked("tovKernelWaitEventFlag", id, bits, mode, &error);
  if (flag == nullptr) return error;
  std::unique_lock<std::mutex> lock(flag->guard);
  const bool ok = platform::WaitWithTimeout(
      flag->changed, lock, timeout_us, {"an event flag", flag->name.c_str()},
      [&] { return flag->deleted || platform::Satisfied(flag->pattern, bits, mode); });
  // Tested before the wait's result, because deletion also ends the wait as done. Deletion wins
  // even if the bits are present, and out_bits stays unwritten.
  if (flag->deleted) return kTovKernelErrorDeleted;
  if (!ok) {
    if (out_bits != nullptr) *out_bits = flag->pattern;
    return kTovKernelErrorTimeout;
  }
  platform::Consume(*flag, bits, mode, out_bits);
  return kTovKernelOk;
}

int32_t tovThreadDeleteEventFlag(int32_t id) {
  const auto flag = platform::Table().RemoveFor("tovThreadDeleteEventFlag", id);
  if (flag == nullptr) return kTovKernelErrorIllegalId;
  // Takes the guard itself, so it must be called without it. Waiters hold their own reference,
  // which keeps the flag alive after its removal from the table.
  flag->MarkDeleted();
  return kTovKernelOk;
}
