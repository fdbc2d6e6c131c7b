/*
 * Builds a height field from random complex amplitudes shaped by a wind spectrum, and turns it
 * into a half-float texture. Init fills the arrays in dependency order: random table, amplitudes
 * in h0_, their working copy in h0_work_, then the phase rotors. Each Update then runs Evolve
 * (h0_work_ and rotors into spectrum_), the transform (spectrum_ into heights_), Pack (heights_
 * into height_texels_) and the upload. Regenerate redoes the amplitudes alone, so the accumulated
 * phase in the rotors carries on.
 */
#include "framework/effects/wave/fft_wave_simulation.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#include "framework/effects/wave/effect_random.h"
#include "framework/effects/wave/fft_2d.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfSqrt2 = 0.70710677f;
constexpr int32_t kRandomModulus = 2056;
// The rotors turn by sqrt(g |k|) x step x this, per update.
constexpr float kPhaseFactor = 0.15f;
constexpr int32_t kFastCells = 1024;

}  // namespace

float WaveExp(float x) {
  const float product = x * 1.442695f;
  // The cast drops the fraction, so adding a half with the sign of the product first rounds to
  // nearest. For x = -2 the product is -2.885, n is -3 and r is about 0.079; R(r) = 1.083 times
  // 2^-3 gives 0.135.
  const int32_t n = static_cast<int32_t>(product + (product < 0.0f ? -0.5f : 0.5f));
  if (n < -255) return 0.0f;
  const float nf = static_cast<float>(n);
  const float r = x - nf * 0.69314706f - nf * 1.1730464e-7f;
  const float r2 = r * r;
  const float even = 1.0f + 0.09997486f * r2;
  const float odd = r * (0.5f + 0.008320826f * r2);
  const float rational = (even + odd) / (even - odd);
  if (rational == 0.0f) return 0.0f;
  const uint32_t bits = std::bit_cast<uint32_t>(rational);
  // R lies near 1, so its exponent field is 126 or 127 and adding n multiplies by 2^n without a
  // further rounding. Field 255 is reserved for infinity and NaN, hence the cut at 254: x = 89
  // gives n = 128 and 127 + 128 = 255, so infinity.
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) + n;
  if (exponent < 0) return 0.0f;
  if (exponent > 254) return INFINITY;
  return std::bit_cast<float>((bits & 0x807FFFFFu) | (static_cast<uint32_t>(exponent) << 23));
}

float WaveSpectrum(const Vector2& k, const Vector2& wind, float l2, float log_a) {
  const float k2 = k.x * k.x + k.y * k.y;
  if (k2 == 0.0f) return 0.0f;
  // The amplitude enters as its logarithm inside the exponent, which saves a separate
  // multiplication by a very small factor.
  const float x = log_a - 1.0f / (k2 * l2);
  const float inverse_length = 1.0f / std::sqrt(k2);
  const float along = k.x * inverse_length * wind.x + k.y * inverse_length * wind.y;
  // Squaring the cosine treats waves running with and against the wind alike and removes those at
  // right angles to it.
  return WaveExp(x) / (k2 * k2) * (along * along);
}

// The stated range needs r >= 0, because % keeps the sign of r: 0 gives -1, 1028 gives 0, but -1
// would fall just below -1.
float WaveRandomValue(int32_t r) {
  return static_cast<float>(r % kRandomModulus) * 2.0f / static_cast<float>(kRandomModulus) -
         1.0f;
}

uint16_t HalfRoundNearest(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
  const uint32_t exponent = (bits >> 23) & 0xFF;
  uint32_t mantissa = bits & 0x7FFFFF;
  if (exponent == 0xFF) {  // infinity stays, NaN stays quiet
    return static_cast<uint16_t>(sign | 0x7C00 | (mantissa != 0 ? 0x200 | (mantissa >> 13) : 0));
  }
  const int32_t e = static_cast<int32_t>(exponent) - 127 + 15;
  if (e >= 31) return static_cast<uint16_t>(sign | 0x7C00);
  if (e <= 0) {
    // Below 2^-25 even the smallest subnormal half, 2^-24, is more than twice too large, so only
    // the sign is left.
    if (e < -10) return sign;
    // A subnormal half has no implied leading one, so the bit is made explicit before the shift.
    // At e = -10 the shift is 24: exactly 2^-25 is a tie and goes to 0, anything above it rounds
    // up to 2^-24.
    mantissa |= 0x800000;
    const uint32_t shift = static_cast<uint32_t>(14 - e);
    uint32_t half = mantissa >> shift;
    const uint32_t rest = mantissa & ((1u << shift) - 1);
    const uint32_t halfway = 1u << (shift - 1);
    if (rest > halfway || (rest == halfway && (half & 1) != 0)) ++half;
    return static_cast<uint16_t>(sign | half);
  }
  uint32_t half = (static_cast<uint32_t>(e) << 10) | (mantissa >> 13);
  const uint32_t rest = mantissa & 0x1FFF;
  // Exponent and mantissa are adjacent, so a carry out of the mantissa correctly raises the
  // exponent: 65520 becomes 0x7BFF + 1 = 0x7C00.
  if (rest > 0x1000 || (rest == 0x1000 && (half & 1) != 0)) ++half;  // may carry into inf
  return static_cast<uint16_t>(sign | half);
}

