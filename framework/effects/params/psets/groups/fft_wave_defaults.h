// The wave simulation's default parameters: the defaults of the "FFTWave"
// values, and the record the effects' constants hold.
#pragma once

namespace qel {

struct FFTWaveDefaults {
  // Fills the record; logA is the natural logarithm of A.
  FFTWaveDefaults();

  float gravity;
  float A;  // the amplitude of the wave spectrum
  float logA;
  float wind_speed;
  float wind_dir;
  float patch_size;
  float time_step;
  float height_scale;
};

}  // namespace qel
