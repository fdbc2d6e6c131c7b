// The voice's resampler: the last stage of its source, from the work buffer
// (eight tail samples, then the new source samples) to n output samples at
// pitch P (Q14, 0 .. 65536) with a 14-bit fraction carried between
// sub-blocks.
//
// Unity pitch at fraction 0 copies the window's first samples. Otherwise
// each output is an eight-tap Hann-windowed sinc: (Σ k<4 work[p+k]·T[ph][k]
// + Σ k≥4 work[p+k]·T[512−ph][7−k]) >> 14, saturated, with ph = f >> 5,
// then f += P, p += f >> 14, f &= 0x3FFF. The interpolating path therefore
// outputs the signal three samples into the window.
#pragma once

#include <cstdint>

#include "sound/nuv/synth/synth_records.h"

namespace nuv {

inline constexpr uint32_t kSynthTableRows = 513;
inline constexpr uint32_t kSynthTailSamples = 8;

// T[ph][k] = 16384 × h((k − 3) − ph / 512) truncated toward zero, h the sinc
// of half-width 4 under the window 0.5 + 0.5 cos(πx/4).
const int16_t (*SynthInterpolationTable())[4];

// New source samples a sub-block of n consumes: (P × n + f) >> 14.
uint32_t SynthSamplesNeeded(int32_t pitch, uint32_t frac, uint32_t n);

// Resamples work (tail + needed samples) into out; updates frac and the tail.
void SynthResample(SynthVoiceState* state, int32_t pitch, const int16_t* work, int16_t* out,
                   uint32_t n);

}  // namespace nuv
