// Gain helpers of the voice job: a 16-bit signal times a gain that ramps
// linearly from g0 to g1 over n samples (Q12, 4096 = 1.0).
//
// step = ((g1 - g0) × 65536) / n, truncated toward zero; the accumulator
// starts at g0 × 65536 and sample i uses accumulator >> 16, so the last
// sample uses g0 + (n - 1) × step / 65536, not g1. Products are x × g >> 12
// in 32 bits. Equal gains take shortcuts: 0 writes zeros (or adds nothing),
// 4096 copies (or adds) the widened samples, others multiply and shift.
// Everything wraps at 32 bits as the fixed-point machine does; nothing
// saturates. GainRamp16 keeps the low 16 bits of each result.
#pragma once

#include <cstdint>

namespace nuv {

void SynthGainRamp16(int16_t* out, const int16_t* in, uint32_t n, int32_t g0, int32_t g1);
void SynthStoreToBus(int32_t* bus, const int16_t* in, uint32_t n, int32_t g0, int32_t g1);
void SynthAddToBus(int32_t* bus, const int16_t* in, uint32_t n, int32_t g0, int32_t g1);

}  // namespace nuv
