// The base of the segment writers: one writer holds the parts of one step
// slot, verifies them through the service (the verify run) and writes those
// that must be written (one phase of the write run).
//
// What all writers share lives here: the part list and its counters, the copy
// of a segment from the package into a service buffer in 256 KiB chunks, the
// write order of the parts, the per-part lookups and the wait for a service
// request with its progress report.
#pragma once

#include <cstdint>

#include "updater/engine/core_object.h"
#include "updater/engine/forward.h"
#include "updater/engine/segment_list.h"
#include "updater/engine/segment_record.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_core.h"

namespace updater {

class SegmentWriter : public CoreObject {
 public:
  // `controller` is borrowed: the controller owns its writers.
  explicit SegmentWriter(UpdateController* controller);
  // Frees every part record.
  ~SegmentWriter() override;

  // The writer's verify and write time estimates in milliseconds.
  virtual void GetEstimates(PackageInfo* out) = 0;
  // Producer side of one write phase: prepares and posts the tasks.
  [[nodiscard]] virtual int32_t RunPhase(int32_t fd) = 0;
  // A segment of the writer's slot that is not a part (segment id outside
  // 0x300..0x3FF).
  [[nodiscard]] virtual int32_t SetMainRecord(const SegmentRecord& record, uint64_t id) = 0;
  // Worker side of one write task. The base has nothing to write and answers -1.
  [[nodiscard]] virtual int32_t Write(WriteTask* task);
  // The part turned out to be installed already.
  virtual void MarkInPlace(SegmentRecord* part) = 0;
  // What this writer's write step answers when the service refuses the
  // segment of `record` (segment id `id`) as damaged, through the table of
  // the first request the write step makes on that segment; 0 for a segment
  // the writer never hands to the service. The table walk answers so for a
  // segment whose entry, records and data disagree, before anything is
  // written.
  [[nodiscard]] virtual int32_t DamagedSegmentResult(const SegmentRecord& record,
                                                     uint64_t id) const = 0;
  // After the verify run, for a writer that has something to write or holds
  // no part at all: refuses, with the code its write step would answer, what
  // that step would refuse and what can be known before the run's first
  // write. 0 when nothing stands in the way; the base has nothing to check.
  // The write step keeps its own checks.
  [[nodiscard]] virtual int32_t CheckBeforeWrite(int32_t fd);
  // Producer side of the verify run: every part is read into a service
  // buffer and posted to the worker, which verifies it (VerifyPart).
  [[nodiscard]] virtual int32_t VerifySegment(int32_t fd);
  // Worker side of one verify task. A failure that no table row translates
  // passes unchanged and fails the run; only the service's in-place answers
  // leave a part in place.
  [[nodiscard]] int32_t VerifyPart(WriteTask* task);
  // After a verify run every part is either to be written or in place; a part
  // left in neither state fails with 0x80180002 (and a log line naming it),
  // so that no part is ever dropped without a word.
  [[nodiscard]] int32_t CheckPartsVerified() const;

  // A copy of the record joins the parts, with status 0. No memory: 0x80180001.
  [[nodiscard]] int32_t AddPart(const SegmentRecord& record);
  // The record type of part 0; 0x80180004 with no part.
  [[nodiscard]] int32_t GetStepId(uint32_t* out) const;
  // The step id the service and the error tables know the part by: its record
  // type for 1, 3, 8..25 and 28, else 0.
  uint32_t GetServiceStepId(uint32_t part_index) const;
  // 9 on the bridge's alternative update path, else 5.
  static uint32_t GetModeWord();
  [[nodiscard]] int32_t GetPartsToWrite(int32_t* out) const;
  [[nodiscard]] int32_t GetVersionWord1(uint32_t* out) const;
  [[nodiscard]] int32_t GetVersionWord2(uint32_t* out) const;
  // Bytes per millisecond for the time estimates.
  static float GetWriteRate(const SegmentRecord& part);

  // Copies the part's whole segment from the package into `destination`
  // (which holds the segment's size). 0, 0x80180001 (no bounce buffer) or
  // 0x80180039 (a read failed or came back short).
  [[nodiscard]] int32_t CopyToServiceBuffer(int32_t fd, const SegmentRecord& part,
                                            uint8_t* destination);
  // Puts the parts into write order (per target, part 1, 2, ...; parts in
  // place last) and tells whether there is anything to write. Parts in place
  // keep their numbers in their target's run. A part that must be written but
  // does not continue its target's run from 1 fails with 0x8018000D (and a
  // log line naming the target), leaving the order alone; a writer's only
  // part is held to the same rule.
  [[nodiscard]] int32_t OrderParts(bool* needed);
  // Polls a request every 10 ms until it finishes; *result gets its result.
  // Answers 0, or the failure of a poll or a delay.
  [[nodiscard]] int32_t WaitForCompletion(RequestKind kind, int32_t request_id, int32_t* result);

  uint32_t part_count() const { return parts_.count(); }
  SegmentRecord* part(uint32_t index) const {
    return static_cast<SegmentRecord*>(parts_.Get(index));
  }
  int32_t to_write_count() const { return to_write_count_; }
  uint64_t part_bytes() const { return part_bytes_; }
  uint64_t to_write_bytes() const { return to_write_bytes_; }
  uint64_t verified_bytes() const { return verified_bytes_; }

 protected:
  // Where PostPartTask logs its failures.
  struct PostSites {
    uint32_t source;
    int take_line;
    int setup_line;
    int post_line;
  };
  // Producer side of one part: takes a free task (waiting), sets it up for
  // the part (kind 1 write, 2 verify), copies the part's segment into the
  // task's buffer and posts the task to the worker (waiting).
  [[nodiscard]] int32_t PostPartTask(int32_t fd, uint32_t index, int32_t kind,
                                     const PostSites& sites);

  UpdateController* controller_;  // weak
  SegmentList parts_;
  int32_t to_write_count_ = 0;
  uint64_t part_bytes_ = 0;
  uint64_t to_write_bytes_ = 0;
  uint64_t verified_bytes_ = 0;

 private:
  // Logs a part that does not continue its target's run and answers 0x8018000D.
  [[nodiscard]] static int32_t RefuseOutOfRun(const SegmentRecord& p);
};

// Tests: sees every read that CopyToServiceBuffer makes (the package
// position, the count asked for, the answer). Null removes it.
using CopyReadObserver = void (*)(void* context, int64_t position, uint32_t count, int32_t got);
void SetCopyReadObserverForTesting(CopyReadObserver observer, void* context);

// The step id the service and the error tables know a record type by: the
// type itself for 1, 3, 8..25 and 28, else 0.
uint32_t ServiceStepIdOfType(uint32_t type);

// The segment length the service works with: the low 32 bits of the size
// (segments above the service's largest buffer never reach a writer).
inline uint32_t SegmentLength(const SegmentRecord& part) {
  return static_cast<uint32_t>(part.size);
}

}  // namespace updater
