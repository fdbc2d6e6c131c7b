// The controller's two runs: the verify run and the write run.
#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/firmware_update_worker.h"
#include "updater/engine/scoped_descriptor.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_log.h"
#include "updater/engine/write_task.h"

namespace updater {
namespace {

// The run's package, or (logged) kEngineErrorRunPackageOpen.
[[nodiscard]] int32_t OpenPackage(const char* path, int line) {
  const int32_t fd = tovIoOpen(path, kTovIoRdOnly, 0);
  if (fd < 0) {
    LogFailure(kSourcePackageRuns, line, " : %s %o : %x\n", path, 0, static_cast<unsigned>(fd));
    return kEngineErrorRunPackageOpen;
  }
  return fd;
}

// Closes the run's package; a close failure becomes the result only when the
// run had none.
[[nodiscard]] int32_t ClosePackage(ScopedDescriptor* package, int32_t result, int line) {
  const int32_t rc = package->Close();
  if (rc < 0) {
    LogFailure(kSourcePackageRuns, line, " : %x\n", static_cast<unsigned>(rc));
    if (result == kEngineOk) return kEngineErrorRunPackageClose;
  }
  return result;
}

}  // namespace

int32_t UpdateController::CreateWorker() {
  auto* worker = new FirmwareUpdateWorker(this);
  if (worker == nullptr) return kEngineErrorNoMemory;
  const int32_t rc = worker->Setup();
  if (rc < 0) {
    // The next verify run tries again from nothing.
    delete worker;
    return rc;
  }
  worker_ = worker;
  return kEngineOk;
}

int32_t UpdateController::Verify(const char* path) {
  verify_start_.store(tovKernelQueryD());
  ResetPhaseCounter();
  // Each verify run decides the phases afresh: a writer must not be listed
  // (and written) twice.
  phase_list_.Clear();
  parts_to_write_ = 0;

  ScopedDescriptor package(OpenPackage(path, 1860));
  if (!package.valid()) return package.get();
  int32_t rc = ReadSegmentTable(package.get());
  if (rc >= 0 && worker_ == nullptr) rc = CreateWorker();
  if (rc >= 0) {
    worker_->Prepare(package.get(), FirmwareUpdateWorker::kVerify);
    rc = worker_->Run(0);
  }
  // The writers that stand the check before the first write.
  bool to_check[kSlotCount] = {};
  if (rc >= 0) {
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
      SegmentWriter* writer = slots_[slot];
      if (writer == nullptr) continue;
      bool needed = false;
      rc = writer->CheckPartsVerified();
      if (rc < 0) break;
      rc = writer->OrderParts(&needed);
      if (rc < 0) break;
      // A writer without any part has nothing the service could find in
      // place, yet may hold what its write step would need parts for (a
      // tree's manifest that takes files from archives the package lacks):
      // passed over without a word, the update would end as a success
      // without them.
      to_check[slot] = needed || writer->part_count() == 0;
      if (!needed) continue;
      rc = phase_list_.Append(writer);
      if (rc < 0) break;
      int32_t to_write = 0;
      rc = writer->GetPartsToWrite(&to_write);
      if (rc < 0) break;
      parts_to_write_ += static_cast<uint32_t>(to_write);
    }
  }
  // What a write step would refuse, and can be known before anything is
  // written, stops the update now: otherwise the phases before it would
  // write, and every retry would meet the same refusal part way through.
  for (uint32_t slot = 0; rc >= 0 && slot < kSlotCount; ++slot) {
    if (to_check[slot]) rc = slots_[slot]->CheckBeforeWrite(package.get());
  }
  return ClosePackage(&package, rc < 0 ? rc : kEngineOk, 1889);
}

int32_t UpdateController::VerifyAllSegments(int32_t fd) {
  parts_to_write_ = 0;
  for (SegmentWriter* writer : slots_) {
    if (writer == nullptr) continue;
    ENGINE_RETURN_IF_FAILED(writer->VerifySegment(fd));
  }
  return kEngineOk;
}

int32_t UpdateController::PrepareWrite() {
  static constexpr uint32_t kStateCodes[] = {0x300, 0xB00, 0xC00};
  UpdateServiceInterface& service = EngineService();
  for (const uint32_t code : kStateCodes) {
    const int32_t rc = service.SetStateCode(code);
    if (rc != 0 && rc != kBridgeStateAlreadySet) {
      LogFailure(kSourcePackageRuns, 1902, " : %x : %x\n", code, static_cast<unsigned>(rc));
      return rc;
    }
  }
  return kEngineOk;
}

int32_t UpdateController::WriteFirmware(const char* path) {
  write_start_.store(tovKernelQueryD());
  ENGINE_RETURN_IF_FAILED(PrepareWrite());
  if (worker_ == nullptr) {
    // No verify run got as far as making the worker, so nothing was verified:
    // writing now would install parts nobody checked.
    LogFailure(kSourcePackageRuns, 1911, "\n");
    return kEngineErrorBadState;
  }
  ResetPhaseCounter();
  ScopedDescriptor package(OpenPackage(path, 1915));
  if (!package.valid()) return package.get();
  worker_->Prepare(package.get(), FirmwareUpdateWorker::kWriteFirmware);
  const int32_t rc = worker_->Run(0);
  // A step whose bit was set may still have failed on the worker after its
  // tasks were posted; a failed run reports no step as done.
  if (rc < 0) result_.store(kInitialResult);
  return ClosePackage(&package, rc < 0 ? rc : kEngineOk, 1924);
}

int32_t UpdateController::RunWritePhases(int32_t fd) {
  for (uint32_t i = 0; i < phase_list_.count(); ++i) {
    SegmentWriter* writer = phase(i);
    current_phase_ = writer;
    uint32_t step = 0;
    int32_t rc = writer->GetStepId(&step);
    if (rc < 0) {
      current_phase_ = nullptr;
      return rc;
    }
    rc = writer->RunPhase(fd);
    if (rc < 0) {
      tovKernelPrintf("[ERROR]writing system firmware phase %d failure = 0x%x\n",
                      static_cast<int>(i + 1), static_cast<unsigned>(rc));
      result_.store(kInitialResult);
      return rc;
    }
    MarkStepDone(step);
  }
  return kEngineOk;
}

}  // namespace updater
