/*
 * Converts DateTime values through the clock library's own record type. The tick-taking and
 * tick-giving members pass their work to TickToDateTime and RtcDateToTick, which check the
 * pointers. Failure differs by direction: setting a date stores the default date, while producing
 * a tick through a pointer leaves the old value there.
 */
#include "framework/runtime/time/date_time.h"

#include "platform/kernel/tov_kernel.h"
#include "platform/rtc/tov_rtc.h"

namespace qel {
namespace {

constexpr uint64_t kTicksPerMinute = 60000000ull;

TovRtcDateTime ToRecord(const DateTime& date) {
  return {date.year, date.month, date.day, date.hour, date.minute, date.second, date.microsecond};
}

// Goes through the constructor, so the two reserved fields are zero again whatever the target held
// before.
void FromRecord(const TovRtcDateTime& record, DateTime* date) {
  *date = DateTime(record.year, record.month, record.day, record.hour, record.minute,
                   record.second, record.microsecond);
}

}  // namespace

int32_t DateTime::SetFromTick() {
  TovRtcDateTime record{};
  const int32_t rc = tovRtcGetCurrentTick(&record);
  if (rc < 0) {
    *this = DateTime(kDefaultDateYear, 1, 1, 0, 0, 0, 0);
    return rc;
  }
  FromRecord(record, this);
  return rc;
}

int32_t DateTime::SetFromTick(uint64_t tick) { return TickToDateTime(tick, this); }

int32_t DateTime::ToTick(uint64_t* tick) const { return RtcDateToTick(this, tick); }

uint64_t DateTime::ToTick() const {
  uint64_t tick = 0;
  const int32_t rc = RtcDateToTick(this, &tick);
  if (rc < 0) {
    tovKernelPrintf("[ERROR]DateTime::ToTick: %04u-%02u-%02u %02u:%02u:%02u.%06u refused: %08x\n",
                    year, month, day, hour, minute, second, microsecond,
                    static_cast<uint32_t>(rc));
    // 0 is also the tick of 0001-01-01 00:00:00, so a caller that must tell the two apart needs
    // the overload with a result code.
    return 0;
  }
  return tick;
}

int32_t DateTime::GetCurrentTick(uint64_t* tick, int32_t argument) {
  uint64_t now = 0;
  const int32_t rc = tovRtcConvertA(&now, argument);
  if (rc >= 0 && tick != nullptr) *tick = now;
  return rc;
}

int32_t RtcDateToTick(const DateTime* date, uint64_t* tick) {
  if (date == nullptr) return kTovRtcErrorInvalidPointer;
  const TovRtcDateTime record = ToRecord(*date);
  uint64_t converted = 0;
  const int32_t rc = tovRtcConvertD(&record, &converted);
  // A null tick still runs the conversion, so the call can be used just to check a date.
  if (rc >= 0 && tick != nullptr) *tick = converted;
  return rc;
}

int32_t TickToDateTime(uint64_t tick, DateTime* out) {
  if (out == nullptr) return kTovRtcErrorInvalidPointer;
  TovRtcDateTime record{};
  const int32_t rc = tovRtcConvertB(tick, &record);
  if (rc < 0) {
    *out = DateTime(kDefaultDateYear, 1, 1, 0, 0, 0, 0);
    return rc;
  }
  FromRecord(record, out);
  return rc;
}

// The cast keeps the bits of negative minutes, and the wrapped sum moves back: tick 120000000 with
// minutes -1 gives 60000000.
int32_t TickAddMinutes(uint64_t* out, uint64_t tick, int64_t minutes) {
  if (out == nullptr) return kTovRtcErrorInvalidPointer;
  *out = tick + static_cast<uint64_t>(minutes) * kTicksPerMinute;
  return 0;
}

}  // namespace qel
