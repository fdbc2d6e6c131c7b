// MapCallQueue: the map core's queue of script calls that wait for the
// page's answer. Its mutex "_MapCoreJsMethodInvocationQueue" guards the
// process-wide pending-call table (MapPendingCalls); its condition of the
// same name is there for callers that wait for an answer. The queue keeps
// the last zoom level the core reported to the map listener.
//
// The newest queue is reachable process-wide (Current) while it exists.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel {
class Cond;
class Mutex;
}  // namespace qel

namespace qel::widget {

class MapCore;

inline constexpr char kMapCallQueueName[] = "_MapCoreJsMethodInvocationQueue";

class MapCallQueue {
 public:
  MapCallQueue();
  ~MapCallQueue();
  MapCallQueue(const MapCallQueue&) = delete;
  MapCallQueue& operator=(const MapCallQueue&) = delete;

  static MapCallQueue* Current();

  void SetOwner(MapCore* core) {
    message_owner_ = core;
    answer_owner_ = core;
  }
  // Either may be null when its allocation failed; the table is then used
  // without the lock.
  Mutex* mutex() const { return mutex_; }
  Cond* cond() const { return cond_; }
  MapCore* owner() const { return message_owner_; }
  uint32_t last_reported_level = 0;

  // Runs `work` holding the queue's mutex (when there is one).
  template <typename Work>
  void Locked(Work&& work);

 private:
  void Lock();
  void Unlock();

  Mutex* mutex_ = nullptr;  // owned
  Cond* cond_ = nullptr;    // owned
  MapCore* message_owner_ = nullptr;
  MapCore* answer_owner_ = nullptr;
};

template <typename Work>
void MapCallQueue::Locked(Work&& work) {
  Lock();
  work();
  Unlock();
}

}  // namespace qel::widget
