// CORE: the render scheduler of one instance, the parent of its BUSS and
// racks.
//
// It holds the buss slot (record 0) and the rack table (record 1), each
// taken under the render lock "TovNuvAsCoreRender"; the update lock
// "TovNuvAsCoreUpdate" is held while the racks apply parameter changes and
// by every key event. Lock order: render lock, update lock, BUSS mutex.
//
// The render cycle (AsCoreRender), per request:
//  1. take the render lock (every exit below releases it);
//  2. read the BUSS buffer table and bus count from the buss slot;
//  3. fill a RenderContext (48000 Hz, the CORE's granularity and counts);
//  4. under the update lock call every rack's Update, in table order;
//  5. with no BUSS or no racks, zero-fill the output and stop;
//  6. reset and begin the job queue, call every rack's Schedule in table
//     order (a failure ends the cycle), end the queue;
//  7. under the BUSS mutex run the jobs over the requested frames;
//  8. call every rack's Finish from the last to the first (a failure ends
//     the cycle);
//  9. done. Null table entries are skipped in every pass.
// A cycle that ends early, or a graph that the racks cannot run (a
// granularity of 0 or beyond the BUSS buffers or the racks' scratch, channel
// counts that differ between CORE and BUSS, an output sample size other than
// 2), zero-fills the output so that stale samples are never played; the
// first failure of each kind goes to the debug print. AsCoreRender answers 0
// all the same: the output thread goes on with the next block.
//
// The output must hold frames × outputSampleSize × numChannels bytes (the
// MASTER writes twice that while it outputs two buffers).
#pragma once

#include <cstdint>

#include "platform/kernel/tov_kernel.h"
#include "sound/nuv/core/as_handle.h"

namespace nuv {

inline constexpr uint32_t kCoreBussSlotRecord = 0;
inline constexpr uint32_t kCoreRackTableRecord = 1;

struct CoreBussSlot {
  AsHandle* buss;
};

struct CoreRackTable {
  AsHandle** racks;
  uint16_t count;
  uint16_t capacity;
};

struct CoreModule {
  AsHandle header;
  uint32_t version;  // 4
  uint32_t granularity;
  uint32_t maxGranularities;
  uint32_t minGranularities;
  uint32_t numChannels;
  uint32_t numProcessors;
  uint32_t outputSampleSize;
  AsJobQueue* jobQueue;
  Tagged<CoreBussSlot> bussSlot;
  Tagged<CoreRackTable> rackTable;
  uint8_t renderLockCreated;
  TovLwMutexWork renderLock;
  uint8_t updateLockCreated;
  TovLwMutexWork updateLock;
  uint32_t updateCount;
  uint32_t reportedFailures;  // the kinds of early end already printed
};

extern const ModuleClass kCoreModuleClass;

// Each fails with kAsErrorInvalid for a handle that is not a live CORE.
[[nodiscard]] int32_t AsCoreSetBuss(AsHandle* core, AsHandle* buss);
// kAsErrorInvalid, keeping the old list, for more racks than "numRacks".
[[nodiscard]] int32_t AsCoreSetRacks(AsHandle* core, AsHandle* const* racks, uint32_t count);
[[nodiscard]] int32_t AsCoreSetGranularity(AsHandle* core, uint32_t frames);
[[nodiscard]] int32_t AsCoreGetGranularity(AsHandle* core, uint32_t* frames);
[[nodiscard]] int32_t AsCoreGetMaxGranularities(AsHandle* core, uint32_t* frames);
[[nodiscard]] int32_t AsCoreGetMinGranularities(AsHandle* core, uint32_t* frames);
[[nodiscard]] int32_t AsCoreGetNumChannels(AsHandle* core, uint32_t* channels);
[[nodiscard]] int32_t AsCoreGetNumProcessors(AsHandle* core, uint32_t* processors);
// Renders `frames` frames into `output` (see above); 0 for a live CORE.
[[nodiscard]] int32_t AsCoreRender(AsHandle* core, void* output, uint32_t frames);
// Locks the update lock and counts one open update.
[[nodiscard]] int32_t AsCoreBeginUpdate(AsHandle* core);
// Closes one open update; without one it does nothing. 0 in both cases.
[[nodiscard]] int32_t AsCoreEndUpdate(AsHandle* core);

}  // namespace nuv
