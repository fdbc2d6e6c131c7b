/*
 * Fills the wave defaults; A and logA (about -17.98) repeat one literal, so change both together.
 */
#include "framework/effects/params/psets/groups/fft_wave_defaults.h"

#include <cmath>

namespace qel {

FFTWaveDefaults::FFTWaveDefaults()
    : gravity(9.81f),
      A(1.55e-08f),
      logA(std::log(1.55e-08f)),
      wind_speed(15.0f),
      wind_dir(1.5707964f),
      patch_size(100.0f),
      time_step(0.025f),
      height_scale(625.0f) {}

}  // namespace qel
