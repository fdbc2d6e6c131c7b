// The inner pass of filtered resampling, shared by ResizeImageFiltered and
// the row-by-row decode: resamples lines of four-byte pixels with one weight
// table and stores each result pixel at a place of the caller's choosing, so
// that either pass can write transposed.
//
// Output j of line i lands at out + j x out_step + i x out_line_step (bytes).
// When out_line_step is 4 or -4, four lines at a time are resampled together
// and stored as one 16-byte group; the results are the same either way.
#pragma once

#include <cstdint>

#include "framework/resource/image/resample/image_resample.h"

namespace qel::internal {

struct ResampleLines {
  const uint8_t* in;
  int64_t in_line_stride;  // bytes from one input line to the next
  int32_t line_count;
  const ResampleWeight* weights;
  int32_t out_count;
  uint8_t* out;
  int64_t out_step;
  int64_t out_line_step;
};

// The exact arithmetic of one output byte, for tests and the portable path.
inline int16_t ResampleTerm(uint8_t value, int16_t weight) {
  // A rounding doubling multiply of value x 128 and the weight; the product
  // cannot reach the one saturating case (both factors -32768).
  const int32_t product = int32_t{value} * 128 * int32_t{weight};
  return static_cast<int16_t>((product * 2 + 0x8000) >> 16);
}
inline uint8_t ResampleResult(int16_t sum) {
  const int32_t v = sum >> 6;
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
inline int16_t SaturatedWeight(int32_t weight) {
  return static_cast<int16_t>(weight < -32768 ? -32768 : (weight > 32767 ? 32767 : weight));
}

void ResampleLinesPortable(const ResampleLines& job);
// Uses SSSE3 when the processor has it.
void ResampleLinesFast(const ResampleLines& job);
bool HaveSsse3();
void ResampleLinesSsse3(const ResampleLines& job);

}  // namespace qel::internal
