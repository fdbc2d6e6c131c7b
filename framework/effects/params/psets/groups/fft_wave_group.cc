/*
 * Holds the one defaults record that the FFTWave value list reads while declaring.
 */
#include "framework/effects/params/psets/groups/fft_wave_group.h"

namespace qel {

const FFTWaveDefaults& FFTWaveDeclaredDefaults() {
  static const FFTWaveDefaults defaults;
  return defaults;
}

QEL_PSETS_DEFINE_MEMBERS(FFTWaveMembers, QEL_FFT_WAVE_VALUES)

}  // namespace qel
