// The controller's worker: circulates two WriteTasks, and its producer runs
// the verify (mode 2) or the write phases (mode 1) of the controller.
#pragma once

#include <cstdint>

#include "updater/engine/forward.h"
#include "updater/engine/update_worker.h"

namespace updater {

class FirmwareUpdateWorker : public UpdateWorker {
 public:
  enum Mode : int32_t { kIdle = 0, kWriteFirmware = 1, kVerify = 2 };

  explicit FirmwareUpdateWorker(UpdateController* controller);

  void Prepare(int32_t fd, Mode mode) {
    fd_ = fd;
    mode_ = mode;
  }
  int32_t fd() const { return fd_; }
  int32_t mode() const { return mode_; }

 protected:
  [[nodiscard]] int32_t GetBuffer(WorkBuffer** out) override;
  [[nodiscard]] int32_t Produce(uintptr_t argument) override;

 private:
  UpdateController* controller_;  // weak: the controller owns this worker
  int32_t mode_ = kIdle;
  int32_t fd_ = -1;
};

}  // namespace updater
