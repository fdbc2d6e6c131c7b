// The producer/consumer pair of an engine run. The calling thread (the
// producer, Produce) takes empty buffers from the free queue, fills them and
// posts them to the work queue; the worker thread "TovUpdaterSub" processes
// each buffer and returns it to the free queue. Two buffers circulate, so
// filling one overlaps the service's work on the other.
//
// A failure on the worker is recorded, and the worker closes both queues,
// which ends the producer's next wait with 0x80180008; Run then answers the
// worker's own code.
#pragma once

#include <atomic>
#include <cstdint>

#include "updater/engine/core_object.h"
#include "updater/engine/message_queue.h"

namespace updater {

// What circulates between the two threads.
class WorkBuffer : public CoreObject {
 public:
  // Runs on the worker thread; a negative result ends the run.
  [[nodiscard]] virtual int32_t Process() = 0;
};

class UpdateWorker : public CoreObject {
 public:
  static constexpr uint32_t kQueueCapacity = 2;

  UpdateWorker();
  ~UpdateWorker() override;

  // Makes the two buffers (GetBuffer) and fills the free queue with them.
  [[nodiscard]] int32_t Setup();
  // One run: starts the worker thread, produces, sends the end marker and
  // joins the thread.
  [[nodiscard]] int32_t Run(uintptr_t argument);

  MessageQueue& work_queue() { return work_queue_; }
  MessageQueue& free_queue() { return free_queue_; }
  [[nodiscard]] int32_t worker_error() const { return worker_error_.load(); }

 protected:
  [[nodiscard]] virtual int32_t GetBuffer(WorkBuffer** out) = 0;
  [[nodiscard]] virtual int32_t Produce(uintptr_t argument) = 0;

 private:
  // Worker side.
  [[nodiscard]] int32_t Loop();
  [[nodiscard]] static int32_t ThreadEntry(uint32_t arg_size, void* arg_block);
  [[nodiscard]] int32_t RestoreQueues();

  MessageQueue work_queue_;
  MessageQueue free_queue_;
  WorkBuffer* buffers_[2] = {nullptr, nullptr};
  // Written by the worker thread, read by the producer once a queue wait
  // failed or the thread was joined.
  std::atomic<int32_t> worker_error_{0};
};

}  // namespace updater
