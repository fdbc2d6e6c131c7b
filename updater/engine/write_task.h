// The work unit that travels between the engine's two threads: a service
// buffer holding one segment, and what the worker is to do with it (write or
// verify one part of one writer).
#pragma once

#include <cstdint>

#include "updater/engine/forward.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/update_worker.h"

namespace updater {

class WriteTask : public WorkBuffer {
 public:
  enum Kind : int32_t { kNone = 0, kWrite = 1, kVerify = 2 };

  WriteTask() = default;
  // Closes the service buffer when one is open (a failure is only logged).
  ~WriteTask() override;

  // Keeps the buffer when it already has `length`; otherwise closes it and
  // opens one of that length (none for 0).
  [[nodiscard]] int32_t OpenSession(uint32_t length);
  // OpenSession, then the task's job.
  [[nodiscard]] int32_t Setup(uint32_t length, int32_t kind, SegmentWriter* writer,
                              int32_t part_index);
  // On the worker thread: the writer's Write (kind 1) or VerifyPart (kind 2).
  [[nodiscard]] int32_t Process() override;

  const ServiceBuffer& buffer() const { return buffer_; }
  uint32_t buffer_length() const { return buffer_length_; }
  SegmentWriter* writer() const { return writer_; }
  int32_t kind() const { return kind_; }
  int32_t part_index() const { return part_index_; }

 private:
  ServiceBuffer buffer_;
  uint32_t buffer_length_ = 0;
  SegmentWriter* writer_ = nullptr;  // weak
  int32_t kind_ = kNone;
  int32_t part_index_ = -1;
};

// The run's count of processed tasks: 0 at the start of each run, one more
// for every task the worker thread processes.
int32_t GetPhaseCounter();
void ResetPhaseCounter();

}  // namespace updater
