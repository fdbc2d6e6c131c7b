/*
 * Moves a voice's level along its envelope and multiplies the signal by it in place.
 * SynthApplyEnvelope takes the samples in runs, one run per phase: CurveOf gives the curve, Step
 * advances the level for each sample, and reaching the target switches to the next phase. Level
 * and phase are loaded from the voice state and stored back, so consecutive calls continue one
 * envelope. End is the common exit for a finished voice and for a bad mode.
 */
#include "sound/nuv/synth/synth_envelope.h"

namespace nuv {
namespace {

struct PhaseCurve {
  uint8_t mode;
  uint32_t rate;
  int64_t target;
  uint8_t next;
};

bool Allowed(uint8_t phase, uint8_t mode) {
  switch (phase) {
    case kSynthPhaseAttack: return mode == 1 || mode == 2 || mode == 4 || mode == 5;
    case kSynthPhaseDecay:
    case kSynthPhaseRelease: return mode == 0 || mode == 3 || mode == 5;
    default: return mode <= 5;
  }
}

PhaseCurve CurveOf(const SynthVoiceParams& p, uint8_t phase) {
  switch (phase) {
    case kSynthPhaseAttack: return {p.modes[0], p.attackRate, kSynthLevelOne, kSynthPhaseDecay};
    case kSynthPhaseDecay:
      return {p.modes[1], p.decayRate, static_cast<int64_t>(p.sustainLevel), kSynthPhaseSustain};
    case kSynthPhaseSustain: {
      // Sustain has no level to stay at: a falling mode runs down to 0 and ends the voice, a
      // rising one climbs to full level and then holds.
      const bool falls = p.modes[2] == 0 || p.modes[2] == 3;
      return {p.modes[2], p.sustainRate, falls ? 0 : kSynthLevelOne,
              falls ? kSynthPhaseEnd : kSynthPhaseHold};
    }
    case kSynthPhaseHold: return {5, 0, kSynthLevelOne, kSynthPhaseHold};
    default: return {p.modes[3], p.releaseRate, 0, kSynthPhaseEnd};
  }
}

int16_t Scale(int16_t sample, int64_t level) {
  // The level drops from Q30 to Q14 here, so full level is 16384 and returns the sample unchanged.
  return static_cast<int16_t>((int32_t{sample} * static_cast<int32_t>(level >> 16)) >> 14);
}

// Ends the voice: silence from sample i on.
void End(SynthVoiceState* s, int16_t* signal, uint32_t i, uint32_t n) {
  for (; i < n; ++i) signal[i] = 0;
  s->level = 0;
  s->flags = 0;
  s->envPhase = kSynthPhaseEnd;
}

// One step of a rising or falling curve; true while short of the target.
bool Step(const PhaseCurve& c, int64_t* level) {
  // The step is done in 64 bits, so a large rate can carry the level below 0 or past full level
  // without wrapping.
  int64_t l = *level;
  switch (c.mode) {
    case 0:
      l -= c.rate;
      *level = l;
      return l > c.target;
    case 1:
      l += c.rate;
      *level = l;
      return l < c.target;
    case 2:
      // Above three quarters of full level the rise slows to a quarter: a rate of 0x1000 then adds
      // 0x400 per sample.
      l += l <= 0x30000000 ? c.rate : (c.rate >> 2);
      if (l > kSynthLevelOne) l = kSynthLevelOne;
      *level = l;
      return l < c.target;
    case 3:
      // L × (1 - R / 2^32): the upper word of L (signed) × (2^32 - R) (a
      // 32-bit unsigned value, so a rate of 0 gives 0).
      l = (static_cast<__int128>(static_cast<int32_t>(l)) * static_cast<uint32_t>(0u - c.rate)) >>
          32;
      *level = l;
      return l > c.target;
    default:  // 4
      // Each step closes rate / 2^32 of the remaining distance. The added 0x4000 makes the curve
      // arrive instead of only approaching: even with a rate of 0 it gets from 0 to full level in
      // 65536 samples.
      l += static_cast<int64_t>(
               (static_cast<__int128>(kSynthLevelOne - l) * static_cast<int64_t>(c.rate)) >> 32) +
           0x4000;
      *level = l;
      return l < c.target;
  }
}

}  // namespace

void SynthApplyEnvelope(const SynthVoiceParams* params, SynthVoiceState* state, int16_t* signal,
                        uint32_t n) {
  const SynthVoiceParams& p = *params;
  SynthVoiceState* s = state;
  // A release keeps the current level, so the fall starts from wherever the earlier phase had got
  // to.
  if ((p.keyFlags & kSynthKeyReleased) != 0 && s->envPhase < kSynthPhaseRelease) {
    s->envPhase = kSynthPhaseRelease;
  }
  int64_t level = s->level;
  uint32_t i = 0;
  // Phases only move forward, so the loop ends even when several targets are reached on the same
  // sample.
  while (i < n) {
    const uint8_t phase = s->envPhase;
    if (phase >= kSynthPhaseEnd) {
      End(s, signal, i, n);
      return;
    }
    const PhaseCurve c = CurveOf(p, phase);
    if (!Allowed(phase, c.mode)) {
      s->error = phase == kSynthPhaseSustain ? kSynthErrorBadMode : kSynthErrorEnvelopeMode;
      End(s, signal, i, n);
      return;
    }
    if (c.mode == 5) {
      const uint32_t rate = phase == kSynthPhaseHold ? 0 : c.rate;
      // In mode 5 the rate itself is the level to hold: 0x20000000 gives a factor of 8192, which
      // halves the signal. A level already at full leaves the signal untouched, which is how the
      // hold phase passes sound although its rate counts as 0.
      if (level != kSynthLevelOne) {
        const int32_t factor = static_cast<int32_t>(rate >> 16);
        for (; i < n; ++i) signal[i] = static_cast<int16_t>((int32_t{signal[i]} * factor) >> 14);
        level = static_cast<int32_t>(rate);
      }
      break;
    }
    bool reached = false;
    for (; i < n; ++i) {
      if (!Step(c, &level)) {
        reached = true;
        break;
      }
      signal[i] = Scale(signal[i], level);
    }
    if (!reached) break;
    // The overshoot is dropped, so the next curve starts exactly at the target; sample i is still
    // unscaled and goes to that curve.
    level = c.target;
    s->envPhase = c.next;
    if (c.next == kSynthPhaseEnd) {
      End(s, signal, i, n);
      return;
    }
  }
  s->level = static_cast<int32_t>(level);
}

}  // namespace nuv
