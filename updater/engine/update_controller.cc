#include "updater/engine/update_controller.h"

#include "platform/iofile/tov_iofile.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/firmware_update_worker.h"
#include "updater/engine/image_segment_writer_factory.h"
#include "updater/engine/plain_segment_writer.h"
#include "updater/engine/scoped_descriptor.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/step_slots.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr uint32_t kInitialPhaseCapacity = 4;
constexpr uint64_t kPackageVerifyBaseMs = 400;

// Adds a signed amount to an estimate; the estimate stays within 0 .. 2^64-1.
void AddClamped(std::atomic<uint64_t>& estimate, int64_t delta) {
  uint64_t old_value = estimate.load();
  uint64_t new_value;
  do {
    if (delta >= 0) {
      const uint64_t add = static_cast<uint64_t>(delta);
      new_value = old_value > ~0ULL - add ? ~0ULL : old_value + add;
    } else {
      const uint64_t sub = static_cast<uint64_t>(-(delta + 1)) + 1;
      new_value = old_value < sub ? 0 : old_value - sub;
    }
  } while (!estimate.compare_exchange_weak(old_value, new_value));
}

// num x 100 / den as a float, with 0 for a denominator of 0 (an estimate of
// 0 has no meaningful share). Wide arithmetic: estimates may be near 2^64.
float Percent(unsigned __int128 num, unsigned __int128 den) {
  if (den == 0) return 0.0f;
  return static_cast<float>(static_cast<uint64_t>(num * 100 / den));
}

}  // namespace

UpdateController::UpdateController() : phase_list_(kInitialPhaseCapacity) {}

UpdateController::~UpdateController() {
  ReleaseSegments();
  delete worker_;
}

int32_t UpdateController::SlotOf(const SegmentRecord& record, uint64_t id) {
  const int32_t slot = StepSlotOfRecordType(record.type);
  return slot == kNoStepSlot ? kNoStepSlot : RefineStepSlot(slot, record, id);
}

int32_t UpdateController::AddSegment(const SegmentRecord& record, uint64_t id) {
  const int32_t slot = SlotOf(record, id);
  if (slot == kNoStepSlot) {
    LogFailure(kSourcePackageRuns, 1781, " : 0x%x\n", record.type);
    return kEngineOk;
  }
  SegmentWriter*& writer = slots_[slot];
  if (writer == nullptr) {
    if (IsImageRecordType(record.type)) {
      writer = CreateImageSegmentWriter(this);
      if (writer != nullptr && (slot == 2 || slot == 5)) write_flag_.store(1);
    } else {
      writer = new PlainSegmentWriter(this);
    }
    if (writer == nullptr) return kEngineErrorNoMemory;
  }
  if (IsPartSegmentId(id)) return writer->AddPart(record);
  return writer->SetMainRecord(record, id);
}

void UpdateController::SumPackageSizes() {
  uint64_t verify = 0;
  uint64_t write = 0;
  for (SegmentWriter* writer : slots_) {
    if (writer == nullptr) continue;
    PackageInfo estimates;
    writer->GetEstimates(&estimates);
    verify += estimates.verifyMs;
    write += estimates.writeMs;
  }
  verify_estimate_.store(verify + kPackageVerifyBaseMs);
  write_estimate_.store(write);
}

int32_t UpdateController::GetPackageInfo(const char* path, PackageInfo* out) {
  if (verify_estimate_.load() == 0 || write_estimate_.load() == 0) {
    ScopedDescriptor package(tovIoOpen(path, kTovIoRdOnly, 0));
    if (!package.valid()) {
      LogFailure(kSourcePackageRuns, 1840, " : %s %o : %x\n", path, 0,
                 static_cast<unsigned>(package.get()));
      return kEngineErrorRunPackageOpen;
    }
    ENGINE_RETURN_IF_FAILED(ReadSegmentTable(package.get()));
    const int32_t close_rc = package.Close();
    if (close_rc < 0) {
      LogFailure(kSourcePackageRuns, 1851, " : %x\n", static_cast<unsigned>(close_rc));
      return kEngineErrorRunPackageClose;
    }
  }
  out->verifyMs = verify_estimate_.load();
  out->writeMs = write_estimate_.load();
  return kEngineOk;
}

