// The ids of one kind of HTTP object: positive, handed out in rising order
// and not reused while the object lives. Lookups hand out a shared owner, so
// a call that is blocked on an object keeps it alive while another thread
// deletes its id.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

template <typename T>
class HttpIdTable {
 public:
  // The new object's id, or 0 when every id is taken.
  [[nodiscard]] int32_t Add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> hold(mutex_);
    for (int32_t tries = 0; tries < 1024; ++tries) {
      const int32_t id = next_;
      next_ = next_ == std::numeric_limits<int32_t>::max() ? 1 : next_ + 1;
      if (objects_.emplace(id, object).second) return id;
    }
    return 0;
  }
  std::shared_ptr<T> Find(int32_t id) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
  }
  // The object the id named (null when none); the id is free afterwards.
  std::shared_ptr<T> Remove(int32_t id) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = objects_.find(id);
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  std::mutex mutex_;
  std::map<int32_t, std::shared_ptr<T>> objects_;
  int32_t next_ = 1;
};

}  // namespace platform
