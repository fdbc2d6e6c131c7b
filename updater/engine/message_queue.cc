#include "updater/engine/message_queue.h"

#include "updater/engine/engine_result.h"
#include "updater/engine/updater_core.h"

namespace updater {
namespace {

constexpr uint32_t kQueueAttributes = 0x2000;
constexpr size_t kRingAlignment = 512;

}  // namespace

MessageQueue::MessageQueue(uint32_t capacity) : capacity_(capacity) {}

MessageQueue::~MessageQueue() {
  if (condition_created_) (void)tovKernelDeleteLwCond(&condition_);
  if (mutex_created_) (void)tovKernelDeleteLwMutex(&mutex_);
  UpdaterCore::Free(ring_);
}

void MessageQueue::Lock() const { (void)tovKernelLockLwMutex(&mutex_, 1, nullptr); }
void MessageQueue::Unlock() const { (void)tovKernelUnlockLwMutex(&mutex_, 1); }

int32_t MessageQueue::Init(const Message* messages, uint32_t n) {
  if (n > capacity_ || (n > 0 && messages == nullptr)) return kEngineErrorInvalidArgument;
  if (!mutex_created_) {
    const int32_t rc =
        tovKernelCreateLwMutex(&mutex_, "TovUpdaterCore", kQueueAttributes, 0, nullptr);
    if (rc < 0) return rc;
    mutex_created_ = true;
  }
  if (!condition_created_) {
    const int32_t rc = tovKernelCreateLwCond(&condition_, "TovUpdaterCore", kQueueAttributes,
                                             &mutex_, nullptr);
    if (rc < 0) return rc;
    condition_created_ = true;
  }
  if (ring_ == nullptr && capacity_ > 0) {
    ring_ = static_cast<Message*>(UpdaterCore::Memalign(kRingAlignment, capacity_ * sizeof(Message)));
    if (ring_ == nullptr) return kEngineErrorNoMemory;
  }
  return Reload(messages, n);
}

int32_t MessageQueue::Reload(const Message* messages, uint32_t n) {
  if (n > capacity_ || (n > 0 && messages == nullptr)) return kEngineErrorInvalidArgument;
  if (!mutex_created_ || (capacity_ > 0 && ring_ == nullptr)) return kEngineErrorBadState;
  Lock();
  for (uint32_t i = 0; i < n; ++i) ring_[i] = messages[i];
  count_ = n;
  write_index_ = capacity_ > 0 ? n % capacity_ : 0;
  read_index_ = 0;
  closed_ = false;
  Unlock();
  return kEngineOk;
}

int32_t MessageQueue::Post(Message message, QueueWait wait) {
  if (!mutex_created_) return kEngineErrorBadState;
  Lock();
  while (count_ >= capacity_) {
    if (closed_) {
      Unlock();
      return kEngineErrorQueueClosed;
    }
    if (wait == QueueWait::kNoWait) {
      Unlock();
      return kEngineErrorQueueFull;
    }
    (void)tovKernelWaitLwCond(&condition_, nullptr);
  }
  ring_[write_index_] = message;
  write_index_ = (write_index_ + 1) % capacity_;
  ++count_;
  (void)tovKernelSignalLwCond(&condition_);
  Unlock();
  return kEngineOk;
}

int32_t MessageQueue::Take(Message* out, QueueWait wait) {
  if (out == nullptr) return kEngineErrorInvalidArgument;
  if (!mutex_created_) return kEngineErrorBadState;
  Lock();
  while (count_ == 0) {
    if (closed_) {
      Unlock();
      return kEngineErrorQueueClosed;
    }
    if (wait == QueueWait::kNoWait) {
      Unlock();
      return kEngineErrorQueueEmpty;
    }
    (void)tovKernelWaitLwCond(&condition_, nullptr);
  }
  *out = ring_[read_index_];
  read_index_ = (read_index_ + 1) % capacity_;
  --count_;
  (void)tovKernelSignalLwCond(&condition_);
  Unlock();
  return kEngineOk;
}

void MessageQueue::Close() {
  if (!mutex_created_) return;
  Lock();
  closed_ = true;
  // Every waiter must see the close, not just one of them.
  (void)tovKernelSignalLwCondAll(&condition_);
  Unlock();
}

bool MessageQueue::closed() const {
  if (!mutex_created_) return closed_;
  Lock();
  const bool closed = closed_;
  Unlock();
  return closed;
}

uint32_t MessageQueue::count() const {
  if (!mutex_created_) return count_;
  Lock();
  const uint32_t count = count_;
  Unlock();
  return count;
}

}  // namespace updater
