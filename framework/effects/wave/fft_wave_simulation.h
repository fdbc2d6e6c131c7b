// FFTWaveSimulation: one wave surface's height field. A grid of complex
// wave amplitudes is drawn once from a wind-driven spectrum (Phillips-like,
// without a damping term for short waves); every update turns each
// amplitude by its own phase rotor, runs the inverse transform (fft_2d.h)
// and writes the real parts as half floats into a one-channel height
// texture (format 102, two bytes a texel) that the position pass samples.
//
// Cells are row-major: cell (row m, column n) is m x N + n. The random
// table (EffectRandom) is drawn once by Init. The rotors are built once,
// with the parameters Init sees, and never again: later changes of gravity,
// patch size or time step change the amplitudes (Regenerate) but not how
// fast the cells turn, so the surface changes shape without a jump in
// phase.
//
// A patch size of 0 would make every wave number non-finite: the amplitudes
// (and rotors) are then left as they were. When the height texture cannot
// be made the simulation still steps, and only the upload is skipped.
//
// Nothing is allocated per update. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/groups/fft_wave_defaults.h"
#include "framework/effects/wave/wave_complex.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

// The eight tuning values of a simulation; the defaults are the start-up
// record's (gravity 9.81, A 1.55e-8, logA = ln A, wind 15 at pi/2, patch
// 100, step 0.025, height scale 625).
using FFTWaveParams = FFTWaveDefaults;

// exp(x) as 2^n x R(r): n = x / ln 2 rounded half away from zero, r the
// rest by a two-part ln 2, R a rational approximation, 2^n added to the
// exponent field. 0 when n < -255, when R is 0 or when the exponent would
// go below 0.
float WaveExp(float x);

// The spectrum at wave vector k for the unit wind vector `wind`, with
// L2 = (V^2 / g)^2: exp(logA - 1 / (k2 L2)) / k2^2 x (khat . wind)^2, and
// 0 at k = 0.
float WaveSpectrum(const Vector2& k, const Vector2& wind, float l2, float log_a);

// One random table value from a generator result r: (r mod 2056) x 2 / 2056
// - 1, in [-1, 0.99903].
float WaveRandomValue(int32_t r);

// Half floats: round to nearest even (the conversion of the 1024-cell
// path), and the truncating conversion of every other size.
uint16_t HalfRoundNearest(float value);
uint16_t HalfTruncate(float value);

struct WavePhasor {
  WaveComplex rotor{1.0f, 0.0f};  // R, accumulated
  WaveComplex step{1.0f, 0.0f};   // S
};

struct WaveHeightDescription {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  uint32_t spare = 0;
};

class FFTWaveSimulation {
 public:
  static constexpr int32_t kHeightFormat = 102;

  explicit FFTWaveSimulation(const char* name);
  FFTWaveSimulation(const FFTWaveSimulation&) = delete;
  FFTWaveSimulation& operator=(const FFTWaveSimulation&) = delete;

  // The grid of n columns and m rows: random table, amplitudes, rotors and
  // the height texture. Sides below 1 count as 1; false (and no grid) when
  // the arrays cannot be had.
  bool Init(int32_t n, int32_t m);
  // One step: evolve, transform, pack, upload.
  void Update(const uint8_t* flags = nullptr);  // the flags change nothing
  // The amplitudes again from the same random table with the current
  // parameters; the rotors stay.
  void Regenerate();

  void ComputeH0();
  void ComputePhasors();

  FFTWaveParams& Params() { return params_; }
  const FFTWaveParams& Params() const { return params_; }
  const SharedRef<QglTexture>& HeightTexture() const { return height_texture_; }
  const WaveHeightDescription& Description() const { return description_; }
  int32_t Columns() const { return n_; }
  int32_t Rows() const { return m_; }
  const String& Name() const { return name_; }
  const WaveComplex* Random() const { return random_.Data(); }
  const WaveComplex* H0() const { return h0_.Data(); }
  const WaveComplex* H0Work() const { return h0_work_.Data(); }
  const WaveComplex* Spectrum() const { return spectrum_.Data(); }
  const WaveComplex* Heights() const { return heights_.Data(); }
  const WavePhasor* Phasors() const { return phasors_.Data(); }
  const uint16_t* HeightTexels() const { return height_texels_.Data(); }

 private:
  void Evolve();
  void Pack();

  WaveHeightDescription description_;
  SharedRef<QglTexture> height_texture_;
  int32_t n_ = 0;
  int32_t m_ = 0;
  Array<WaveComplex> random_;
  FFTWaveParams params_;
  String name_;
  Array<WaveComplex> h0_;
  Array<WaveComplex> h0_work_;
  Array<WaveComplex> spectrum_;
  Array<WaveComplex> heights_;
  Array<WavePhasor> phasors_;
  Array<uint16_t> height_texels_;
};

}  // namespace qel
