// "FFTWave": the spectrum and time step of the simulated wave surface. The
// defaults come from FFTWaveDefaults; the upper bound of A is ten times its
// default.
#pragma once

#include "framework/effects/params/psets/groups/fft_wave_defaults.h"
#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// The record the "FFTWave" declarations read their defaults from, built on
// first use.
const FFTWaveDefaults& FFTWaveDeclaredDefaults();

#define QEL_FFT_WAVE_VALUES(X)                                                               \
  X(gravity, PsetsFloat, 0, FFTWaveDeclaredDefaults().gravity, 0.1f, 30.0f)                   \
  X(A, PsetsFloat, PsetsFlag::KeepEdit, FFTWaveDeclaredDefaults().A, 0.0f,                    \
    10.0f * FFTWaveDeclaredDefaults().A)                                                      \
  X(logA, PsetsFloat, PsetsFlag::Bit3, FFTWaveDeclaredDefaults().logA, -20.0f, -1.0f)         \
  X(patch_size, PsetsFloat, 0, FFTWaveDeclaredDefaults().patch_size, 0.0f, 500.0f)            \
  X(wind_speed, PsetsFloat, 0, FFTWaveDeclaredDefaults().wind_speed, 6.0f, 20.0f)             \
  X(wind_dir, PsetsFloat, 0, FFTWaveDeclaredDefaults().wind_dir, -3.1415927f, 3.1415927f)     \
  X(time_step, PsetsFloat, PsetsFlag::Bit3, FFTWaveDeclaredDefaults().time_step, 0.0f, 0.1f)

struct FFTWaveMembers {
  static constexpr char kGroupName[] = "FFTWave";
  QEL_FFT_WAVE_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const FFTWaveMembers& source);
};

using FFTWaveValues = PsetsValuesOf<FFTWaveMembers>;
using FFTWaveGroup = PsetsGroupOf<FFTWaveValues>;

}  // namespace qel
