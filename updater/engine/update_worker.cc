#include "updater/engine/update_worker.h"

#include "updater/engine/engine_result.h"
#include "updater/engine/updater_log.h"
#include "updater/engine/updater_thread.h"

namespace updater {

UpdateWorker::UpdateWorker() : work_queue_(kQueueCapacity), free_queue_(kQueueCapacity) {}

UpdateWorker::~UpdateWorker() {
  delete buffers_[0];
  delete buffers_[1];
}

int32_t UpdateWorker::Setup() {
  for (WorkBuffer*& buffer : buffers_) {
    if (buffer == nullptr) ENGINE_RETURN_IF_FAILED(GetBuffer(&buffer));
  }
  const Message preload[2] = {reinterpret_cast<Message>(buffers_[0]),
                              reinterpret_cast<Message>(buffers_[1])};
  ENGINE_RETURN_IF_FAILED(free_queue_.Init(preload, 2));
  return work_queue_.Init(nullptr, 0);
}

int32_t UpdateWorker::RestoreQueues() {
  if (buffers_[0] == nullptr || buffers_[1] == nullptr) return kEngineErrorBadState;
  const Message preload[2] = {reinterpret_cast<Message>(buffers_[0]),
                              reinterpret_cast<Message>(buffers_[1])};
  ENGINE_RETURN_IF_FAILED(free_queue_.Reload(preload, 2));
  return work_queue_.Reload(nullptr, 0);
}

int32_t UpdateWorker::Run(uintptr_t argument) {
  // A run that failed earlier may have closed the queues or kept a buffer
  // out of them; every run starts with both buffers free.
  ENGINE_RETURN_IF_FAILED(RestoreQueues());
  worker_error_.store(0);
  UpdateWorker* self = this;
  int32_t thread_id = -1;
  ENGINE_RETURN_IF_FAILED(CreateUpdaterThread(&UpdateWorker::ThreadEntry, &self, sizeof(self),
                                              &thread_id));

  const int32_t produced = Produce(argument);
  // The worker is told to end and joined on every path, so it never touches
  // a buffer after the run (or the engine's end) has freed it.
  (void)work_queue_.Post(0, QueueWait::kWait);
  int32_t exit_status = 0;
  const int32_t join_rc = JoinUpdaterThread(thread_id, &exit_status);

  if (produced >= 0) {
    if (join_rc < 0) return join_rc;
    if (exit_status < 0) {
      LogFailure(kSourceUpdateWorker, 131, " : %x\n", static_cast<unsigned>(exit_status));
      return exit_status;
    }
    return kEngineOk;
  }
  const int32_t worker_error = worker_error_.load();
  if (produced == kEngineErrorQueueClosed && worker_error != 0) {
    LogFailure(kSourceUpdateWorker, 122, " : %x\n", static_cast<unsigned>(worker_error));
    return worker_error;
  }
  return produced;
}

int32_t UpdateWorker::Loop() {
  for (;;) {
    if (work_queue_.closed() || free_queue_.closed()) return kEngineOk;
    Message message = 0;
    int32_t rc = work_queue_.Take(&message, QueueWait::kWait);
    if (rc < 0) {
      LogFailure(kSourceUpdateWorker, 81, " : %x\n", static_cast<unsigned>(rc));
      return rc;
    }
    if (message == 0) return kEngineOk;
    WorkBuffer* buffer = reinterpret_cast<WorkBuffer*>(message);
    rc = buffer->Process();
    if (rc < 0) {
      LogFailure(kSourceUpdateWorker, 91, " : %x\n", static_cast<unsigned>(rc));
      worker_error_.store(rc);
      return rc;
    }
    rc = free_queue_.Post(message, QueueWait::kWait);
    if (rc < 0) return rc;
  }
}

int32_t UpdateWorker::ThreadEntry(uint32_t arg_size, void* arg_block) {
  if (arg_size < sizeof(UpdateWorker*) || arg_block == nullptr) return kEngineErrorInvalidArgument;
  UpdateWorker* worker = *static_cast<UpdateWorker**>(arg_block);
  const int32_t rc = worker->Loop();
  if (rc != 0) {
    LogFailure(kSourceUpdateWorker, 67, " : %x\n", static_cast<unsigned>(rc));
    // Wakes the producer, whose next wait answers 0x80180008.
    worker->work_queue_.Close();
    worker->free_queue_.Close();
  }
  // The entry's return value is the thread's exit status.
  return rc;
}

}  // namespace updater
