/*
 * Finds a rack's records by id and passes them between callers and the render thread through two
 * shared words, lock and change. AsRackAddRecord fills the slot table that acquire and release
 * search, so it has to run before them. AsRackSetJob likewise prepares the job that the schedule
 * calls queue.
 */
#include "sound/nuv/rack/rack_records.h"

#include <atomic>

#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/core/spin_lock.h"
#include "sound/nuv/render/job_queue.h"

namespace nuv {
namespace {

RackHeader* RackOf(AsHandle* handle) { return reinterpret_cast<RackHeader*>(handle); }

const RackRecordSlot* FindSlot(const RackHeader* rack, uint32_t id) {
  for (uint32_t i = 0; i < rack->numRecords; ++i) {
    if (rack->records[i].idHigh == (id >> 16)) return &rack->records[i];
  }
  return nullptr;
}

}  // namespace

void AsRackAddRecord(RackHeader* rack, uint32_t id, uint32_t bit, void* record) {
  // A fifth record is dropped without a report: it gets no tag, and acquiring it answers
  // kAsErrorInvalid.
  if (rack->numRecords >= kRackMaxRecords) return;
  RecordTag* tag = AsRecordTagOf(record);
  tag->owner = &rack->header;
  tag->reserved = 0;
  tag->id = id;
  rack->records[rack->numRecords++] = RackRecordSlot{id >> 16, bit, record};
}

void AsRackSetJob(RackHeader* rack, AsJobEntry entry, const void* params, uint32_t params_size,
                  uint32_t state_flag, const void* state, uint32_t state_size) {
  rack->job.kind = kAsJobKindRunner;
  rack->job.entry = entry;
  AsJobSetBlock(&rack->job, 0, 0, params, params_size);
  AsJobSetBlock(&rack->job, 1, state_flag, state, state_size);
  rack->job.extra = 2;
}

int32_t AsRackAcquireRecord(AsHandle* handle, uint32_t id, void** record) {
  RackHeader* rack = RackOf(handle);
  const RackRecordSlot* slot = FindSlot(rack, id);
  if (slot == nullptr) return kAsErrorInvalid;
  *record = slot->record;
  AsLockBits(&rack->lock, slot->bit);
  return kAsOk;
}

int32_t AsRackReleaseRecord(AsHandle* handle, uint32_t id) {
  RackHeader* rack = RackOf(handle);
  const RackRecordSlot* slot = FindSlot(rack, id);
  if (slot == nullptr) return kAsErrorInvalid;
  // Marked before the unlock: otherwise an update could take the lock in between, see no change
  // and leave the new values for a later block.
  AsSetBits(&rack->change, slot->bit);
  return AsUnlockBits(&rack->lock, slot->bit) ? kAsOk : kAsErrorNotLocked;
}

int32_t AsRackScheduleJob(AsHandle* handle, RenderContext*, AsJobQueue* queue) {
  return AsJobQueueAdd(queue, &RackOf(handle)->job);
}

int32_t AsRackScheduleJobOrSkip(AsHandle* handle, RenderContext*, AsJobQueue* queue) {
  // A full queue has printed its message.
  static_cast<void>(AsJobQueueAdd(queue, &RackOf(handle)->job));
  return kAsOk;
}

int32_t AsRackDestroy(AsHandle*) { return kAsOk; }

int32_t AsRackFinish(AsHandle*, RenderContext*) { return kAsOk; }

uint32_t AsRackBeginUpdate(RackHeader* rack) {
  // Spares the render thread the locks when nothing changed. A bit set just after this load waits
  // for the next update.
  if (std::atomic_ref<uint32_t>(rack->change).load(std::memory_order_acquire) == 0) return 0;
  AsLockAll(&rack->lock);
  const uint32_t changed = AsTakeBits(&rack->change);
  // Unlocks here because a caller that gets 0 holds nothing; only a nonzero result has to be
  // paired with AsRackEndUpdate.
  if (changed == 0) AsRackEndUpdate(rack);
  return changed;
}

void AsRackEndUpdate(RackHeader* rack) { AsUnlockAll(&rack->lock); }

}  // namespace nuv
