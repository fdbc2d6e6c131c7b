/*
 * Runs a radix-2 transform in three steps: reorder the source into the destination, transform the
 * destination in place, then scale it. The reordering must come first, because the butterflies
 * expect bit-reversed input and leave their output in natural order. Fft2D rounds the sides and
 * checks sizes and overlap before these steps; Fft2D32 goes straight to them and leaves those
 * conditions to its caller.
 */
#include "framework/effects/wave/fft_2d.h"

#include <bit>
#include <cstring>

#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// 2^30 is the largest power of two an int32_t holds; FftSide refuses larger sides so that the
// shift in Levels cannot overflow.
constexpr int32_t kMaxLevels = 30;

// Rounds the base-2 logarithm up: 32 gives 5, 33 gives 6, and 1 or less gives 0.
int32_t Levels(int32_t side) {
  int32_t levels = 0;
  while ((int32_t{1} << levels) < side) ++levels;
  return levels;
}

// Bit-reversed order along both axes: a full copy, then every column's rows
// put in reversed order (the last row is its own reverse, so the copy
// already holds it), then in every row the columns c and rev(c) swapped.
// The reversed counter j advances the classic way.
void Reorder(const WaveComplex* source, WaveComplex* destination, int32_t rows, int32_t columns) {
  std::memcpy(destination, source, sizeof(WaveComplex) * static_cast<size_t>(rows) * columns);
  for (int32_t c = 0; c < columns; ++c) {
    int32_t j = 0;
    for (int32_t r = 0; r + 1 < rows; ++r) {
      // Reads from the source, not the copy, so rows already overwritten do no harm. For 8 rows, j
      // runs 0, 4, 2, 6, 1, 5, 3.
      destination[r * columns + c] = source[j * columns + c];
      // Adds one to j with the carry running from the top bit down. With 8 rows and j = 6, the 4
      // and the 2 are cleared and 1 is added, giving 1.
      int32_t k = rows / 2;
      while (k >= 1 && j >= k) {
        j -= k;
        k /= 2;
      }
      j += k;
    }
  }
  for (int32_t r = 0; r < rows; ++r) {
    WaveComplex* row = destination + static_cast<size_t>(r) * columns;
    int32_t j = 0;
    for (int32_t c = 0; c + 1 < columns; ++c) {
      // Swaps each pair once, at its lower index; a second swap at the higher one would undo the
      // first.
      if (c < j) {
        const WaveComplex t = row[c];
        row[c] = row[j];
        row[j] = t;
      }
      int32_t k = columns / 2;
      while (k >= 1 && j >= k) {
        j -= k;
        k /= 2;
      }
      j += k;
    }
  }
}

// The next rotation of the recurrence: c2 from c1 before c1 changes.
inline void NextRotation(float* c1, float* c2, uint8_t direction) {
  *c2 = ApproxSqrt((1.0f - *c1) * 0.5f);
  // The first step from (-1, 0) gives an imaginary part of -1 for direction 0 and +1 otherwise,
  // with a real part of about 4e-20 instead of 0, since ApproxSqrt(0) is not quite zero.
  if (direction == 0) *c2 = -*c2;
  *c1 = ApproxSqrt((1.0f + *c1) * 0.5f);
}

// One line of 2^levels values, `stride` apart, in place.
inline void TransformLine(WaveComplex* x, int32_t levels, int32_t stride, uint8_t direction) {
  const int32_t n = int32_t{1} << levels;
  // At level 0 the single factor u is 1, so the pass is plain sums and differences; the start
  // value -1 mainly seeds the recurrence.
  float c1 = -1.0f;
  float c2 = 0.0f;
  for (int32_t l = 0; l < levels; ++l) {
    const int32_t h = int32_t{1} << l;
    const WaveComplex rotation{c1, c2};
    WaveComplex u{1.0f, 0.0f};
    for (int32_t j = 0; j < h; ++j) {
      // Pairs values h apart in groups of 2h. With n = 8, h = 2 and j = 1 the pairs are 1 with 3
      // and 5 with 7.
      for (int32_t a = j; a < n; a += 2 * h) {
        WaveComplex& top = x[a * stride];
        WaveComplex& bottom = x[(a + h) * stride];
        const WaveComplex t = Multiply(u, bottom);
        // Both results need the old top, so bottom is written first, and t was taken before bottom
        // changes.
        bottom = {top.re - t.re, top.im - t.im};
        top = {top.re + t.re, top.im + t.im};
      }
      // u holds the rotation to the power j, built by repeated multiplication.
      u = Multiply(u, rotation);
    }
    NextRotation(&c1, &c2, direction);
  }
}

