// The host's stand-in for the console kernel (TovLibKernel) and thread manager
// (TovThreadmgr): named threads, lightweight mutexes and conditions,
// semaphores, event flags, delays, per-thread callbacks, the process clock and
// the debug print.
//
// Every call answers 0 (or an id, a count) on success and a negative
// 0x8002xxxx code on failure. All waiting goes through the one platform clock
// (platform/clock/clock.h), so QRT_CLOCK=virtual makes delays and time-outs
// instant and repeatable.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Result codes of the kernel.
inline constexpr int32_t kTovKernelOk = 0;
inline constexpr int32_t kTovKernelErrorIllegalArg = static_cast<int32_t>(0x80020001);
inline constexpr int32_t kTovKernelErrorNoMemory = static_cast<int32_t>(0x80020002);
inline constexpr int32_t kTovKernelErrorIllegalId = static_cast<int32_t>(0x80020003);
inline constexpr int32_t kTovKernelErrorNotStarted = static_cast<int32_t>(0x80020004);
inline constexpr int32_t kTovKernelErrorTimeout = static_cast<int32_t>(0x80028005);
inline constexpr int32_t kTovKernelErrorAlreadyStarted = static_cast<int32_t>(0x80020006);
inline constexpr int32_t kTovKernelErrorNotOwner = static_cast<int32_t>(0x80020007);
inline constexpr int32_t kTovKernelErrorDeleted = static_cast<int32_t>(0x80020008);
// A thread that is still running cannot be deleted.
inline constexpr int32_t kTovKernelErrorNotDormant = static_cast<int32_t>(0x80020009);
// A thread locked a non-recursive mutex that it already holds; waiting would
// never end, so the lock is refused.
inline constexpr int32_t kTovKernelErrorLockOwned = static_cast<int32_t>(0x8002000A);

// ---- Lightweight mutexes and conditions ----------------------------------
// The caller owns the work area; the kernel keeps its state there. A mutex
// whose attribute has bit value 2 is recursive.
inline constexpr uint32_t kTovLwMutexAttrRecursive = 0x2;

struct TovLwMutexWork {
  alignas(8) unsigned char opaque[32];
};
struct TovLwCondWork {
  alignas(8) unsigned char opaque[16];
};

[[nodiscard]] int32_t tovKernelCreateLwMutex(TovLwMutexWork* work, const char* name, uint32_t attr,
                                             int32_t initial_count, const void* options);
// Blocks until owned (timeout_us null) or until the time-out passes
// (kTovKernelErrorTimeout). A recursive mutex counts its holder's locks.
[[nodiscard]] int32_t tovKernelLockLwMutex(TovLwMutexWork* work, int32_t count,
                                           uint32_t* timeout_us);
// Like lock, but answers kTovKernelErrorTimeout at once when it is held.
[[nodiscard]] int32_t tovKernelTryLockLwMutex(TovLwMutexWork* work, int32_t count);
[[nodiscard]] int32_t tovKernelUnlockLwMutex(TovLwMutexWork* work, int32_t count);
[[nodiscard]] int32_t tovKernelDeleteLwMutex(TovLwMutexWork* work);

[[nodiscard]] int32_t tovKernelCreateLwCond(TovLwCondWork* work, const char* name, uint32_t attr,
                                            TovLwMutexWork* mutex, const void* options);
// The caller holds the bound mutex; it is released during the wait and held
// again on return, with the same recursion count. A time-out answers
// kTovKernelErrorTimeout.
[[nodiscard]] int32_t tovKernelWaitLwCond(TovLwCondWork* work, uint32_t* timeout_us);
[[nodiscard]] int32_t tovKernelSignalLwCond(TovLwCondWork* work);
[[nodiscard]] int32_t tovKernelSignalLwCondAll(TovLwCondWork* work);
[[nodiscard]] int32_t tovKernelDeleteLwCond(TovLwCondWork* work);

// ---- Semaphores -----------------------------------------------------------
[[nodiscard]] int32_t tovKernelCreateSema(const char* name, uint32_t attr, int32_t initial_count,
                                          int32_t max_count, const void* options);
[[nodiscard]] int32_t tovKernelWaitSema(int32_t id, int32_t count, uint32_t* timeout_us);
// Gives count units back; more than the maximum answers kTovKernelErrorIllegalArg.
[[nodiscard]] int32_t tovKernelSignalSema(int32_t id, int32_t count);
[[nodiscard]] int32_t tovKernelDeleteSema(int32_t id);

// ---- Event flags ----------------------------------------------------------
// Wait modes: all bits (0) or any bit (1); on wake clear every bit (2) or the
// bits that were waited for (4). Mode 4 thus waits for all given bits and
// consumes them.
inline constexpr uint32_t kTovEventWaitAnd = 0x0;
inline constexpr uint32_t kTovEventWaitOr = 0x1;
inline constexpr uint32_t kTovEventWaitClearAll = 0x2;
inline constexpr uint32_t kTovEventWaitClearPattern = 0x4;

