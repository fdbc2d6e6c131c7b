// The lookup texture of the fast bicubic program: width x 1 texels, texel i
// holding (h0, h1, g0, g1) of the cubic B-spline at the fraction
// x = i / (width - 1) (x accumulated texel by texel in single precision):
// h0 and h1 the distances in texels of the fetches before and after the
// sample point, g0 and g1 their weights.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

enum class WeightTableChannels : uint8_t { kByte = 0, kHalfFloat = 1 };

// Initialises `texture` (format 4 for bytes, 7 for half floats, one level),
// uploads the table, and sets linear filters without mipmapping and address
// mode 0. Bytes are each value x 255 clamped and truncated; half floats are
// truncated too (HalfFromFloatTruncated). The scratch level is laid out at
// the texture's row length and zero-filled past the width. True once the
// table is in the texture; false for width 0 (nothing done), and for a
// texture that could not be made (no record or store) or a scratch buffer
// that cannot be had, which leave the texture without texels (logged).
[[nodiscard]] bool BuildBicubicWeightTable(const SharedRef<QglTexture>& texture, uint32_t width,
                                           WeightTableChannels channels);

// The half-precision bits of a float as the table stores them: 0 for +0,
// 0 (sign dropped) below the half range, the exponent clamped at 31, the
// mantissa's ten high bits without rounding.
uint16_t HalfFromFloatTruncated(float value);

}  // namespace qel
