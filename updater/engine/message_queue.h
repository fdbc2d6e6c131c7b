// A bounded queue of pointer-sized messages between the engine's two threads,
// with its own mutex and condition ("TovUpdaterCore"). The value 0 is the end
// marker.
//
// A closed queue still accepts messages while it has room and still delivers
// what it holds; closing only ends the waits (every waiter wakes).
#pragma once

#include <cstdint>

#include "platform/kernel/tov_kernel.h"
#include "updater/engine/core_object.h"

namespace updater {

using Message = uintptr_t;

enum class QueueWait : uint8_t { kNoWait = 0, kWait = 1 };

class MessageQueue : public CoreObject {
 public:
  explicit MessageQueue(uint32_t capacity);
  ~MessageQueue() override;

  // Creates the lock and the ring and preloads `n` messages. More than the
  // capacity, or n > 0 with no messages: 0x80180006; no memory: 0x80180001.
  [[nodiscard]] int32_t Init(const Message* messages, uint32_t n);
  // Puts the queue back to its state right after Init with these messages,
  // open again. Only while no other thread uses it.
  [[nodiscard]] int32_t Reload(const Message* messages, uint32_t n);
  // Full: 0x80180008 when closed, 0x8018000B without waiting, else waits.
  [[nodiscard]] int32_t Post(Message message, QueueWait wait);
  // Empty: 0x80180008 when closed, 0x8018000C without waiting, else waits.
  [[nodiscard]] int32_t Take(Message* out, QueueWait wait);
  void Close();

  bool closed() const;
  uint32_t count() const;

 private:
  void Lock() const;
  void Unlock() const;

  Message* ring_ = nullptr;
  uint32_t capacity_;
  uint32_t count_ = 0;
  uint32_t write_index_ = 0;
  uint32_t read_index_ = 0;
  mutable TovLwMutexWork mutex_;
  TovLwCondWork condition_;
  bool mutex_created_ = false;
  bool condition_created_ = false;
  bool closed_ = false;
};

}  // namespace updater
