// Constant tables of the decibel-to-linear conversion (AsDbToLinear).
#pragma once

namespace nuv {

inline constexpr int kDbStepTableSize = 289;
inline constexpr int kDbFractionTableSize = 128;

// Entry i = 10^((i - 144) / 20): -144 dB to +144 dB in 1 dB steps (entry 144
// is 1.0).
extern const float DbStepTable[kDbStepTableSize];
// Entry j = 10^(j / 128 / 20): the fraction of a decibel in 1/128 dB steps.
extern const float DbFractionTable[kDbFractionTableSize];

}  // namespace nuv
