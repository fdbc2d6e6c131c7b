#include "framework/runtime/sync/semaphore.h"

#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kSemaphoreAttribute = 0x2000;

}  // namespace

Semaphore::Semaphore(const char* name, int32_t initial_count, int32_t max_count)
    : id_(tovKernelCreateSema(name, kSemaphoreAttribute, initial_count, max_count, nullptr)) {}

Semaphore::~Semaphore() {
  if (id_ > 0) (void)tovKernelDeleteSema(id_);
}

void Semaphore::Wait() { (void)tovKernelWaitSema(id_, 1, nullptr); }

void Semaphore::Signal() { (void)tovKernelSignalSema(id_, 1); }

}  // namespace qel
