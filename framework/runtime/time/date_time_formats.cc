/*
 * Keeps three process-wide format strings. Each getter returns a reference to the stored string
 * itself, so a later set call changes what a holder of that reference reads.
 */
#include "framework/runtime/time/date_time_formats.h"

namespace qel {
namespace {

WString g_date_format;
WString g_time_format;
WString g_date_time_format;

}  // namespace

void SetDateFormat(const char16_t* format) { g_date_format.Assign(format); }
void SetTimeFormat(const char16_t* format) { g_time_format.Assign(format); }
void SetDateTimeFormat(const char16_t* format) { g_date_time_format.Assign(format); }

const WString& GetDateFormat() { return g_date_format; }
const WString& GetTimeFormat() { return g_time_format; }
const WString& GetDateTimeFormat() { return g_date_time_format; }

}  // namespace qel
