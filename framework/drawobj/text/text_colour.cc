/*
 * Converts colours between four floats and one packed word; a round trip can lose precision, since
 * packing truncates.
 */
#include "framework/drawobj/text/text_colour.h"

namespace qel {
namespace {

uint32_t PackComponent(float value) {
  if (!(value > 0.0f)) return 0;  // negatives and NaN
  if (value > 1.0f) value = 1.0f;
  // 0.5 gives 127.5, stored as 127; 1.0 gives 255, so the result fits its byte.
  return static_cast<uint32_t>(value * 255.0f);
}

}  // namespace

uint32_t PackTextColour(const float colour[4]) {
  return PackComponent(colour[0]) | (PackComponent(colour[1]) << 8) |
         (PackComponent(colour[2]) << 16) | (PackComponent(colour[3]) << 24);
}

void UnpackTextColour(uint32_t word, float colour[4]) {
  constexpr float kInverse255 = 1.0f / 255.0f;
  for (int i = 0; i < 4; ++i) {
    colour[i] = static_cast<float>((word >> (8 * i)) & 0xFF) * kInverse255;
  }
}

}  // namespace qel