void Scale(WaveComplex* x, size_t count, float factor) {
  for (size_t i = 0; i < count; ++i) {
    x[i].re *= factor;
    x[i].im *= factor;
  }
}

void Transform(WaveComplex* destination, int32_t rows, int32_t columns, uint8_t direction) {
  // A row holds `columns` values, so its level count comes from the column count, and the other
  // way round for a column.
  const int32_t row_levels = Levels(columns);
  const int32_t column_levels = Levels(rows);
  for (int32_t r = 0; r < rows; ++r) {
    TransformLine(destination + static_cast<size_t>(r) * columns, row_levels, 1, direction);
  }
  for (int32_t c = 0; c < columns; ++c) {
    TransformLine(destination + c, column_levels, columns, direction);
  }
}

bool Overlap(const void* a, size_t a_bytes, const void* b, size_t b_bytes) {
  const auto pa = reinterpret_cast<uintptr_t>(a);
  const auto pb = reinterpret_cast<uintptr_t>(b);
  // The ranges are half-open, so arrays that merely touch do not overlap. Integer addresses are
  // compared because ordering pointers into unrelated arrays is unspecified.
  return pa < pb + b_bytes && pb < pa + a_bytes;
}

}  // namespace

float ApproxSqrt(float x) {
  const int32_t bits = std::bit_cast<int32_t>(x);
  // Shifting the bits halves the exponent, and the constant restores the bias. For x = 4 the guess
  // is already 2 and the Newton step keeps it. For x = 0 the guess is tiny but not zero, so x / g
  // is defined.
  const float g = std::bit_cast<float>(static_cast<int32_t>((bits >> 1) + 0x1FC00000));
  return (g + x / g) * 0.5f;
}

// Steps the same recurrence as TransformLine, so the value matches the one used there at that
// level.
WaveComplex FftRotation(int32_t level, uint8_t direction) {
  float c1 = -1.0f;
  float c2 = 0.0f;
  for (int32_t l = 0; l < level; ++l) NextRotation(&c1, &c2, direction);
  return {c1, c2};
}

int32_t FftSide(int32_t side) {
  if (side <= 1) return 1;
  if (side > (int32_t{1} << kMaxLevels)) return 0;
  return int32_t{1} << Levels(side);
}

bool Fft2D(int32_t rows, int32_t columns, uint8_t direction, std::span<const WaveComplex> source,
           std::span<WaveComplex> destination) {
  const int32_t h = FftSide(rows);
  const int32_t w = FftSide(columns);
  // Two sides of up to 2^30 need the 64-bit product.
  const uint64_t cells = uint64_t(h) * uint64_t(w);
  if (h == 0 || w == 0 || source.size() < cells || destination.size() < cells) {
    tovKernelPrintf("[ERROR]%s: %d x %d\n", "Fft2D: the grid does not fit its arrays", rows,
                    columns);
    return false;
  }
  const size_t bytes = static_cast<size_t>(cells) * sizeof(WaveComplex);
  if (Overlap(source.data(), bytes, destination.data(), bytes)) {
    tovKernelPrintf("[ERROR]%s\n", "Fft2D: source and destination overlap");
    return false;
  }
  Reorder(source.data(), destination.data(), h, w);
  Transform(destination.data(), h, w, direction);
  // A forward and an inverse pass together scale by 1 / (w x h), which cancels the gain of the two
  // unscaled passes and returns the input, apart from the approximate rotations.
  const int32_t n = direction == 0 ? w : h;
  Scale(destination.data(), static_cast<size_t>(cells), 1.0f / static_cast<float>(n));
  return true;
}

void Fft2D32(uint8_t direction, const WaveComplex* source, WaveComplex* destination) {
  Reorder(source, destination, kFft32Side, kFft32Side);
  Transform(destination, kFft32Side, kFft32Side, direction);
  // 0.03125 is exactly 1/32, so the results equal those of Fft2D on this size.
  Scale(destination, kFft32Cells, 0.03125f);
}

}  // namespace qel
