/*
 * Multiplies a 16-bit signal by a constant or ramping gain and writes, stores or adds the result.
 * The three public functions share the template Apply and differ in the output type and in whether
 * old contents are kept. No state is held between calls, so a continuous ramp needs the caller to
 * pass the previous g1 as the next g0.
 */
#include "sound/nuv/synth/synth_gain.h"

namespace nuv {
namespace {

// 32-bit wrap-around arithmetic, as the fixed-point code is written for.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
int32_t Product(int32_t x, int32_t g) { return Wrap(static_cast<int64_t>(x) * g) >> 12; }

enum class Mode { kRamp16, kStore, kAdd };

template <Mode kMode, typename Out>
void Apply(Out* out, const int16_t* in, uint32_t n, int32_t g0, int32_t g1) {
  auto put = [out](uint32_t i, int32_t value) {
    if constexpr (kMode == Mode::kAdd) {
      out[i] = Wrap(static_cast<int64_t>(out[i]) + value);
    } else {
      out[i] = static_cast<Out>(value);
    }
  };
  // Must come before the ramp, which divides by n.
  if (n == 0) return;
  if (g0 == g1) {
    if (g0 == 0) {
      if constexpr (kMode != Mode::kAdd) {
        for (uint32_t i = 0; i < n; ++i) out[i] = 0;
      }
      return;
    }
    if (g0 == 4096) {
      for (uint32_t i = 0; i < n; ++i) put(i, in[i]);
      return;
    }
    for (uint32_t i = 0; i < n; ++i) put(i, Product(in[i], g0));
    return;
  }
  // From 0 to 4096 over 256 samples the step is 1048576, which is 16 per sample after the shift;
  // the last sample uses 4080.
  const int32_t step = Wrap(static_cast<int64_t>(Wrap(int64_t{g1} - g0)) * 65536) /
                       static_cast<int32_t>(n);
  // Unsigned, so that wrapping is defined in C++.
  uint32_t accumulator = static_cast<uint32_t>(g0) << 16;
  for (uint32_t i = 0; i < n; ++i) {
    put(i, Product(in[i], static_cast<int32_t>(accumulator) >> 16));
    accumulator += static_cast<uint32_t>(step);
  }
}

}  // namespace

void SynthGainRamp16(int16_t* out, const int16_t* in, uint32_t n, int32_t g0, int32_t g1) {
  Apply<Mode::kRamp16>(out, in, n, g0, g1);
}

void SynthStoreToBus(int32_t* bus, const int16_t* in, uint32_t n, int32_t g0, int32_t g1) {
  Apply<Mode::kStore>(bus, in, n, g0, g1);
}

void SynthAddToBus(int32_t* bus, const int16_t* in, uint32_t n, int32_t g0, int32_t g1) {
  Apply<Mode::kAdd>(bus, in, n, g0, g1);
}

}  // namespace nuv
