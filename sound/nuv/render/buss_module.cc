/*
 * Allocates the bus buffers with their address table and lends out the record that describes them.
 * BussCreate reads and checks the configuration, takes all memory from the arena and creates the
 * mutex last. Record access goes through the mutex and then the spin lock, while the two getters
 * read the same record without either.
 */
#include "sound/nuv/render/buss_module.h"

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/core/spin_lock.h"
#include "sound/nuv/render/kernel_lock.h"

namespace nuv {
namespace {

constexpr char kBussMutexName[] = "TovNuvAsBussBuffer";

BussModule* BussOf(AsHandle* handle) {
  return AsIsHandleOfClass(handle, kAsClassBuss) ? reinterpret_cast<BussModule*>(handle) : nullptr;
}

// Only the upper half counts, so 0x81000007 names the buffer record as well as 0x81000000 does.
bool IsBufferId(uint32_t id) { return (id >> 16) == (kBussBufferRecordId >> 16); }

uint32_t NextPowerOfTwo(uint64_t value) {
  uint64_t power = 1;
  while (power < value) power <<= 1;
  // Exact powers stay as they are: 1024 gives 1024, 800 gives 1024 and 0 gives 1. A result that 32
  // bits cannot hold becomes 0.
  return power > UINT32_MAX ? 0 : static_cast<uint32_t>(power);
}

int32_t ReadRange(ConfigList* config, const char* key, int32_t fallback, int32_t high,
                  uint32_t* value) {
  int32_t read = fallback;
  NUV_RETURN_IF_FAILED(AsConfigGetInt(config, key, fallback, &read));
  // Both ends are allowed. The check comes before the cast, which would turn -1 into a huge count,
  // and a failure leaves *value untouched.
  if (read < 0 || read > high) return kAsErrorConfig;
  *value = static_cast<uint32_t>(read);
  return kAsOk;
}

int32_t BussCreate(Arena* arena, ConfigList* config, AsHandle** object) {
  // The record keeps the counts in bytes and a 16-bit word.
  uint32_t granularities = 0, processors = 0, channels = 0, busses = 0, align_size = 0;
  NUV_RETURN_IF_FAILED(ReadRange(config, "numGranularities", 256, 0xFFFF, &granularities));
  NUV_RETURN_IF_FAILED(ReadRange(config, "numProcessors", 1, 0xFF, &processors));
  NUV_RETURN_IF_FAILED(ReadRange(config, "numChannels", 2, 0xFF, &channels));
  NUV_RETURN_IF_FAILED(ReadRange(config, "numBusses", 1, 0xFF, &busses));
  NUV_RETURN_IF_FAILED(ReadRange(config, "bussBufferAlignSize", 0, INT32_MAX, &align_size));

  BussModule* buss = static_cast<BussModule*>(AsArenaAlloc16(arena, sizeof(BussModule), true));
  // Cannot overflow: the three limits give at most 255 × 255 × 255 = 16581375.
  const uint32_t count = processors * busses * channels;
  int32_t** table =
      static_cast<int32_t**>(AsArenaAlloc(arena, AsSizeMul(sizeof(int32_t*), count), 0, true));
  const uint64_t buffer_bytes = static_cast<uint64_t>(granularities) * sizeof(int32_t);
  // The configured number acts only as a switch. With 200 granularities a buffer has 800 bytes, so
  // any setting above 0 aligns it to 1024.
  const uint32_t alignment = align_size > 0 ? NextPowerOfTwo(buffer_bytes) : 16;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t* buffer = static_cast<int32_t*>(AsArenaAlloc(arena, buffer_bytes, alignment, true));
    if (table != nullptr) table[i] = buffer;
  }
  // No memory for the module is not an error here. The arena has received every request by now,
  // and *object stays unset.
  if (buss == nullptr) return kAsOk;

  AsHandle* owner = &buss->header;
  buss->buffer.SetTag(owner, kBussBufferRecordId);
  BussBufferRecord& record = buss->buffer.record;
  record.numBusses = static_cast<uint8_t>(busses);
  record.numChannels = static_cast<uint8_t>(channels);
  record.numGranularities = static_cast<uint16_t>(granularities);
  record.buffers = table;
  record.granularities = granularities;
  record.channels = channels;
  record.busses = busses;
  record.processors = processors;
  record.table = table;
  NUV_RETURN_IF_FAILED(AsCreateKernelLock(&buss->mutex, kBussMutexName, &buss->mutexCreated));
  *object = owner;
  return kAsOk;
}

int32_t BussDestroy(AsHandle* handle) {
  BussModule* buss = reinterpret_cast<BussModule*>(handle);
  AsDeleteKernelLock(&buss->mutex, &buss->mutexCreated);
  return kAsOk;
}

int32_t BussAcquireRecord(AsHandle* handle, uint32_t id, void** record) {
  if (!IsBufferId(id)) return kAsErrorInvalid;
  BussModule* buss = reinterpret_cast<BussModule*>(handle);
  *record = &buss->buffer.record;
  // Mutex first, then the lock bit. The render cycle holds the same mutex while jobs run, so a
  // caller waits here until they are done.
  AsBussLock(handle);
  AsSpinLock(&buss->lock);
  return kAsOk;
}

int32_t BussReleaseRecord(AsHandle* handle, uint32_t id) {
  if (!IsBufferId(id)) return kAsErrorInvalid;
  BussModule* buss = reinterpret_cast<BussModule*>(handle);
  AsBussUnlock(handle);
  // Set while the lock bit is still held, so whoever takes the bit next already sees the change.
  AsSetBits(&buss->change, 1);
  return AsSpinUnlock(&buss->lock) != 0 ? kAsOk : kAsErrorNotLocked;
}

}  // namespace

const ModuleClass kBussModuleClass = {
    kAsClassBuss,
    "BUSS",
    0x1000,
    0,
    0,
    &BussCreate,
    &BussDestroy,
    nullptr,
    AsOperations{&BussAcquireRecord, &BussReleaseRecord, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr},
};

int32_t* const* AsBussGetBuffers(AsHandle* handle, uint32_t* num_busses) {
  BussModule* buss = BussOf(handle);
  // Any other handle yields 0 busses and a null table; with a count of 0 no port's bus number
  // passes the stages' range check.
  if (num_busses != nullptr) *num_busses = buss != nullptr ? buss->buffer.record.numBusses : 0;
  return buss != nullptr ? buss->buffer.record.buffers : nullptr;
}

const BussBufferRecord* AsBussGetRecord(AsHandle* handle) {
  BussModule* buss = BussOf(handle);
  return buss != nullptr ? &buss->buffer.record : nullptr;
}

void AsBussLock(AsHandle* handle) {
  BussModule* buss = BussOf(handle);
  if (buss != nullptr) AsLockKernelLock(&buss->mutex, buss->mutexCreated);
}

void AsBussUnlock(AsHandle* handle) {
  BussModule* buss = BussOf(handle);
  if (buss != nullptr) AsUnlockKernelLock(&buss->mutex, buss->mutexCreated);
}

}  // namespace nuv
