// The wave's two-dimensional discrete Fourier transform.
//
// Fft2D reads a grid of rows x columns complex values (row after row) and
// writes its transform into a second grid; the source is never written.
// Sides are rounded up to powers of two (0 and 1 count as 1), and both
// grids must hold the rounded size. The transform is radix-2 decimation in
// time: a bit-reversed copy, every row in place, then every column. Its
// twiddles come from the half-angle recurrence started at -1, with each
// square root a bit-level guess and one Newton step (ApproxSqrt), so they
// differ slightly from the exact ones (the quarter turn of the half-span 4
// is 0.70833337, not 0.70710678) and no sine, cosine or table is used.
//
// Direction 0 is forward (kernel e^(-2 pi i kn/N)), any other value inverse
// (e^(+2 pi i kn/N)). The result is scaled by 1 / columns forward and by
// 1 / rows inverse. Fft2D32 is the same transform on a 32 x 32 grid, the
// size the wave instances use every frame, with fixed bounds; its results
// are identical to Fft2D's.
//
// Nothing is allocated; no state is kept.
#pragma once

#include <cstdint>
#include <span>

#include "framework/effects/wave/wave_complex.h"

namespace qel {

// sqrt(x) from the float whose bits are (bits(x) >> 1) + 0x1FC00000 (an
// arithmetic shift of the signed word) and one Newton step (g + x / g) / 2.
float ApproxSqrt(float x);

// The rotation a line transform applies between the butterfly groups of
// half-span 2^level: -1 for level 0, then the half-angle recurrence
// (imaginary part negative for direction 0).
WaveComplex FftRotation(int32_t level, uint8_t direction);

// The side a transform uses: the smallest power of two not below `side`,
// 1 for a side of 1 or less; 0 when that power would pass 2^30.
int32_t FftSide(int32_t side);

// Transforms `source` into `destination`. False (with a log line, and
// nothing written) when a side is too large, when either span holds fewer
// than the rounded rows x columns values, or when the spans overlap.
[[nodiscard]] bool Fft2D(int32_t rows, int32_t columns, uint8_t direction,
                         std::span<const WaveComplex> source,
                         std::span<WaveComplex> destination);

inline constexpr int32_t kFft32Side = 32;
inline constexpr int32_t kFft32Cells = kFft32Side * kFft32Side;

// The 32 x 32 transform, scaled by 1/32 in either direction; `source` and
// `destination` each hold 1024 values and do not overlap.
void Fft2D32(uint8_t direction, const WaveComplex* source, WaveComplex* destination);

}  // namespace qel