[[nodiscard]] int32_t tovKernelCreateEventFlag(const char* name, uint32_t attr,
                                               uint32_t initial_bits, const void* options);
[[nodiscard]] int32_t tovThreadSetEventFlag(int32_t id, uint32_t bits);
// Keeps only the given bits: the new pattern is pattern & bits.
[[nodiscard]] int32_t tovThreadClearEventFlag(int32_t id, uint32_t bits);
// Answers kTovKernelErrorTimeout at once when the condition does not hold.
[[nodiscard]] int32_t tovThreadPollEventFlag(int32_t id, uint32_t bits, uint32_t mode,
                                             uint32_t* out_bits);
[[nodiscard]] int32_t tovKernelWaitEventFlag(int32_t id, uint32_t bits, uint32_t mode,
                                             uint32_t* out_bits, uint32_t* timeout_us);
[[nodiscard]] int32_t tovThreadDeleteEventFlag(int32_t id);

// ---- Threads --------------------------------------------------------------
// The entry gets the kernel's copy of the argument block given at start.
using TovThreadEntry = int32_t (*)(uint32_t arg_size, void* arg_block);

inline constexpr int32_t kTovThreadSelf = 0;

[[nodiscard]] int32_t tovKernelCreateThread(const char* name, TovThreadEntry entry,
                                            int32_t priority, uint32_t stack_size, uint32_t attr,
                                            int32_t affinity_mask, const void* option_record);
[[nodiscard]] int32_t tovKernelStartThread(int32_t thread_id, uint32_t arg_size,
                                           const void* arg_block);
// Waits for the thread's end; the exit status is what its entry returned or
// passed to tovThreadQueryA.
[[nodiscard]] int32_t tovKernelWaitThreadEnd(int32_t thread_id, int32_t* exit_status,
                                             uint32_t* timeout_us);
// Frees a thread that has ended (or was never started).
[[nodiscard]] int32_t tovThreadDelete(int32_t thread_id);
// Ends the calling thread with the given exit status; does not return.
[[noreturn]] void tovThreadQueryA(int32_t exit_status);
[[nodiscard]] int32_t tovThreadChangePriority(int32_t thread_id, int32_t priority);
[[nodiscard]] int32_t tovThreadGetPriority(int32_t thread_id);
// Id of the calling thread (threads the kernel did not create get one too).
int32_t tovThreadGetId();
// Name the thread was created with ("" for threads the kernel did not create).
const char* tovThreadGetName(int32_t thread_id);
// Suspends the calling thread for at least the given time.
[[nodiscard]] int32_t tovThreadDelay(uint32_t microseconds);

// ---- Per-thread callbacks ---------------------------------------------------
// A callback belongs to the thread that created it; notifications queue up and
// run on that thread when it calls tovThreadQueryD.
using TovCallbackFunction = int32_t (*)(int32_t notify_id, int32_t notify_count,
                                        int32_t notify_arg, void* common);

[[nodiscard]] int32_t tovThreadCreateCallback(const char* name, uint32_t attr,
                                              TovCallbackFunction function, void* common);
[[nodiscard]] int32_t tovThreadDeleteCallback(int32_t callback_id);
// Queues one notification for the callback (used by the other stand-ins, such
// as the power and remote-control services).
[[nodiscard]] int32_t tovThreadNotifyCallback(int32_t callback_id, int32_t notify_arg);
// Runs the calling thread's pending callback notifications; answers how many ran.
int32_t tovThreadQueryD();

// ---- Process clock and queries ----------------------------------------------
// Process time in microseconds, monotonic, from the one platform clock.
uint64_t tovKernelQueryD();
// A value that differs between runs (seeds the heap's magic word).
uint32_t tovKernelQueryE(int32_t selector);
// A process query whose answer the framework stores and never reads.
int32_t tovKernelQueryA(int32_t index);

// ---- Debug print --------------------------------------------------------------
// Writes the exact formatted text to the debug output (stderr, or the capture
// below). Answers the number of characters written.
int32_t tovKernelPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t tovKernelVprintf(const char* format, va_list args);

// ---- String helpers ---------------------------------------------------------------
void* tovKernelMemcpy(void* dst, const void* src, size_t n);
void* tovKernelMemset(void* dst, int value, size_t n);
int tovKernelStrcmp(const char* a, const char* b);
int tovKernelStrncmp(const char* a, const char* b, size_t n);
char* tovKernelStrncpy(char* dst, const char* src, size_t n);
char* tovKernelStrncat(char* dst, const char* src, size_t n);
size_t tovKernelStrlcpy(char* dst, const char* src, size_t size);
size_t tovKernelStrlcat(char* dst, const char* src, size_t size);
int tovKernelVsnprintf(char* dst, size_t size, const char* format, va_list args);
long tovKernelStrtol(const char* text, char** end, int base);
// Character class bits of a byte: 0x01 upper, 0x02 lower, 0x04 digit,
// 0x08 space, 0x10 punctuation, 0x20 control, 0x40 hex digit, 0x80 blank.
uint32_t tovKernelCharClass(int c);
