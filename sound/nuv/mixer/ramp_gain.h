// RampGain: the one routine that moves samples from a source buffer into a
// destination with a level that ramps linearly over the block.
//
// Levels are signed 16-bit Q12 values (4096 = 1.0), as every level of the
// library's port and matrix tables is. With the current level c equal to the
// target t: t = 0 writes zeros (write mode) or does nothing (add mode);
// t = 4096 copies or adds the source; any other t stores or adds
// (source × t) >> 12, the product formed at 64 bits and kept to its low 32
// bits. With c ≠ t: step = (t × 65536 - c × 65536) / n in signed 32-bit
// arithmetic; an accumulator starts at c × 65536 and grows by step after each
// sample, and each sample's gain is the accumulator >> 16, so the first
// sample uses c and the last one lies about one step short of t. Additions
// wrap at 32 bits; nothing saturates. The caller then sets c = t, so a ramp
// spans exactly one block.
#pragma once

#include <cstdint>

namespace nuv {

enum class RampMode { kWrite, kAdd };

// `destination` may be `source` (in place), or apart from it.
void RampGain(int32_t* destination, const int32_t* source, uint32_t count, int32_t current,
              int32_t target, RampMode mode);

}  // namespace nuv
