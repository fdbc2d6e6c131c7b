#include "updater/engine/firmware_update_worker.h"

#include "updater/engine/engine_result.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"
#include "updater/engine/write_task.h"

namespace updater {

FirmwareUpdateWorker::FirmwareUpdateWorker(UpdateController* controller)
    : controller_(controller) {}

int32_t FirmwareUpdateWorker::GetBuffer(WorkBuffer** out) {
  WriteTask* task = new WriteTask();
  if (task == nullptr) return kEngineErrorNoMemory;
  *out = task;
  return kEngineOk;
}

int32_t FirmwareUpdateWorker::Produce(uintptr_t argument) {
  if (argument != 0) {
    LogFailure(kSourcePackageRuns, 2331, " : %llx\n", static_cast<unsigned long long>(argument));
  }
  int32_t rc;
  switch (mode_) {
    case kWriteFirmware:
      rc = controller_->RunWritePhases(fd_);
      break;
    case kVerify:
      rc = controller_->VerifyAllSegments(fd_);
      break;
    default:
      LogFailure(kSourcePackageRuns, 2343, " : %d\n", static_cast<int>(mode_));
      rc = kEngineErrorInvalidArgument;
      break;
  }
  mode_ = kIdle;
  return rc;
}

}  // namespace updater
