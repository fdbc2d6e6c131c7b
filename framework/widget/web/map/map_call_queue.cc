/*
 * Builds the lock and condition behind the pending-call table and publishes the newest queue
 * process-wide.
 */
#include "framework/widget/web/map/map_call_queue.h"

#include <atomic>
#include <new>

#include "framework/runtime/sync/cond.h"
#include "framework/runtime/sync/mutex.h"

namespace qel::widget {

namespace {

std::atomic<MapCallQueue*> current_queue{nullptr};

}  // namespace

MapCallQueue::MapCallQueue() {
  mutex_ = static_cast<Mutex*>(GlobalAlloc(sizeof(Mutex)));
  if (mutex_ != nullptr) {
    new (mutex_) Mutex(kMapCallQueueName, 0);
    cond_ = static_cast<Cond*>(GlobalAlloc(sizeof(Cond)));
    // The condition is built on the mutex, so it needs one, and the destructor must end the
    // condition first.
    if (cond_ != nullptr) new (cond_) Cond(mutex_, kMapCallQueueName, 0);
  }
  current_queue.store(this);
}

MapCallQueue::~MapCallQueue() {
  MapCallQueue* self = this;
  // Clears the pointer only if it still names this queue; destroying an older queue leaves a newer
  // one reachable.
  current_queue.compare_exchange_strong(self, nullptr);
  if (cond_ != nullptr) {
    cond_->~Cond();
    GlobalFree(cond_);
  }
  if (mutex_ != nullptr) {
    mutex_->~Mutex();
    GlobalFree(mutex_);
  }
}

MapCallQueue* MapCallQueue::Current() { return current_queue.load(); }

void MapCallQueue::Lock() {
  if (mutex_ != nullptr) mutex_->Lock();
}

void MapCallQueue::Unlock() {
  if (mutex_ != nullptr) mutex_->Unlock();
}

}  // namespace qel::widget
