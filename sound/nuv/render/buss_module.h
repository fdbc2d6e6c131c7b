// BUSS: the mixing busses of one instance. One buffer of numGranularities
// signed 32-bit samples for each (processor, bus, channel), zero-filled at
// creation and shared by every rack during a render; the table holds their
// addresses processor by processor, then bus by bus, then channel by channel.
//
// Buffers are 16-byte aligned, or, with "bussBufferAlignSize" above 0, each
// aligned to its own size rounded up to a power of two. The buffer record
// (id 0x8100xxxx) is guarded by the mutex "TovNuvAsBussBuffer" and a record
// lock bit; the render cycle holds the mutex while the jobs run.
#pragma once

#include <cstdint>

#include "platform/kernel/tov_kernel.h"
#include "sound/nuv/core/as_handle.h"

namespace nuv {

inline constexpr uint32_t kBussBufferRecordId = 0x81000000;

struct BussBufferRecord {
  uint8_t numBusses;
  uint8_t numChannels;
  uint16_t numGranularities;
  int32_t** buffers;
  uint32_t granularities;
  uint32_t channels;
  uint32_t busses;
  uint32_t processors;
  int32_t** table;  // the buffer table again
};

struct BussModule {
  AsHandle header;
  uint32_t lock;    // bit 0: the buffer record is held
  uint32_t change;  // bit 0: set by each release
  Tagged<BussBufferRecord> buffer;
  uint8_t mutexCreated;
  TovLwMutexWork mutex;
};

extern const ModuleClass kBussModuleClass;

// The buffer table and, when asked, the bus count, without locking.
int32_t* const* AsBussGetBuffers(AsHandle* buss, uint32_t* num_busses);
// The buffer record's counts, without locking (null for a handle that is
// not a BUSS).
const BussBufferRecord* AsBussGetRecord(AsHandle* buss);
void AsBussLock(AsHandle* buss);
void AsBussUnlock(AsHandle* buss);

}  // namespace nuv
