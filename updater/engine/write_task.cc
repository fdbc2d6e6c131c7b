#include "updater/engine/write_task.h"

#include <atomic>

#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/service_error_tables.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

std::atomic<int32_t> g_phase_counter{0};

}  // namespace

int32_t GetPhaseCounter() { return g_phase_counter.load(); }
void ResetPhaseCounter() { g_phase_counter.store(0); }

WriteTask::~WriteTask() {
  if (buffer_.handle == 0) return;
  const int32_t rc = EngineService().CloseBuffer(buffer_.handle);
  if (rc != 0) {
    LogFailure(kSourcePackageRuns, 2251, " : %x\n", static_cast<unsigned>(rc));
  }
}

int32_t WriteTask::OpenSession(uint32_t length) {
  if (length == buffer_length_) return kEngineOk;
  UpdateServiceInterface& service = EngineService();
  if (buffer_.handle != 0) {
    const int32_t rc = service.CloseBuffer(buffer_.handle);
    if (rc != 0) {
      LogFailure(kSourcePackageRuns, 2262, " : %x\n", static_cast<unsigned>(rc));
    }
  }
  buffer_ = ServiceBuffer();
  buffer_length_ = 0;
  if (length == 0) return kEngineOk;
  ServiceBuffer opened;
  const int32_t rc = service.OpenBuffer(length, &opened);
  if (rc != 0) {
    LogFailure(kSourcePackageRuns, 2273, " : %u : %x\n", length, static_cast<unsigned>(rc));
    return TranslateBufferOpenFailure(rc);
  }
  buffer_ = opened;
  buffer_length_ = length;
  return kEngineOk;
}

int32_t WriteTask::Setup(uint32_t length, int32_t kind, SegmentWriter* writer,
                         int32_t part_index) {
  ENGINE_RETURN_IF_FAILED(OpenSession(length));
  writer_ = writer;
  kind_ = kind;
  part_index_ = part_index;
  return kEngineOk;
}

int32_t WriteTask::Process() {
  const int32_t phase = g_phase_counter.load() + 1;
  int32_t rc = kEngineErrorInvalidArgument;
  if (writer_ != nullptr && kind_ == kWrite) {
    uint32_t step = 0;
    (void)writer_->GetStepId(&step);
    tovKernelPrintf("[INFO]writing system firmware phase %d(0x%x)\n", phase, step);
    rc = writer_->Write(this);
    if (rc >= 0) tovKernelPrintf("[INFO]writing system firmware phase %d done\n", phase);
  } else if (writer_ != nullptr && kind_ == kVerify) {
    rc = writer_->VerifyPart(this);
  } else {
    LogFailure(kSourcePackageRuns, 2301, " : %d\n", static_cast<int>(kind_));
  }
  g_phase_counter.fetch_add(1);
  return rc;
}

}  // namespace updater
