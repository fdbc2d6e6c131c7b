/*
 * Designs and runs the biquad filters of a voice, and applies its drive curve. SynthApplyFilters
 * walks the filter mask for one stage, calls SynthDesignFilter when a filter is new or its
 * parameters changed, and then runs the difference equation over the block. Coefficients and
 * history live in the voice state, which is what makes the output continuous from one call to the
 * next. The design works in floating point and is rounded into 16-bit coefficients at the end; the
 * sample loops use integers only.
 */
#include "sound/nuv/synth/synth_filter.h"

#include <cmath>

#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/port/as_port.h"

namespace nuv {
namespace {

constexpr float kPi = 3.14159265358979f;

// A transfer function before normalising: b0 to b2 weigh the inputs, a0 to a2 the outputs.
// SynthDesignFilter divides by a0.
struct Biquad {
  float b0, b1, b2, a0, a1, a2;
};

// Expects a type from 1 to 10, so the default case stands for 10. Only types 6 to 8 use a, and
// only the shelves use beta.
Biquad Design(uint8_t type, float sn, float cs, float alpha, float a, float beta) {
  switch (type) {
    case 1: return {(1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + alpha, -2 * cs, 1 - alpha};
    case 2: return {(1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + alpha, -2 * cs, 1 - alpha};
    case 3: return {1, -2 * cs, 1, 1 + alpha, -2 * cs, 1 - alpha};
    case 4: return {sn / 2, 0, -sn / 2, 1 + alpha, -2 * cs, 1 - alpha};
    case 5: return {alpha, 0, -alpha, 1 + alpha, -2 * cs, 1 - alpha};
    case 6:
      return {a * ((a + 1) - (a - 1) * cs + beta), 2 * a * ((a - 1) - (a + 1) * cs),
              a * ((a + 1) - (a - 1) * cs - beta), (a + 1) + (a - 1) * cs + beta,
              -2 * ((a - 1) + (a + 1) * cs),       (a + 1) + (a - 1) * cs - beta};
    case 7:
      return {a * ((a + 1) + (a - 1) * cs + beta), -2 * a * ((a - 1) + (a + 1) * cs),
              a * ((a + 1) + (a - 1) * cs - beta), (a + 1) - (a - 1) * cs + beta,
              2 * ((a - 1) - (a + 1) * cs),        (a + 1) - (a - 1) * cs - beta};
    // At the centre frequency the response is (alpha × a) / (alpha / a) = a², which is why a is
    // the square root of the wanted gain.
    case 8: return {1 + alpha * a, -2 * cs, 1 - alpha * a, 1 + alpha / a, -2 * cs, 1 - alpha / a};
    case 9: return {sn, sn, 0, 1 + sn + cs, sn - cs - 1, 0};
    default: return {1 + cs, -(1 + cs), 0, 1 + sn + cs, sn - cs - 1, 0};  // 10
  }
}

int16_t Coefficient(float value) {
  // Q12 in 16 bits covers -8 to just under 8; a coefficient outside that range is saturated.
  return static_cast<int16_t>(AsScaleSaturate(value, 4096.0f, -32768, 32767));
}

}  // namespace

void SynthDesignFilter(uint8_t type, uint32_t sample_rate, const int16_t* parameters,
                       int16_t* coefficients) {
  if (type == 11) {
    for (int k = 0; k < 5; ++k) coefficients[k] = parameters[k];
    return;
  }
  if (type == 0 || type > 11) {
    // 4096 is 1.0 on the current input and the rest are 0, so the output equals the input.
    coefficients[0] = 4096;
    for (int k = 1; k < 5; ++k) coefficients[k] = 0;
    return;
  }
  const float fs = sample_rate > 0 ? static_cast<float>(sample_rate) : 48000.0f;
  float f = static_cast<float>(parameters[0]) / fs;
  // The frequency is kept strictly between 0 and half the sample rate, so that the sine stays
  // positive. At 48000 Hz the limits are 24 Hz and 23976 Hz.
  if (f < 0.0005f) f = 0.0005f;
  if (f > 0.4995f) f = 0.4995f;
  const float w = 2 * kPi * f;
  const float sn = std::sin(w);
  const float cs = std::cos(w);
  const float damping = 1 - static_cast<float>(parameters[1]) / 16384.0f;
  // Resonance 0 gives q 0.5 and 8192 gives 1.0. At 16384 the damping is 0, and the cap of 5000
  // replaces the division.
  const float q = damping <= 0.0001f ? 5000.0f : 0.5f / damping;
  float gain = static_cast<float>(parameters[2]) / 4096.0f;
  // A floor above 0 is needed because the peaking design divides by a.
  if (gain < 0.0001f) gain = 0.0001f;
  const float a = std::sqrt(gain);
  const float alpha = sn / (2 * q);
  const float beta = std::sqrt(a) * sn / q;
  const Biquad b = Design(type, sn, cs, alpha, a, beta);
  coefficients[0] = Coefficient(b.b0 / b.a0);
  coefficients[1] = Coefficient(b.b1 / b.a0);
  coefficients[2] = Coefficient(b.b2 / b.a0);
  // The feedback terms change sign here because the sample loop adds all five products.
  coefficients[3] = Coefficient(-b.a1 / b.a0);
  coefficients[4] = Coefficient(-b.a2 / b.a0);
}

int32_t SynthApplyFilters(const SynthVoiceParams* params, SynthVoiceState* state, uint32_t stage,
                          uint32_t sample_rate, const int16_t* input, int16_t* output,
                          uint32_t n) {
  const SynthVoiceParams& p = *params;
  const SynthFilterRoute* routes = AsSelfRelative<SynthFilterRoute>(p.offsets.filterRoutes);
  const int16_t* parameters = AsSelfRelative<int16_t>(p.offsets.filterParams);
  int16_t* coefs = AsSelfRelative<int16_t>(state->offsets.filterCoefs);
  int16_t* history = AsSelfRelative<int16_t>(state->offsets.filterHistory);
  int32_t ran = 0;
  // The limit of 32 matches the width of the masks; a larger shift would be undefined.
  for (uint32_t i = 0; i < p.numFilters && i < 32; ++i) {
    if ((p.filterMask & (1u << i)) == 0 || routes[i].stage != stage) continue;
    // Filter i owns five coefficients and four history values, the same spacing that LayoutState
    // reserves.
    int16_t* c = coefs + 5 * i;
    int16_t* h = history + 4 * i;
    if ((state->filtersReady & (1u << i)) == 0) {
      for (int k = 0; k < 4; ++k) h[k] = 0;
      SynthDesignFilter(routes[i].type, sample_rate, parameters + 5 * i, c);
      state->filtersReady |= 1u << i;
    } else if ((p.changed & kSynthChangeFilters) != 0) {
      SynthDesignFilter(routes[i].type, sample_rate, parameters + 5 * i, c);
    }
    int32_t x1 = h[0], x2 = h[1], y1 = h[2], y2 = h[3];
    for (uint32_t k = 0; k < n; ++k) {
      // The input is read before the output is written at the same index, so both may be one
      // buffer. The sum needs 64 bits, as five products of up to 2^30 exceed 32.
      const int32_t x = input[k];
      const int64_t sum = int64_t{c[0]} * x + int64_t{c[1]} * x1 + int64_t{c[2]} * x2 +
                          int64_t{c[3]} * y1 + int64_t{c[4]} * y2;
      // The saturated value is what feeds back, so the history fits in 16 bits.
      const int32_t y = AsSat16(sum >> 12);
      output[k] = static_cast<int16_t>(y);
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
    }
    h[0] = static_cast<int16_t>(x1);
    h[1] = static_cast<int16_t>(x2);
    h[2] = static_cast<int16_t>(y1);
    h[3] = static_cast<int16_t>(y2);
    ran = 1;
  }
  return ran;
}

void SynthApplyDrive(const SynthVoiceParams* params, int16_t* signal, uint32_t n) {
  const int32_t d = params->drive;
  const int32_t g = params->driveLevel;
  for (uint32_t i = 0; i < n; ++i) {
    // The drive is Q10, so 1024 is 1.0. With a level of 4096, a sample of 1000 stays 1000 here, is
    // doubled by the curve and leaves as 2000.
    const int32_t x = (int32_t{signal[i]} * d) >> 10;
    const int32_t magnitude = x < 0 ? -x : x;
    int32_t y;
    if (magnitude <= 10921) {
      y = 2 * x;
    } else if (magnitude <= 21844) {
      const int32_t a = 65536 - 3 * magnitude;
      y = 98304 - ((((a * a) >> 16) * 5461) >> 14);
      if (x < 0) y = -y;
    } else {
      y = x >= 0 ? 32767 : -32768;
    }
    signal[i] = static_cast<int16_t>(AsSat16((int64_t{g} * y) >> 12));
  }
}

}  // namespace nuv
