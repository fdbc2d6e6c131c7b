// The writer of every record type that is not a file-system image: each
// part's segment goes as it stands into a service buffer, and the service
// writes it. It also makes the time estimates of its parts and lowers them
// when parts turn out to be in place.
#pragma once

#include <cstdint>

#include "updater/engine/segment_writer.h"

namespace updater {

class PlainSegmentWriter : public SegmentWriter {
 public:
  explicit PlainSegmentWriter(UpdateController* controller) : SegmentWriter(controller) {}

  // Also keeps both estimates in the writer.
  void GetEstimates(PackageInfo* out) override;
  // Posts one write task for every part that is not in place.
  [[nodiscard]] int32_t RunPhase(int32_t fd) override;
  // A plain writer takes only parts.
  [[nodiscard]] int32_t SetMainRecord(const SegmentRecord& record, uint64_t id) override {
    return 0;
  }
  [[nodiscard]] int32_t Write(WriteTask* task) override;
  // Status 1, and the part's share leaves the write estimates (never below 0).
  void MarkInPlace(SegmentRecord* part) override;
  // A part's write answered as damaged, by its step; 0 for a segment that is
  // no part, which this writer ignores.
  [[nodiscard]] int32_t DamagedSegmentResult(const SegmentRecord& record,
                                             uint64_t id) const override;

  uint64_t verify_estimate() const { return verify_estimate_; }
  uint64_t write_estimate() const { return write_estimate_; }
  int32_t written_count() const { return written_count_; }

 private:
  uint64_t verify_estimate_ = 0;
  uint64_t write_estimate_ = 0;
  int32_t written_count_ = 0;
};

}  // namespace updater
