// The ZUB decoder's arithmetic written out again, independently of the
// library's decoder, for predictors 0 to 28 (the ones our encoder uses):
// what a voice that plays the blocks at unity pitch must produce.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace nuv::testing {

inline int32_t Saturate(int64_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : static_cast<int32_t>(v)); }

inline std::vector<int16_t> ReferenceDecodeZub(const std::vector<uint8_t>& blocks) {
  static const int32_t kCoefficients[29][2] = {
      {0, 0},         {7680, 0},       {14720, -6656},  {12544, -7040},  {15616, -7680},
      {14731, -7059}, {14507, -7366},  {13920, -7522},  {13133, -7680},  {12028, -7680},
      {10764, -7680}, {9359, -7680},   {7832, -7680},   {6201, -7680},   {4488, -7680},
      {2717, -7680},  {910, -7680},    {-910, -7680},   {-2717, -7680},  {-4488, -7680},
      {-6201, -7680}, {-7832, -7680},  {-9359, -7680},  {-10764, -7680}, {-12028, -7680},
      {-13133, -7680}, {-13920, -7522}, {-14507, -7366}, {-14731, -7059}};
  std::vector<int16_t> out;
  int32_t h1 = 0, h2 = 0;
  for (size_t b = 0; b + 16 <= blocks.size(); b += 16) {
    const uint32_t shift = blocks[b] & 0xF;
    const uint32_t predictor = (blocks[b] >> 4) | (blocks[b + 1] & 0xF0);
    EXPECT_LT(predictor, 29u);
    for (int i = 0; i < 28; ++i) {
      const uint8_t byte = blocks[b + 2 + i / 2];
      const int32_t code = static_cast<int32_t>(((i & 1) ? byte >> 4 : byte & 0xF) << 28) >> 28;
      const int32_t raw = static_cast<int32_t>(static_cast<uint32_t>(code) << 28) >> (16 + shift);
      const int32_t sample = Saturate(
          raw + ((int64_t{kCoefficients[predictor][0]} * h1 + int64_t{kCoefficients[predictor][1]} * h2) >> 13));
      h2 = h1;
      h1 = sample;
      out.push_back(static_cast<int16_t>(sample));
    }
  }
  return out;
}

}  // namespace nuv::testing
