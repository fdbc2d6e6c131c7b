/*
 * Makes output by copying at unity pitch or by weighting an eight-sample window with a sinc table
 * built on first use. SynthSamplesNeeded and SynthResample must see the same pitch, fraction and
 * n.
 */
#include "sound/nuv/synth/synth_resampler.h"

#include <cmath>
#include <cstring>

#include "sound/nuv/math/as_fixed.h"

namespace nuv {
namespace {

double WindowedSinc(double x) {
  if (x == 0.0) return 1.0;
  if (std::fabs(x) >= 4.0) return 0.0;
  const double px = M_PI * x;
  return std::sin(px) / px * (0.5 + 0.5 * std::cos(px / 4.0));
}

struct Table {
  int16_t rows[kSynthTableRows][4];
  Table() {
    for (uint32_t ph = 0; ph < kSynthTableRows; ++ph) {
      for (int k = 0; k < 4; ++k) {
        const double x = static_cast<double>(k - 3) - static_cast<double>(ph) / 512.0;
        rows[ph][k] = static_cast<int16_t>(std::trunc(16384.0 * WindowedSinc(x)));
      }
    }
  }
};

}  // namespace

const int16_t (*SynthInterpolationTable())[4] {
  static const Table table;
  return table.rows;
}

// Pitch 24576, fraction 8192 and n = 3 give 81920 >> 14 = 5; the loop in SynthResample likewise
// moves p by 2 + 1 + 2.
uint32_t SynthSamplesNeeded(int32_t pitch, uint32_t frac, uint32_t n) {
  return static_cast<uint32_t>((static_cast<uint64_t>(pitch) * n + frac) >> 14);
}

void SynthResample(SynthVoiceState* state, int32_t pitch, const int16_t* work, int16_t* out,
                   uint32_t n) {
  uint32_t f = state->frac;
  uint32_t p = 0;
  if (f == 0 && pitch == 16384) {
    std::memcpy(out, work, sizeof(int16_t) * n);
    p = n;
  } else {
    const int16_t(*t)[4] = SynthInterpolationTable();
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t ph = f >> 5;
      const int16_t* w = work + p;
      int64_t sum = 0;
      for (int k = 0; k < 4; ++k) sum += int32_t{w[k]} * t[ph][k];
      // The right half mirrors the left half's weights; ph 0 reads row 512, hence 513 rows.
      for (int k = 4; k < 8; ++k) sum += int32_t{w[k]} * t[512 - ph][7 - k];
      out[i] = static_cast<int16_t>(AsSat16(sum >> 14));
      f += static_cast<uint32_t>(pitch);
      p += f >> 14;
      f &= 0x3FFF;
    }
  }
  state->frac = static_cast<uint16_t>(f);
  // p now equals the needed count, so these are the last eight samples of work.
  std::memcpy(state->tailSamples, work + p, sizeof(state->tailSamples));
}

}  // namespace nuv
