#include "updater/engine/plain_segment_writer.h"

#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/estimate_math.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/service_error_tables.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"
#include "updater/engine/write_task.h"

namespace updater {
namespace {

// Per-part write overheads of the time estimates.
constexpr float kWriteOverheadMs = 180.0f;
constexpr float kWrittenPartOverheadMs = 200.3f;

}  // namespace

void PlainSegmentWriter::GetEstimates(PackageInfo* out) {
  const uint32_t n = part_count();
  float verify = 0.0f;
  float write = 0.0f;
  if (n > 0) {
    const SegmentRecord& first = *part(0);
    const float bytes = static_cast<float>(part_bytes_);
    const float base =
        static_cast<float>(first.size) / kFirstPartBytesPerMs + bytes / kVerifyBytesPerMs;
    verify = base + kVerifyOverheadMs * static_cast<float>(n);
    write = base + bytes / GetWriteRate(first) + kWrittenPartOverheadMs * static_cast<float>(n);
  }
  verify_estimate_ = MsFromFloat(verify);
  write_estimate_ = MsFromFloat(write);
  out->verifyMs = verify_estimate_;
  out->writeMs = write_estimate_;
}

int32_t PlainSegmentWriter::RunPhase(int32_t fd) {
  static constexpr PostSites kSites = {kSourcePlainWriter, 152, 160, 171};
  written_count_ = 0;
  if (controller_->worker() == nullptr) return kEngineErrorBadState;
  for (uint32_t i = 0; i < part_count(); ++i) {
    if (part(i)->status == kPartInPlace) continue;
    ENGINE_RETURN_IF_FAILED(PostPartTask(fd, i, WriteTask::kWrite, kSites));
  }
  return kEngineOk;
}

int32_t PlainSegmentWriter::Write(WriteTask* task) {
  const uint64_t t0 = tovKernelQueryD();
  const uint32_t index = static_cast<uint32_t>(task->part_index());
  SegmentRecord* p = part(index);
  if (p == nullptr) return kEngineErrorInvalidArgument;
  const uint32_t step = GetServiceStepId(index);
  const uint32_t mode = GetModeWord();
  int32_t request_id = -1;
  const int32_t start_rc = EngineService().StartRequest(RequestKind::kWrite, step, task->buffer(),
                                                        SegmentLength(*p), mode, &request_id);
  if (start_rc != 0) {
    LogFailure(kSourcePlainWriter, 205, " : %u : %lld : %u : %x\n", step,
               static_cast<long long>(p->size), mode, static_cast<unsigned>(start_rc));
    return TranslateWriteStartFailure(step, start_rc);
  }
  int32_t result = 0;
  const int32_t wait_rc = WaitForCompletion(RequestKind::kWrite, request_id, &result);
  if (wait_rc != 0) return TranslateWriteWaitFailure(step, wait_rc);
  if (result != 0) return TranslateWriteResult(step, result);

  p->status = kPartWritten;
  ++written_count_;
  const uint64_t elapsed_ms = (tovKernelQueryD() - t0) / 1000;
  const float size = static_cast<float>(p->size);
  const float expected_ms =
      size / kVerifyBytesPerMs + size / GetWriteRate(*p) + kVerifyOverheadMs + kWriteOverheadMs;
  controller_->AdjustEstimates(0, SignedMsFromFloat(static_cast<float>(elapsed_ms) - expected_ms));
  return kEngineOk;
}

int32_t PlainSegmentWriter::DamagedSegmentResult(const SegmentRecord& record,
                                                 uint64_t id) const {
  if (!IsPartSegmentId(id)) return kEngineOk;
  return TranslateWriteResult(ServiceStepIdOfType(record.type), kServiceErrorBadSegment);
}

void PlainSegmentWriter::MarkInPlace(SegmentRecord* part) {
  part->status = kPartInPlace;
  const float amount_ms = kWriteOverheadMs + kVerifyOverheadMs +
                          static_cast<float>(part->size) / GetWriteRate(*part);
  const uint64_t amount = MsFromFloat(amount_ms);
  if (amount <= write_estimate_) {
    write_estimate_ -= amount;
    controller_->AdjustEstimates(0, -static_cast<int64_t>(amount > INT64_MAX ? INT64_MAX : amount));
  } else {
    controller_->AdjustEstimates(
        0, -static_cast<int64_t>(write_estimate_ > INT64_MAX ? INT64_MAX : write_estimate_));
    write_estimate_ = 0;
  }
}

}  // namespace updater
