// The id tables behind the kernel's objects (threads, semaphores, event flags,
// callbacks). Internal to the kernel stand-in.
//
// Ids are positive and never reused within a run, so a stale id answers
// "illegal id" instead of reaching a newer object. Objects are shared: a
// thread blocked on an object keeps it alive after it is deleted, wakes, sees
// the deleted mark and answers kTovKernelErrorDeleted.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/kernel_internal.h"

namespace platform {

template <typename T>
class ObjectTable {
 public:
  // Stores the object; answers its id, or a negative code when ids run out.
  [[nodiscard]] int32_t Add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (next_id_ == INT32_MAX) return -1;
    const int32_t id = next_id_++;
    objects_.emplace(id, std::move(object));
    return id;
  }

  // The object of that id, or null for an id that is not (or no longer) in use.
  std::shared_ptr<T> Find(int32_t id) const {
    if (id <= 0) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
  }

  // Find and Remove for a kernel call: an unknown id gets a log line naming
  // the call.
  std::shared_ptr<T> FindFor(const char* call, int32_t id) const {
    std::shared_ptr<T> object = Find(id);
    if (object == nullptr) KernelLog("%s: unknown id %d", call, id);
    return object;
  }
  std::shared_ptr<T> RemoveFor(const char* call, int32_t id) {
    std::shared_ptr<T> object = Remove(id);
    if (object == nullptr) KernelLog("%s: unknown id %d", call, id);
    return object;
  }

  // Takes the object out of the table and hands it to the caller.
  std::shared_ptr<T> Remove(int32_t id) {
    if (id <= 0) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = objects_.find(id);
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  // Removes the object only while keep(object) is false, in one step with the
  // look-up; answers the object either way (null for an unknown id) and sets
  // *removed accordingly.
  template <typename Keep>
  std::shared_ptr<T> RemoveUnless(int32_t id, Keep keep, bool* removed) {
    *removed = false;
    if (id <= 0) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = objects_.find(id);
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<T> object = it->second;
    if (!keep(*object)) {
      objects_.erase(it);
      *removed = true;
    }
    return object;
  }

  // A snapshot of every live object with its id, in id order.
  std::vector<std::pair<int32_t, std::shared_ptr<T>>> Snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {objects_.begin(), objects_.end()};
  }

  size_t Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.size();
  }

 private:
  mutable std::mutex mutex_;
  int32_t next_id_ = 1;
  std::map<int32_t, std::shared_ptr<T>> objects_;
};

// A table that lives for the whole process and is never destroyed, so that
// threads still running while static destructors run find it intact.
template <typename T>
ObjectTable<T>& ProcessTable() {
  static ObjectTable<T>* const table = new ObjectTable<T>();
  return *table;
}

}  // namespace platform
