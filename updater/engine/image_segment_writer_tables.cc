#include "updater/engine/image_segment_writer_tables.h"

#include <cstddef>

#include "updater/engine/service_codes.h"
#include "updater/engine/service_error_tables.h"

namespace updater {
namespace {

constexpr ImageTypeInfo kTypes[] = {
    {21, "os0:", "sdstor0:int-lp-ina-os", 0, 0x1000000, 0x1000000, 3},
    {22, "vs0:", "sdstor0:int-lp-ign-kis", 0x300, 0xC800000, 0x10000000, 4},
    {28, "pd0:", "sdstor0:int-lp-ign-pidata", 0xC00, 0, 0x13000000, 0},
};

constexpr ImagePartitionRecord kPartitions[16] = {
    {1, 0xDA, 0, 0, 0},          {2, 0xDA, 0, 0, 0},
    {2, 0xDA, 0, 0, 0},          {3, 6, 0, 0x1000, 0},
    {3, 6, 0, 0x1000, 0},        {12, 6, 0, 0x4000, 0},
    {6, 6, 0, 0x1000, 0x01000001}, {4, 6, 0, 0x1000, 1},
    {5, 6, 0, 0x1000, 0x01000101}, {11, 6, 0, 0x4000, 0x01000101},
    {14, 6, 0, 0x4000, 0},       {7, 7, 0, 0x8000, 0x01000101},
    {0, 0, 0, 0, 0},             {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},             {0, 0, 0, 0, 0},
};

// The request-result row and the wait row, over a base.
constexpr CodeOffset kResultRow[] = {
    {kServiceErrorInvalid, 0x5}, {kServiceErrorBadSegment, 0x6}, {kServiceResultInPlace, 0x7},
    {kServiceErrorIo, 0x9},      {kServiceError0223, 0xA},       {kServiceErrorNoMemory, 0xB},
    {kServiceError0202, 0xC},    {kServiceError0224, 0xD},
};
constexpr CodeOffset kWaitRow[] = {
    {kServiceErrorInvalid, 0x1}, {kServiceError0202, 0x2}, {kServiceErrorNoMemory, 0x3}};
constexpr CodeOffset kUnpackStartRow[] = {
    {kServiceError0201, 0x1}, {kServiceErrorInvalid, 0x2}, {kServiceErrorBusy, 0x3},
    {kServiceErrorNoMemory, 0x4}, {kServiceError0224, 0x5}};
constexpr CodeOffset kFetchRow[] = {
    {kServiceErrorInvalid, 0x1}, {kServiceError0202, 0x2}, {kServiceErrorNoMemory, 0x3}};
// The raw-write start rows of steps 21 and 22, over the base 0x80180700
// (step 22's results do not run evenly).
constexpr uint32_t kRawStartBase = 0x80180700;
constexpr CodeOffset kRawStartRow21[] = {
    {kServiceError0201, 0x21}, {kServiceErrorInvalid, 0x22},
    {kServiceErrorBusy, 0x23}, {kServiceErrorIo, 0x24},
    {kServiceError0223, 0x25}, {kServiceErrorNoMemory, 0x26},
    {kServiceError0224, 0x27}, {kServiceError0202, 0x28}};
constexpr CodeOffset kRawStartRow22[] = {
    {kServiceError0201, 0x31}, {kServiceErrorInvalid, 0x32},
    {kServiceErrorBusy, 0x32}, {kServiceErrorIo, 0x33},
    {kServiceError0223, 0x35}, {kServiceErrorNoMemory, 0x36},
    {kServiceError0224, 0x37}, {kServiceError0202, 0x38}};

template <size_t N>
[[nodiscard]] int32_t Translate(uint32_t base, const CodeOffset (&row)[N], int32_t code) {
  return TranslateWithRow(base, row, N, code);
}

// Bases by record type (unpack) or step id (raw write): 4, 21, 22.
uint32_t BaseOf(uint32_t key, uint32_t for4, uint32_t for21, uint32_t for22) {
  switch (key) {
    case 4: return for4;
    case 21: return for21;
    case 22: return for22;
    default: return 0;
  }
}

}  // namespace

const ImageTypeInfo* FindImageTypeInfo(uint32_t type) {
  for (const ImageTypeInfo& info : kTypes) {
    if (info.type == type) return &info;
  }
  return nullptr;
}

const ImagePartitionRecord* FindImagePartitionRecord(uint32_t code) {
  if (code == 0) return nullptr;
  for (const ImagePartitionRecord& record : kPartitions) {
    if (record.code == code) return &record;
  }
  return nullptr;
}

int32_t TranslateUnpackStartFailure(uint32_t type, int32_t code) {
  return Translate(BaseOf(type, 0x801806C0, 0x801806B0, 0x801806B8), kUnpackStartRow, code);
}

int32_t TranslateUnpackWaitFailure(uint32_t type, int32_t code) {
  return Translate(BaseOf(type, 0x801806F0, 0x801806D0, 0x801806E0), kWaitRow, code);
}

int32_t TranslateUnpackResult(uint32_t type, int32_t code) {
  return Translate(BaseOf(type, 0x801806F0, 0x801806D0, 0x801806E0), kResultRow, code);
}

int32_t TranslateUnpackFetchFailure(uint32_t type, int32_t code) {
  return Translate(BaseOf(type, 0x80180710, 0x80180700, 0x80180708), kFetchRow, code);
}

int32_t TranslateRawWriteStartFailure(uint32_t step, int32_t code) {
  if (step == 21) return Translate(kRawStartBase, kRawStartRow21, code);
  if (step == 22) return Translate(kRawStartBase, kRawStartRow22, code);
  return code;
}

int32_t TranslateRawWriteWaitFailure(uint32_t step, int32_t code) {
  return Translate(BaseOf(step, 0, 0x80180740, 0x80180750), kWaitRow, code);
}

int32_t TranslateRawWriteResult(uint32_t step, int32_t code) {
  return Translate(BaseOf(step, 0, 0x80180740, 0x80180750), kResultRow, code);
}

}  // namespace updater
