// The reverb's nine preset types. Columns, where distances and lengths count
// reverb steps (pairs of output samples):
//   0      ring length in frames, a power of two
//   1      echo left offset (types 6 and 7)
//   2      second all-pass line length (one left and one right sample a
//          step); echo right offset for types 6 and 7
//   3      low-pass coefficient, 2048 = 1.0
//   4..7   comb coefficients c1..c4, signed, 4096 = 1.0
//   8      wall coefficient, signed, 32768 = 1.0
//   9, 10  all-pass coefficients g1, g2, signed, 32768 = 1.0
//   11, 13, 15, 17  lane 0: anchor, comb tap 1, comb tap 2, wall tap
//   12, 14, 16, 18  lane 3: anchor, comb tap 1, comb tap 2, wall tap
//   19, 21, 23, 25  lane 1: anchor, comb tap 3, comb tap 4, wall tap
//   20, 22, 24, 26  lane 2: anchor, comb tap 3, comb tap 4, wall tap
//   27, 28 first all-pass line length, left and right (one sample a step)
//   29     echo line extra (types 6 and 7)
// Columns are 16-bit words; the coefficient columns are read as signed.
// Rows 6 and 7 differ only in column 8, which the echo types replace by the
// feedback, so the two sound the same.
#pragma once

#include <cstdint>

namespace nuv {

inline constexpr int kReverbPresetTypes = 9;
inline constexpr int kReverbPresetColumns = 30;

extern const int32_t ReverbPresetTable[kReverbPresetTypes][kReverbPresetColumns];

}  // namespace nuv
