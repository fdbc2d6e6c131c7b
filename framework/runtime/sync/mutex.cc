#include "framework/runtime/sync/mutex.h"

namespace qel {
namespace {

// The framework's attribute bits; bit value 2 makes a mutex recursive.
constexpr uint32_t kMutexAttribute = 0x2000;
constexpr uint32_t kRecursiveMutexAttribute = 0x2000 | kTovLwMutexAttrRecursive;

uint32_t AttributeFor(uint32_t framework_attribute, uint32_t flags) {
  return (flags & kLockPlainAttributes) != 0 ? (framework_attribute & ~kMutexAttribute)
                                             : framework_attribute;
}

}  // namespace

// Lock, unlock and delete results are not examined: the kernel logs misuse,
// and there is nothing a caller could do about it.

Mutex::Mutex(const char* name, uint32_t flags) {
  (void)tovKernelCreateLwMutex(&work_, name, AttributeFor(kMutexAttribute, flags), 0, nullptr);
}

Mutex::~Mutex() { (void)tovKernelDeleteLwMutex(&work_); }

void Mutex::Lock() { (void)tovKernelLockLwMutex(&work_, 1, nullptr); }

void Mutex::Unlock() { (void)tovKernelUnlockLwMutex(&work_, 1); }

RecursiveMutex::RecursiveMutex(const char* name, uint32_t flags) {
  (void)tovKernelCreateLwMutex(&work_, name, AttributeFor(kRecursiveMutexAttribute, flags), 0,
                               nullptr);
}

RecursiveMutex::~RecursiveMutex() { (void)tovKernelDeleteLwMutex(&work_); }

void RecursiveMutex::Lock() { (void)tovKernelLockLwMutex(&work_, 1, nullptr); }

void RecursiveMutex::Unlock() { (void)tovKernelUnlockLwMutex(&work_, 1); }

}  // namespace qel