// Drops the low 13 mantissa bits instead of rounding: 1.0009 gives 0x3C00 here, but 0x3C01 from
// HalfRoundNearest. Very small negative values give plain 0 without the sign.
uint16_t HalfTruncate(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  if (bits == 0) return 0;
  int32_t e = static_cast<int32_t>((bits >> 23) & 0xFF) - 112;
  if (e < 0) return 0;
  if (e > 31) e = 31;
  return static_cast<uint16_t>(((bits >> 16) & 0x8000) | (static_cast<uint32_t>(e) << 10) |
                               ((bits >> 13) & 0x3FF));
}

FFTWaveSimulation::FFTWaveSimulation(const char* name) : name_(name) {}

bool FFTWaveSimulation::Init(int32_t n, int32_t m) {
  n = n < 1 ? 1 : n;
  m = m < 1 ? 1 : m;
  const int32_t cells = n * m;
  const WaveComplex zero;
  if (!random_.Resize(cells) || !h0_.Resize(cells, zero) || !h0_work_.Resize(cells, zero) ||
      !spectrum_.Resize(cells, zero) || !heights_.Resize(cells, zero) ||
      !phasors_.Resize(cells) || !height_texels_.Resize(cells, 0)) {
    tovKernelPrintf("[ERROR]%s: %d x %d\n", "FFTWaveSimulation::Init: no memory for the grid", n,
                    m);
    // The arrays are taken together or not at all. The sides are stored only after this point, so
    // after a failed first Init they are still 0 and Update returns at once.
    for (auto* a : {&random_, &h0_, &h0_work_, &spectrum_, &heights_}) (void)a->Resize(0);
    (void)phasors_.Resize(0);
    (void)height_texels_.Resize(0);
    return false;
  }
  n_ = n;
  m_ = m;
  for (int32_t c = 0; c < cells; ++c) {
    // Two generator results go to each cell, real part first, in row-major order; another order
    // would give another surface from the same generator state.
    random_[c].re = WaveRandomValue(EffectRandom::Next());
    random_[c].im = WaveRandomValue(EffectRandom::Next());
  }
  ComputeH0();
  // Evolve reads only the working copy, so new amplitudes have no effect until they are copied
  // here or in Regenerate.
  std::memcpy(h0_work_.Data(), h0_.Data(), sizeof(WaveComplex) * static_cast<size_t>(cells));

  height_texture_ = nullptr;
  description_ = {static_cast<uint32_t>(n), static_cast<uint32_t>(m), kHeightFormat, 0};
  if (QglContext* context = QglContext::Get()) {
    SharedRef<QglBufferAllocator> allocator;
    context->GetDefaultAllocator(&allocator);
    MustTest<SharedRef<QglTextureRef>> made = MakeShared<QglTextureRef>(allocator);
    if (made) {
      SharedRef<QglTexture> texture = made.Take();
      (void)texture->InitFromPixels(n, m, kHeightFormat, 1, 0);
      // The result of InitFromPixels is discarded, so the store itself tells whether the texture
      // has memory.
      if (texture->GetStore() && texture->GetStore()->Data() != nullptr) {
        height_texture_ = texture;
      } else {
        tovKernelPrintf("[ERROR]%s\n", "FFTWaveSimulation::Init: no memory for the heights");
      }
    }
  }
  ComputePhasors();
  return true;
}

void FFTWaveSimulation::ComputeH0() {
  if (h0_.IsEmpty()) return;
  const float patch = params_.patch_size;
  // Every wave number would be non-finite: keep what the amplitudes were.
  if (!(patch != 0.0f) || !std::isfinite(patch)) return;
  const float inverse_patch = 1.0f / patch;
  const Vector2 wind(std::cos(params_.wind_dir), std::sin(params_.wind_dir));
  // L = V^2 / g is the length scale of the wind: 15 * 15 / 9.81 = 22.9, so l2 is about 526.
  const float l = params_.wind_speed * params_.wind_speed / params_.gravity;
  const float l2 = l * l;
  for (int32_t m = 0; m < m_; ++m) {
    for (int32_t n = 0; n < n_; ++n) {
      const Vector2 k(kPi * static_cast<float>(n) * inverse_patch,
                      2.0f * kPi * static_cast<float>(m) * inverse_patch);
      const float p = WaveSpectrum(k, wind, l2, params_.logA);
      // The comparison is also false for NaN, which therefore becomes a zero amplitude instead of
      // spreading through the transform.
      const float root = p > 0.0f ? std::sqrt(p) : 0.0f;
      const int32_t c = m * n_ + n;
      h0_[c].re = random_[c].re * root * kHalfSqrt2;
      h0_[c].im = random_[c].im * root * kHalfSqrt2;
    }
  }
}

