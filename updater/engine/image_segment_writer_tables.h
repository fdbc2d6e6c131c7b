// The image writer's tables: what each record type's tree goes to, the
// unit's partition records, and the translation of the service's codes for
// the unpack and raw-write requests.
//
// Translation tables have rows for some record types (unpack) or service
// step ids (raw write); within a row a listed code becomes the row's base
// plus its offset and any other code passes unchanged. A failure of a type
// or step without rows passes unchanged too: a failed unpack or write is
// never turned into success.
#pragma once

#include <cstdint>

namespace updater {

// What a record type's image or tree goes to. Types without a row have no
// mount, device or sizes.
struct ImageTypeInfo {
  uint32_t type;
  const char* mountName;      // "vs0:"
  const char* rawDevice;      // "sdstor0:int-lp-ign-kis"
  uint32_t bridgeStateCode;   // 0: none
  uint32_t memoryBlockSize;   // 0: no image is built in memory
  uint64_t volumeSize;
  uint32_t partitionCode;     // 0: none
};
// The row of a record type, or null.
const ImageTypeInfo* FindImageTypeInfo(uint32_t type);

// One record of the unit's partition table.
struct ImagePartitionRecord {
  uint8_t code;
  uint8_t fileSystemCode;
  uint16_t reserved;
  uint32_t clusterSize;
  uint32_t flags;
};
// The first record with that code, or null (code 0 names no partition).
const ImagePartitionRecord* FindImagePartitionRecord(uint32_t code);

// Unpack requests, by the record's own type.
[[nodiscard]] int32_t TranslateUnpackStartFailure(uint32_t type, int32_t code);
[[nodiscard]] int32_t TranslateUnpackWaitFailure(uint32_t type, int32_t code);
[[nodiscard]] int32_t TranslateUnpackResult(uint32_t type, int32_t code);
[[nodiscard]] int32_t TranslateUnpackFetchFailure(uint32_t type, int32_t code);

// The raw write of part 0, by its service step id.
[[nodiscard]] int32_t TranslateRawWriteStartFailure(uint32_t step, int32_t code);
[[nodiscard]] int32_t TranslateRawWriteWaitFailure(uint32_t step, int32_t code);
[[nodiscard]] int32_t TranslateRawWriteResult(uint32_t step, int32_t code);

}  // namespace updater
