// The display queue's thread and the sync objects. Internal to the stand-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/clock/host_thread.h"
#include "platform/clock/wait_queue.h"
#include "platform/gpu/tov_rvx.h"

struct TovRvxSyncObject {
  const void* target = nullptr;  // the memory a scene begun with it renders
  size_t target_bytes = 0;
  bool shared = false;  // made by the library for a client's buffer number
};

namespace platform::gpu {

class DisplayQueue {
 public:
  static DisplayQueue& Get();

  // Starts the display thread for the callback.
  void Start(TovRvxDisplayCallback callback, uint32_t record_size);
  // Runs the entries still queued, then ends the thread; nothing without one.
  void Stop();
  bool Running();
  // Copies the record and queues it; false without a display thread.
  bool Add(const void* record);
  // Returns once every entry queued so far has been handed to the callback
  // and the callback returned.
  void Drain();

 private:
  DisplayQueue() = default;
  void Run();

  std::mutex mutex_;
  WaitQueue changed_;
  std::deque<std::vector<uint8_t>> entries_;
  uint64_t queued_ = 0;
  uint64_t done_ = 0;
  bool running_ = false;
  bool stop_ = false;
  TovRvxDisplayCallback callback_ = nullptr;
  uint32_t record_size_ = 0;
  HostThread thread_;
};

// The largest record a display entry carries.
inline constexpr uint32_t kMaxDisplayRecordSize = 256;

// Forgets every shared buffer number and deletes the sync objects made for
// them (library end).
void DropSharedBuffers();

}  // namespace platform::gpu
