// The Content-Range header of a server's partial answer.
#pragma once

#include <cstdint>

namespace qel {

// Reads "bytes first-last/total" (leading blanks allowed, the total not
// read) into the half-open range [start, end). False for a null text, any
// other form, a bound that overflows 63 bits, or last < first.
bool ParseContentRange(const char* text, int64_t* start, int64_t* end);

}  // namespace qel
