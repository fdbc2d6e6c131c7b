// The text layer's RGBA8 colour words: red in bits 0 to 7, green 8 to 15,
// blue 16 to 23, alpha 24 to 31.
#pragma once

#include <cstdint>

namespace qel {

// Each component is limited to at most 1.0, multiplied by 255 and truncated
// toward zero; negative components and NaN give 0.
uint32_t PackTextColour(const float colour[4]);
// Each byte times the single-precision value nearest to 1/255.
void UnpackTextColour(uint32_t word, float colour[4]);

}  // namespace qel