void UpdateController::ReleaseSegments() {
  for (SegmentWriter*& writer : slots_) {
    delete writer;
    writer = nullptr;
  }
  phase_list_.Clear();
  current_phase_ = nullptr;
  table_read_ = false;
  verify_estimate_.store(0);
  write_estimate_.store(0);
  write_flag_.store(0);
}

void UpdateController::MarkStepDone(uint32_t step_id) {
  switch (step_id) {
    case 1: result_.fetch_or(0x1); break;
    case 8: result_.fetch_or(0x4); break;
    case 11: result_.fetch_or(0x2); break;
    case 12: result_.fetch_or(0x8); break;
    default: break;
  }
}

int32_t UpdateController::GetSegmentVersion(uint32_t slot, SegmentVersion* out) const {
  const SegmentWriter* writer = this->slot(slot);
  if (writer == nullptr) return kEngineErrorNoSegment;
  SegmentVersion version;
  ENGINE_RETURN_IF_FAILED(writer->GetVersionWord1(&version.version1));
  ENGINE_RETURN_IF_FAILED(writer->GetVersionWord2(&version.version2));
  *out = version;
  return kEngineOk;
}

void UpdateController::AdjustEstimates(int64_t verify_delta, int64_t write_delta) {
  AddClamped(verify_estimate_, verify_delta);
  AddClamped(write_estimate_, write_delta);
}

void UpdateController::FillRunInfo(uint64_t now, bool write_run, RunInfo* out) {
  const uint64_t t1 = verify_estimate_.load();
  const uint64_t t2 = write_estimate_.load();
  const unsigned __int128 total = static_cast<unsigned __int128>(t1) + t2;
  RunInfo info;
  info.now = now;
  float run_percent;
  if (!write_run) {
    const uint64_t start = verify_start_.load();
    const uint64_t elapsed = now > start ? (now - start) / 1000 : 0;
    const uint64_t done = elapsed < t1 ? elapsed : t1;
    info.verifyDone = done;
    info.verifyRemaining = t1 - done;
    // Nothing of the write run is done yet: all of it remains. (Left at 0,
    // the monotony below would hold the write run's remaining time at 0.)
    info.writeRemaining = t2;
    info.verifyPercent = Percent(done, t1);
    info.percent = static_cast<int32_t>(info.verifyPercent);
    info.overallPercent = Percent(done, total);
    run_percent = info.verifyPercent;
  } else {
    const uint64_t start = write_start_.load();
    const uint64_t elapsed = now > start ? (now - start) / 1000 : 0;
    const uint64_t done = elapsed < t2 ? elapsed : t2;
    info.verifyPercent = 100.0f;
    info.writeDone = done;
    info.writeRemaining = t2 - done;
    info.writePercent = Percent(done, t2);
    info.percent = static_cast<int32_t>(info.writePercent);
    info.overallPercent = Percent(static_cast<unsigned __int128>(t1) + done, total);
    run_percent = info.writePercent;
  }

  std::lock_guard<std::mutex> lock(progress_lock_);
  const RunInfo& previous = progress_;
  if (info.verifyRemaining > previous.verifyRemaining) info.verifyRemaining = previous.verifyRemaining;
  if (info.writeRemaining > previous.writeRemaining) info.writeRemaining = previous.writeRemaining;
  const float previous_run_percent = write_run ? previous.writePercent : previous.verifyPercent;
  if (run_percent < previous_run_percent) {
    if (write_run) {
      info.writePercent = previous.writePercent;
    } else {
      info.verifyPercent = previous.verifyPercent;
    }
    info.percent = previous.percent;
    info.overallPercent = previous.overallPercent;
  }
  progress_ = info;
  *out = info;
}

}  // namespace updater
