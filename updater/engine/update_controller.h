// The update controller holds everything the engine knows about the package
// being installed: the segment writers sorted into 23 step slots, the list of
// write phases, the worker that runs them, the time estimates and the result
// word. There is one, created by UpdaterCore::Init and deleted by
// UpdaterCore::Term.
//
// The verify run walks the segment table once (ReadSegmentTable), lets the
// service verify every part, puts the writers that have something to write
// into the phase list in slot order, and lets each of them, and each writer
// that holds no part at all, refuse what its write step would refuse and can
// be known already (CheckBeforeWrite), so that a package the write run
// cannot finish stops before anything is written; the write run runs one
// phase per writer of that list.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "updater/engine/core_object.h"
#include "updater/engine/forward.h"
#include "updater/engine/run_info.h"
#include "updater/engine/segment_list.h"
#include "updater/engine/segment_record.h"
#include "updater/engine/updater_core.h"

namespace updater {

class UpdateController : public CoreObject {
 public:
  static constexpr uint32_t kSlotCount = 23;
  // The result word at creation, and after a failed write run.
  static constexpr uint32_t kInitialResult = 3;

  UpdateController();
  // Releases the segments, deletes the worker.
  ~UpdateController() override;

  // Walks the segment table of the package open at `fd` (once per
  // controller) and registers every segment that applies to this unit.
  [[nodiscard]] int32_t ReadSegmentTable(int32_t fd);
  // Puts a segment into its step slot, creating the slot's writer. A record
  // type without a slot is logged and ignored. No memory: 0x80180001.
  [[nodiscard]] int32_t AddSegment(const SegmentRecord& record, uint64_t id);
  // Adds up the writers' estimates (plus 400 ms of verify overhead).
  void SumPackageSizes();
  // The two estimates; walks the table of the package at `path` when either
  // is still 0.
  [[nodiscard]] int32_t GetPackageInfo(const char* path, PackageInfo* out);
  // Deletes every writer, empties the phase list, forgets the walk.
  void ReleaseSegments();
  // Sets the result word's bit of a done step (1: 0x1, 8: 0x4, 11: 0x2, 12: 0x8).
  void MarkStepDone(uint32_t step_id);
  uint32_t GetResult() const { return result_.load(); }
  int32_t GetWriteFlag() const { return write_flag_.load(); }
  // The version words of the first part of a slot's writer.
  [[nodiscard]] int32_t GetSegmentVersion(uint32_t slot, SegmentVersion* out) const;
  // Adds signed amounts (ms) to the two estimates; neither goes below 0.
  void AdjustEstimates(int64_t verify_delta, int64_t write_delta);

  // The verify run over the package at `path`.
  [[nodiscard]] int32_t Verify(const char* path);
  // The write run over the package at `path`.
  [[nodiscard]] int32_t WriteFirmware(const char* path);
  // The bridge's state codes 0x300, 0xB00, 0xC00 before a write run.
  [[nodiscard]] int32_t PrepareWrite();
  // Producer of the write run: one phase per writer of the phase list.
  [[nodiscard]] int32_t RunWritePhases(int32_t fd);
  // Producer of the verify run: VerifySegment of every writer in slot order.
  [[nodiscard]] int32_t VerifyAllSegments(int32_t fd);

  // The run information at `now` (microseconds) for the verify run or the
  // write run, kept monotonic against the previous call.
  void FillRunInfo(uint64_t now, bool write_run, RunInfo* out);

  FirmwareUpdateWorker* worker() const { return worker_; }
  SegmentWriter* slot(uint32_t index) const {
    return index < kSlotCount ? slots_[index] : nullptr;
  }
  uint32_t phase_count() const { return phase_list_.count(); }
  SegmentWriter* phase(uint32_t index) const {
    return static_cast<SegmentWriter*>(phase_list_.Get(index));
  }
  SegmentWriter* current_phase() const { return current_phase_; }
  uint32_t parts_to_write() const { return parts_to_write_; }
  uint64_t verify_estimate() const { return verify_estimate_.load(); }
  uint64_t write_estimate() const { return write_estimate_.load(); }
  bool table_read() const { return table_read_; }

 private:
  [[nodiscard]] int32_t CreateWorker();
  // The step slot a segment goes to, or kNoStepSlot.
  static int32_t SlotOf(const SegmentRecord& record, uint64_t id);

  SegmentList phase_list_;
  SegmentWriter* current_phase_ = nullptr;
  bool table_read_ = false;
  SegmentWriter* slots_[kSlotCount] = {};
  FirmwareUpdateWorker* worker_ = nullptr;
  std::atomic<uint32_t> result_{kInitialResult};
  uint32_t parts_to_write_ = 0;
  // Read by GetRunInfo on another thread while the worker adjusts them.
  std::atomic<uint64_t> verify_estimate_{0};
  std::atomic<uint64_t> write_estimate_{0};
  std::mutex progress_lock_;
  RunInfo progress_ = InitialRunInfo();
  std::atomic<uint64_t> verify_start_{0};
  std::atomic<uint64_t> write_start_{0};
  std::atomic<int32_t> write_flag_{0};
};

}  // namespace updater