void FFTWaveSimulation::ComputePhasors() {
  if (phasors_.IsEmpty()) return;
  const float patch = params_.patch_size;
  const bool finite = patch != 0.0f && std::isfinite(patch);
  for (int32_t m = 0; m < m_; ++m) {
    for (int32_t n = 0; n < n_; ++n) {
      WavePhasor& p = phasors_[m * n_ + n];
      // Rebuilding puts every cell back to phase 0. With a zero or non-finite patch the step also
      // stays at 1, so Evolve leaves the phase standing.
      p.rotor = {1.0f, 0.0f};
      p.step = {1.0f, 0.0f};
      if (!finite) continue;
      const float kx = kPi * static_cast<float>(m) / patch;
      const float ky = 2.0f * kPi * static_cast<float>(n) / patch;
      const float length = (kx == 0.0f && ky == 0.0f) ? 0.0f : std::sqrt(kx * kx + ky * ky);
      // The angle is per update, not per elapsed second. With gravity 9.81, patch 100 and step
      // 0.025, cell m = 0, n = 1 has |k| = 0.0628 and turns by 0.785 * 0.025 * 0.15 = 0.0029
      // radians.
      const float theta = std::sqrt(params_.gravity * length) * params_.time_step * kPhaseFactor;
      p.step = {std::cos(theta), std::sin(theta)};
    }
  }
}

void FFTWaveSimulation::Regenerate() {
  ComputeH0();
  if (!h0_.IsEmpty()) {
    std::memcpy(h0_work_.Data(), h0_.Data(), sizeof(WaveComplex) * static_cast<size_t>(h0_.Count()));
  }
}

void FFTWaveSimulation::Evolve() {
  WaveComplex* spectrum = spectrum_.Data();
  const WaveComplex* h0 = h0_work_.Data();
  WavePhasor* phasors = phasors_.Data();
  for (int32_t j = 0; j < m_; ++j) {
    const WaveComplex* row = h0 + static_cast<size_t>(j) * n_;
    const WaveComplex* mirror = h0 + static_cast<size_t>(m_ - 1 - j) * n_;
    for (int32_t i = 0; i < n_; ++i) {
      const int32_t c = j * n_ + i;
      // This is the amplitude minus the conjugate of the one in the mirrored row, same column:
      // with 32 rows, row 0 pairs with row 31. Both are read from h0_work_, which the loop never
      // writes, so the visiting order does not matter.
      const WaveComplex sum{row[i].re - mirror[i].re, row[i].im + mirror[i].im};
      spectrum[c] = Multiply(sum, phasors[c].rotor);
      // Advanced after use, so the first update shows phase 0.
      phasors[c].rotor = Multiply(phasors[c].rotor, phasors[c].step);
    }
  }
}

void FFTWaveSimulation::Pack() {
  const int32_t cells = n_ * m_;
  const float scale = params_.height_scale;
  const WaveComplex* heights = heights_.Data();
  uint16_t* texels = height_texels_.Data();
  // The test is on the cell count, not the sides: a 16 x 64 grid also rounds to nearest, though
  // Update chooses its transform by the sides.
  if (cells == kFastCells) {
    for (int32_t c = 0; c < cells; ++c) {
      // Moves the signed height to the middle of the unit range: 0 is stored as 0.5, scaled
      // heights of -1 and 1 as 0 and 1. Nothing is clamped.
      texels[c] = HalfRoundNearest((1.0f + heights[c].re * scale) * 0.5f);
    }
  } else {
    for (int32_t c = 0; c < cells; ++c) {
      texels[c] = HalfTruncate((1.0f + heights[c].re * scale) * 0.5f);
    }
  }
}

void FFTWaveSimulation::Update(const uint8_t*) {
  if (n_ == 0 || m_ == 0) return;
  Evolve();
  if (n_ == kFft32Side && m_ == kFft32Side) {
    Fft2D32(1, spectrum_.Data(), heights_.Data());
  } else {
    const size_t cells = static_cast<size_t>(n_) * m_;
    if (!Fft2D(m_, n_, 1, std::span<const WaveComplex>(spectrum_.Data(), cells),
               std::span<WaveComplex>(heights_.Data(), cells))) {
      // Without a transform result the texels and the texture keep the last packed heights.
      return;
    }
  }
  Pack();
  if (height_texture_) {
    (void)height_texture_->UploadLevel(0, n_, m_, kHeightFormat, 0, height_texels_.Data());
  }
}

}  // namespace qel
