#include "updater/engine/service_error_tables.h"

#include <iterator>

#include "updater/engine/engine_result.h"
#include "updater/engine/image_segment_writer_tables.h"
#include "updater/engine/service_codes.h"

namespace updater {
namespace {

// Steps 8..20 follow one another 0x10 apart.
uint32_t RunOfSteps(uint32_t first_base, uint32_t step) { return first_base + 0x10 * (step - 8); }

// Base of the verify result and verify wait tables; 0 for a step without rows.
uint32_t VerifyBase(uint32_t step) {
  if (step >= 8 && step <= 20) return RunOfSteps(0x80180400, step);
  switch (step) {
    case 1: return 0x801803F0;
    case 4: return 0x801806A0;
    case 21: return 0x80180660;
    case 22: return 0x80180680;
    case 23: return 0x80180630;
    case 24: return 0x801807B0;
    case 25: return 0x80180830;
    default: return 0;
  }
}

uint32_t VerifyStartBase(uint32_t step) {
  if (step >= 8 && step <= 20) return RunOfSteps(0x80180220, step);
  switch (step) {
    case 1: return 0x80180210;
    case 4: return 0x80180690;
    case 21: return 0x80180650;
    case 22: return 0x80180670;
    case 23: return 0x80180610;
    case 24: return 0x80180790;
    case 25: return 0x80180810;
    default: return 0;
  }
}

// Base of the write result and write wait tables.
uint32_t WriteBase(uint32_t step) {
  if (step >= 8 && step <= 20) return RunOfSteps(0x80180310, step);
  switch (step) {
    case 1: return 0x80180300;
    case 23: return 0x80180620;
    case 24: return 0x801807A0;
    case 25: return 0x80180820;
    default: return 0;
  }
}

uint32_t WriteStartBase(uint32_t step) {
  if (step >= 8 && step <= 20) return RunOfSteps(0x80180140, step);
  switch (step) {
    case 1: return 0x80180130;
    case 23: return 0x80180600;
    case 24: return 0x80180780;
    case 25: return 0x80180800;
    default: return 0;
  }
}

constexpr CodeOffset kVerifyResultRow[] = {
    {kServiceErrorInvalid, 0x5}, {kServiceErrorBadSegment, 0x6}, {kServiceErrorIo, 0x9},
    {kServiceError0223, 0xA},    {kServiceErrorNoMemory, 0xB},   {kServiceError0224, 0xD},
};

constexpr CodeOffset kWaitRow[] = {
    {kServiceErrorInvalid, 0x1}, {kServiceError0202, 0x2}, {kServiceErrorNoMemory, 0x3}};
// Steps 14 to 20 have the last two of the wait row swapped.
constexpr CodeOffset kWaitRowSwapped[] = {
    {kServiceErrorInvalid, 0x1}, {kServiceError0202, 0x3}, {kServiceErrorNoMemory, 0x2}};
// Step 22's wait row starts at its base.
constexpr CodeOffset kWaitRowStep22[] = {
    {kServiceErrorInvalid, 0x1}, {kServiceError0202, 0x2}, {kServiceErrorNoMemory, 0x0}};

constexpr CodeOffset kVerifyStartRow[] = {
    {kServiceError0201, 0x1}, {kServiceErrorInvalid, 0x2},  {kServiceErrorBusy, 0x3},
    {kServiceErrorIo, 0x4},   {kServiceError0223, 0x5},     {kServiceErrorNoMemory, 0x6},
    {kServiceError0224, 0x7},
};

constexpr CodeOffset kWriteResultRow[] = {
    {kServiceErrorInvalid, 0x5}, {kServiceErrorBadSegment, 0x6}, {kServiceResultInPlace, 0x7},
    {kServiceErrorIo, 0x9},      {kServiceError0223, 0xA},       {kServiceErrorNoMemory, 0xB},
    {kServiceError0202, 0xC},    {kServiceError0224, 0xD},
};

constexpr CodeOffset kWriteStartRow[] = {
    {kServiceError0201, 0x1}, {kServiceErrorInvalid, 0x2},  {kServiceErrorBusy, 0x3},
    {kServiceErrorIo, 0x4},   {kServiceError0223, 0x5},     {kServiceErrorNoMemory, 0x6},
    {kServiceError0224, 0x7}, {kServiceError0202, 0x8},
};

template <size_t N>
[[nodiscard]] int32_t Translate(uint32_t base, const CodeOffset (&row)[N], int32_t code) {
  return TranslateWithRow(base, row, N, code);
}

constexpr ServiceTranslation kTranslations[] = {
    {TranslateVerifyResult, "the verify of step %u"},
    {TranslateVerifyWaitFailure, "the wait for the verify of step %u"},
    {TranslateVerifyStartFailure, "the start of the verify of step %u"},
    {TranslateWriteResult, "the write of step %u"},
    {TranslateWriteWaitFailure, "the wait for the write of step %u"},
    {TranslateWriteStartFailure, "the start of the write of step %u"},
    {TranslateUnpackStartFailure, "the start of the unpack of an image of type %u"},
    {TranslateUnpackWaitFailure, "the wait for the unpack of an image of type %u"},
    {TranslateUnpackResult, "the unpack of an image of type %u"},
    {TranslateUnpackFetchFailure, "the fetch of the unpacked data of an image of type %u"},
    {TranslateRawWriteStartFailure, "the start of the raw write of step %u"},
    {TranslateRawWriteWaitFailure, "the wait for the raw write of step %u"},
    {TranslateRawWriteResult, "the raw write of step %u"},
};

}  // namespace

std::span<const ServiceTranslation> ServiceTranslations() { return kTranslations; }

int32_t TranslateWithRow(uint32_t base, const CodeOffset* row, uint32_t row_length,
                         int32_t code) {
  if (base == 0) return code;
  for (uint32_t i = 0; i < row_length; ++i) {
    if (row[i].code == code) return static_cast<int32_t>(base + row[i].offset);
  }
  return code;
}

bool IsServiceNoMemoryResult(int32_t code) {
  switch (code) {
    case kServiceErrorNoMemory:
    case kEngineErrorBufferOpenNoMemory:
    case kEngineErrorSubmitNoMemory:
    case kEngineErrorFirmwareInfoNoMemory:
    case kEngineErrorGetModeNoMemory:
    case kEngineErrorSetModeNoMemory:
      return true;
    default:
      break;
  }
  for (const ServiceTranslation& table : kTranslations) {
    for (uint32_t key = 0; key <= kLastServiceTranslationKey; ++key) {
      if (table.translate(key, kServiceErrorNoMemory) == code) return true;
    }
  }
  return false;
}

int32_t TranslateBufferOpenFailure(int32_t code) {
  switch (code) {
    case kServiceErrorInvalid: return kEngineErrorBufferOpenInvalid;
    case kServiceErrorNoMemory: return kEngineErrorBufferOpenNoMemory;
    case kServiceError0201: return kEngineErrorBufferOpen0201;
    default: return code;
  }
}

int32_t TranslateBufferCloseFailure(int32_t code) {
  switch (code) {
    case kServiceErrorInvalid: return kEngineErrorBufferCloseInvalid;
    case kServiceError0201: return kEngineErrorBufferClose0201;
    default: return code;
  }
}

int32_t TranslateVerifyResult(uint32_t step, int32_t code) {
  if (step == 8 && code == kServiceErrorBadSegment) return kEngineErrorVerifyStep8BadSegment;
  return Translate(VerifyBase(step), kVerifyResultRow, code);
}

int32_t TranslateVerifyWaitFailure(uint32_t step, int32_t code) {
  if (step >= 14 && step <= 20) return Translate(VerifyBase(step), kWaitRowSwapped, code);
  if (step == 22) return Translate(VerifyBase(step), kWaitRowStep22, code);
  return Translate(VerifyBase(step), kWaitRow, code);
}

int32_t TranslateVerifyStartFailure(uint32_t step, int32_t code) {
  return Translate(VerifyStartBase(step), kVerifyStartRow, code);
}

int32_t TranslateWriteResult(uint32_t step, int32_t code) {
  return Translate(WriteBase(step), kWriteResultRow, code);
}

int32_t TranslateWriteWaitFailure(uint32_t step, int32_t code) {
  return Translate(WriteBase(step), kWaitRow, code);
}

int32_t TranslateWriteStartFailure(uint32_t step, int32_t code) {
  return Translate(WriteStartBase(step), kWriteStartRow, code);
}

}  // namespace updater
