/*
 * Reads port counts from the configuration, allocates a rack's port records and tables, and copies
 * records into tables. AsPortLayoutInit makes the records that callers edit; AsPortTablesInit and
 * AsPortTablesInitCompact make the tables that a job reads. Each of the three reads the counts
 * anew, so their sizes agree only when they get the same configuration. Later updates go through
 * UpdateSide, which bounds the entries by both the record and the table.
 */
#include "sound/nuv/port/as_port.h"

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/math/as_fixed.h"

namespace nuv {
namespace {

int32_t ReadCount(ConfigList* config, const char* key, int32_t fallback, uint8_t* count) {
  int32_t value = fallback;
  NUV_RETURN_IF_FAILED(AsConfigGetInt(config, key, fallback, &value));
  // Tested before narrowing, since 256 would become 0 as a byte. On failure *count is left
  // unwritten.
  if (value < 0 || value > 255) return kAsErrorConfig;
  *count = static_cast<uint8_t>(value);
  return kAsOk;
}

int32_t ReadCounts(ConfigList* config, PortCounts* counts) {
  counts->reserved = 0;
  NUV_RETURN_IF_FAILED(ReadCount(config, "numChannels", 2, &counts->numChannels));
  NUV_RETURN_IF_FAILED(ReadCount(config, "numInputs", 4, &counts->numInputs));
  return ReadCount(config, "numOutputs", 4, &counts->numOutputs);
}

// The pointers may be null while the arena only measures, so the init functions test for that
// before using them.
struct PortArrays {
  uint8_t* inBus;
  uint8_t* outBus;
  uint8_t* inIndex;
  uint8_t* outIndex;
  int16_t* inLevel;
  int16_t* outLevel;
};

// Call it after allocating the block that holds the offsets, so the arrays lie above the fields
// that point at them. Four inputs ask for 4 bytes of busses, 4 of indices and 8 of levels.
PortArrays AllocateArrays(Arena* arena, const PortCounts& counts) {
  PortArrays arrays;
  arrays.inBus = static_cast<uint8_t*>(AsArenaAlloc16(arena, counts.numInputs, true));
  arrays.outBus = static_cast<uint8_t*>(AsArenaAlloc16(arena, counts.numOutputs, true));
  arrays.inIndex = static_cast<uint8_t*>(AsArenaAlloc16(arena, counts.numInputs, true));
  arrays.outIndex = static_cast<uint8_t*>(AsArenaAlloc16(arena, counts.numOutputs, true));
  arrays.inLevel = static_cast<int16_t*>(AsArenaAlloc16(arena, 2u * counts.numInputs, true));
  arrays.outLevel = static_cast<int16_t*>(AsArenaAlloc16(arena, 2u * counts.numOutputs, true));
  return arrays;
}

// Holds distances up to 65535 bytes, so the arrays have to follow their block closely; with 255
// ports a side, all six take about 2 KB.
uint16_t OffsetTo(const uint16_t* field, const void* array) {
  return static_cast<uint16_t>(reinterpret_cast<const uint8_t*>(array) -
                               reinterpret_cast<const uint8_t*>(field));
}

// Each distance starts at its own field, so a PortOffsets copied alone to another address would
// point elsewhere; it must move together with its arrays.
void FillOffsets(PortOffsets* offsets, const PortArrays& arrays) {
  offsets->inBus = OffsetTo(&offsets->inBus, arrays.inBus);
  offsets->inIndex = OffsetTo(&offsets->inIndex, arrays.inIndex);
  offsets->inLevel = OffsetTo(&offsets->inLevel, arrays.inLevel);
  offsets->outBus = OffsetTo(&offsets->outBus, arrays.outBus);
  offsets->outIndex = OffsetTo(&offsets->outIndex, arrays.outIndex);
  offsets->outLevel = OffsetTo(&offsets->outLevel, arrays.outLevel);
}

// Copies one record's active entries into one side of the tables.
void UpdateSide(const PortRecord& record, uint32_t table_ports, uint32_t* mask, uint8_t* bus,
                uint8_t* index, int16_t* level) {
  // The record's capacity and the table's size both bound the loop: a capacity of 8 against a
  // table of 4 ports gives 4.
  const uint32_t ports = AsPortLimit(record.capacity, table_ports);
  *mask = AsPortMaskBelow(record.mask, ports);
  for (uint32_t i = 0; i < ports; ++i) {
    if ((*mask & (1u << i)) == 0) continue;
    const PortEntry& entry = record.entries[i];
    bus[i] = entry.bus;
    index[i] = entry.index;
    level[i] = AsLevelToQ12(entry.level);
  }
}

}  // namespace

uint32_t AsPortLimit(uint32_t a, uint32_t b) {
  const uint32_t smaller = a < b ? a : b;
  return smaller < kPortMaxPorts ? smaller : kPortMaxPorts;
}

uint32_t AsPortMaskBelow(uint32_t mask, uint32_t ports) {
  // Shifting a 32-bit value by 32 is undefined, so the full width takes its own path. For mask
  // 0x35 and 4 ports, 0x35 & 0x0F leaves 0x05.
  return ports >= 32 ? mask : mask & ((1u << ports) - 1u);
}

int32_t AsPortLayoutInit(Arena* arena, ConfigList* config, AsHandle* owner, PortLayout* layout) {
  PortCounts counts;
  NUV_RETURN_IF_FAILED(ReadCounts(config, &counts));
  PortEntry* inputs = static_cast<PortEntry*>(
      AsArenaAlloc16(arena, AsSizeMul(sizeof(PortEntry), counts.numInputs), true));
  PortEntry* outputs = static_cast<PortEntry*>(
      AsArenaAlloc16(arena, AsSizeMul(sizeof(PortEntry), counts.numOutputs), true));
  // Both arrays have been requested by now, so measuring counts the same bytes as building.
  if (AsArenaMeasuring(arena) || layout == nullptr) return kAsOk;
  layout->counts = counts;
  layout->input.SetTag(owner, kPortInputRecordId);
  layout->input.record = PortRecord{0, counts.numInputs, inputs};
  layout->output.SetTag(owner, kPortOutputRecordId);
  layout->output.record = PortRecord{0, counts.numOutputs, outputs};
  return kAsOk;
}

int32_t AsPortTablesInit(Arena* arena, ConfigList* config, PortTables* tables) {
  PortCounts counts;
  NUV_RETURN_IF_FAILED(ReadCounts(config, &counts));
  const PortArrays arrays = AllocateArrays(arena, counts);
  if (AsArenaMeasuring(arena) || tables == nullptr) return kAsOk;
  // With both masks 0 no port takes part until an update copies a record in.
  tables->inMask = 0;
  tables->outMask = 0;
  tables->outFlags = 0;
  // The update functions write through these pointers and a job reads through the offsets, so both
  // must name the same arrays.
  tables->inBus = arrays.inBus;
  tables->inIndex = arrays.inIndex;
  tables->inLevel = arrays.inLevel;
  tables->outBus = arrays.outBus;
  tables->outIndex = arrays.outIndex;
  tables->outLevel = arrays.outLevel;
  tables->counts = counts;
  FillOffsets(&tables->offsets, arrays);
  return kAsOk;
}

// Allocates arrays of its own, in the same order and sizes as AsPortTablesInit, and keeps no
// pointers: the offsets are the only way to reach them.
int32_t AsPortTablesInitCompact(Arena* arena, ConfigList* config, PortTablesCompact* tables) {
  PortCounts counts;
  NUV_RETURN_IF_FAILED(ReadCounts(config, &counts));
  const PortArrays arrays = AllocateArrays(arena, counts);
  if (AsArenaMeasuring(arena) || tables == nullptr) return kAsOk;
  tables->counts = counts;
  FillOffsets(&tables->offsets, arrays);
  return kAsOk;
}

void AsPortUpdateInputs(const PortLayout* layout, PortTables* tables) {
  UpdateSide(layout->input.record, tables->counts.numInputs, &tables->inMask, tables->inBus,
             tables->inIndex, tables->inLevel);
}

void AsPortUpdateOutputs(const PortLayout* layout, PortTables* tables) {
  const PortRecord& record = layout->output.record;
  // Must run before the flags are gathered, because it sets outMask, already cut to the entries
  // that exist.
  UpdateSide(record, tables->counts.numOutputs, &tables->outMask, tables->outBus, tables->outIndex,
             tables->outLevel);
  // Rebuilt from 0, so a port that was switched off or lost its flag drops out.
  uint32_t flags = 0;
  for (uint32_t i = 0; i < 32; ++i) {
    // The mask test comes first, so entries past the limit are not read although the loop covers
    // all 32 bits.
    if ((tables->outMask & (1u << i)) != 0 && record.entries[i].flag != 0) flags |= 1u << i;
  }
  tables->outFlags = flags;
}

}  // namespace nuv
