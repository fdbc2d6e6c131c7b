// Port records and port tables.
//
// Every rack has an input and an output PortRecord that name the busses it
// reads and writes and at which level; callers change them through the
// rack's records (two-phase: acquire, write, release). The rack's Update
// converts them into PortTables, the form its job reads: per port a bus, an
// index and a signed Q12 level. The tables reach their arrays through 16-bit
// offsets counted from each offset field itself, so a block stays valid
// wherever it lies; the compact form holds only the counts and the offsets.
//
// A record names at most its capacity of ports (and at most 32, the mask's
// width): mask bits at or beyond that number are ignored, so no table is read
// or written past its end. Counts are bytes: a configuration asking for more
// than 255 channels or ports is refused.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"

namespace nuv {

struct Arena;
struct ConfigList;

inline constexpr uint32_t kPortInputRecordId = 0x81010000;
inline constexpr uint32_t kPortOutputRecordId = 0x81020000;
inline constexpr uint32_t kPortMaxPorts = 32;

struct PortEntry {
  uint8_t bus;    // the BUSS bus
  uint8_t index;  // the rack's own input or output number
  uint8_t flag;   // outputs: add to the bus instead of overwriting it
  float level;    // linear gain, 1.0 = unity
};

struct PortRecord {
  uint32_t mask;  // bit i set when entry i is active
  uint8_t capacity;
  PortEntry* entries;
};

struct PortCounts {
  uint8_t numChannels;
  uint8_t numInputs;
  uint8_t numOutputs;
  uint8_t reserved;
};

struct PortLayout {
  PortCounts counts;
  Tagged<PortRecord> input;
  Tagged<PortRecord> output;
};

// The six arrays of a port table as 16-bit offsets, each counted from the
// address of its own field, so that a block stays valid wherever it lies.
struct PortOffsets {
  uint16_t inBus;
  uint16_t inIndex;
  uint16_t inLevel;
  uint16_t outBus;
  uint16_t outIndex;
  uint16_t outLevel;
};

struct PortTables {
  PortCounts counts;
  uint32_t inMask;
  uint32_t outMask;
  uint32_t outFlags;  // bit i set when output entry i has a non-zero flag
  uint8_t* inBus;
  uint8_t* inIndex;
  int16_t* inLevel;  // Q12
  uint8_t* outBus;
  uint8_t* outIndex;
  int16_t* outLevel;
  PortOffsets offsets;
};

// The compact form: counts and offsets only.
struct PortTablesCompact {
  PortCounts counts;
  PortOffsets offsets;
};

// The array that a self-relative offset field points at.
template <typename T>
T* AsSelfRelative(const uint16_t& offset) {
  return reinterpret_cast<T*>(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(&offset)) +
                              offset);
}

// Reads "numChannels" (2), "numInputs" (4) and "numOutputs" (4), allocates
// zeroed entry arrays and, when building, fills the layout (masks 0) with
// `owner` and the two record ids in the tags.
[[nodiscard]] int32_t AsPortLayoutInit(Arena* arena, ConfigList* config, AsHandle* owner,
                                       PortLayout* layout);
// The same keys; allocates the six arrays (inBus, outBus, inIndex, outIndex,
// inLevel, outLevel) and, when building, fills the tables.
[[nodiscard]] int32_t AsPortTablesInit(Arena* arena, ConfigList* config, PortTables* tables);
[[nodiscard]] int32_t AsPortTablesInitCompact(Arena* arena, ConfigList* config,
                                              PortTablesCompact* tables);

// The number of ports that a mask may name: the smaller count, at most 32.
uint32_t AsPortLimit(uint32_t a, uint32_t b);
// The mask bits below that number.
uint32_t AsPortMaskBelow(uint32_t mask, uint32_t ports);

// Copies the input (output) record's active entries into the tables: bus,
// index and level × 4096 saturated to 16 bits. Entries whose bit is clear
// keep their old values. Outputs also collect the entries' flags.
void AsPortUpdateInputs(const PortLayout* layout, PortTables* tables);
void AsPortUpdateOutputs(const PortLayout* layout, PortTables* tables);

}  // namespace nuv
