// The verify side of the segment writers: every part goes to the service,
// which answers whether it must be written or is installed already.
#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/estimate_math.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/service_error_tables.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"
#include "updater/engine/write_task.h"

namespace updater {
namespace {

// The answers that mean the part is installed already. 0x800F0237 means so
// except for the steps where it is a real failure.
bool MeansInPlace(uint32_t step, int32_t code) {
  if (code == kServiceResultInPlace || code == kServiceError0202) return true;
  if (code == kServiceError0237) {
    return step != 1 && step != 9 && step != 10 && step != 21 && step != 22;
  }
  return false;
}

}  // namespace

int32_t SegmentWriter::VerifySegment(int32_t fd) {
  static constexpr PostSites kSites = {kSourceSegmentStreams, 2071, 2077, 2086};
  to_write_count_ = 0;
  to_write_bytes_ = 0;
  verified_bytes_ = 0;
  if (controller_->worker() == nullptr) return kEngineErrorBadState;
  for (uint32_t i = 0; i < parts_.count(); ++i) {
    // Each verify run decides afresh.
    part(i)->status = kPartAdded;
    ENGINE_RETURN_IF_FAILED(PostPartTask(fd, i, WriteTask::kVerify, kSites));
  }
  return kEngineOk;
}

int32_t SegmentWriter::VerifyPart(WriteTask* task) {
  const uint64_t t0 = tovKernelQueryD();
  const uint32_t index = static_cast<uint32_t>(task->part_index());
  SegmentRecord* p = part(index);
  if (p == nullptr) return kEngineErrorInvalidArgument;
  const uint32_t step = GetServiceStepId(index);
  const uint32_t mode = GetModeWord();
  UpdateServiceInterface& service = EngineService();

  int32_t code = 0;
  int32_t request_id = -1;
  const int32_t start_rc = service.StartRequest(RequestKind::kVerify, step, task->buffer(),
                                                SegmentLength(*p), mode, &request_id);
  if (start_rc != 0) {
    LogFailure(kSourceSegmentStreams, 2101, " : %u : %llx : %u : %x\n", step,
               static_cast<unsigned long long>(p->size), mode, static_cast<unsigned>(start_rc));
    code = TranslateVerifyStartFailure(step, start_rc);
  } else {
    int32_t result = 0;
    const int32_t wait_rc = WaitForCompletion(RequestKind::kVerify, request_id, &result);
    if (wait_rc != 0) return TranslateVerifyWaitFailure(step, wait_rc);
    if (result == 0) {
      p->status = kPartToWrite;
      ++to_write_count_;
      to_write_bytes_ += p->size;
      verified_bytes_ += p->size;
      const uint64_t elapsed_ms = (tovKernelQueryD() - t0) / 1000;
      const float expected_ms = static_cast<float>(p->size) / kVerifyBytesPerMs + kVerifyOverheadMs;
      controller_->AdjustEstimates(SignedMsFromFloat(static_cast<float>(elapsed_ms) - expected_ms), 0);
      return kEngineOk;
    }
    code = TranslateVerifyResult(step, result);
    if (!MeansInPlace(step, code)) {
      LogFailure(kSourceSegmentStreams, 2109, " : %u : %x : %x\n", step,
                 static_cast<unsigned>(result), static_cast<unsigned>(code));
    }
  }
  if (MeansInPlace(step, code)) {
    MarkInPlace(p);
    verified_bytes_ += p->size;
    return kEngineOk;
  }
  // Every code that reaches here is a failure: the tables never turn one
  // into success.
  return code;
}

int32_t SegmentWriter::CheckPartsVerified() const {
  for (uint32_t i = 0; i < parts_.count(); ++i) {
    const SegmentRecord* p = part(i);
    if (p->status == kPartToWrite || p->status == kPartInPlace) continue;
    LogFailure(kSourceSegmentStreams, 2118, " : %u : target %llu : part %llu : status %u\n",
               p->type, static_cast<unsigned long long>(p->target),
               static_cast<unsigned long long>(p->part), p->status);
    return kEngineErrorBadState;
  }
  return kEngineOk;
}

}  // namespace updater
