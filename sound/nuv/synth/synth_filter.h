// The voice's filters and drive stage.
//
// Filters are biquads with five Q12 coefficients, y = (c0·x + c1·x1 + c2·x2
// + c3·y1 + c4·y2) >> 12 saturated to 16 bits. Each runs at a stage: 0 on
// the voice signal (the stage-0 filters form a chain in mask order), s + 1
// on the copy that goes to send s (each reads the voice signal and writes
// the copy, so the last in mask order decides it). A filter's history is
// cleared and its coefficients designed the first time it runs after a
// key-on; a parameter change redesigns it and keeps the history.
//
// Types (parameters: p0 frequency in Hz, p1 resonance Q14, p2 gain Q12):
// 1 low-pass, 2 high-pass, 3 notch, 4 band-pass with peak gain Q, 5
// band-pass with 0 dB peak, 6 low shelf, 7 high shelf, 8 peaking (the usual
// second-order designs), 9 and 10 one-pole low- and high-pass, 11 the five
// parameters as the coefficients; any other type passes the signal.
#pragma once

#include <cstdint>

#include "sound/nuv/synth/synth_records.h"

namespace nuv {

// Runs the filters of `stage` from input to output (which may be the same
// buffer); 1 when at least one ran, else 0.
int32_t SynthApplyFilters(const SynthVoiceParams* params, SynthVoiceState* state, uint32_t stage,
                          uint32_t sample_rate, const int16_t* input, int16_t* output,
                          uint32_t n);
void SynthDesignFilter(uint8_t type, uint32_t sample_rate, const int16_t* parameters,
                       int16_t* coefficients);

// Drive: x = (s × drive) >> 10, a soft curve that doubles small values and
// saturates past 21844, then (level × y) >> 12 saturated.
void SynthApplyDrive(const SynthVoiceParams* params, int16_t* signal, uint32_t n);

}  // namespace nuv
