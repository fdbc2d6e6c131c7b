// What the library's racks (MIXER, PVERB, MASTER) share: the header after
// their AsHandle with the two-phase parameter records and the rack's one job.
//
// A rack has a lock word and a change word with one bit per record. A caller
// acquires a record (waits for its lock bit and sets it), writes it, and
// releases it (sets its change bit, then clears its lock bit). The rack's
// Update, on the render thread before the job runs, takes every lock bit at
// once, collects the change bits and converts the changed records into the
// job's blocks. Waits back off as the library's spin locks do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/nuv/core/as_handle.h"
#include "sound/nuv/render/render_context.h"

namespace nuv {

inline constexpr uint32_t kRackMaxRecords = 4;

// One record of a rack: the upper 16 bits of its id, its bit, its address.
struct RackRecordSlot {
  uint32_t idHigh;
  uint32_t bit;
  void* record;
};

struct RackHeader {
  AsHandle header;
  uint32_t lock;
  uint32_t change;
  uint32_t numRecords;
  RackRecordSlot records[kRackMaxRecords];
  AsJob job;
};

// Names a record of the rack (and writes its tag): `id`'s upper half selects
// it, `bit` is its lock and change bit.
void AsRackAddRecord(RackHeader* rack, uint32_t id, uint32_t bit, void* record);
// The rack's job, of the runner's kind, over two data blocks: one the job
// only reads (flag 0) and one it also writes (`state_flag`).
void AsRackSetJob(RackHeader* rack, AsJobEntry entry, const void* params, uint32_t params_size,
                  uint32_t state_flag, const void* state, uint32_t state_size);

// Slot 0: locks and hands out the record that the id's upper half names;
// kAsErrorInvalid for an id that names none.
int32_t AsRackAcquireRecord(AsHandle* handle, uint32_t id, void** record);
// Slot 1: marks the record changed and unlocks it; kAsErrorInvalid for an
// unknown id, kAsErrorNotLocked when it was not locked (the change stays
// marked and is applied all the same).
int32_t AsRackReleaseRecord(AsHandle* handle, uint32_t id);
// Schedule slots: add the rack's job. The first passes a full queue's
// failure on; the second lets the render go on without the rack's job.
int32_t AsRackScheduleJob(AsHandle* handle, RenderContext* context, AsJobQueue* queue);
int32_t AsRackScheduleJobOrSkip(AsHandle* handle, RenderContext* context, AsJobQueue* queue);
// Destroy and Finish of racks that hold nothing outside their memory.
int32_t AsRackDestroy(AsHandle* handle);
int32_t AsRackFinish(AsHandle* handle, RenderContext* context);

// The changed bits with every record locked, or 0 (and nothing locked) when
// no record changed.
uint32_t AsRackBeginUpdate(RackHeader* rack);
void AsRackEndUpdate(RackHeader* rack);

}  // namespace nuv
