/*
 * Unpacks a colour word into floats and builds scale-and-translation matrices; the word 0x80FF0000
 * becomes (0, 0, 1, 0.502).
 */
#include "framework/graphics/arl/rvx/qgl_draw_helpers.h"

namespace qel {

void ColorWordToVec4(uint32_t colour, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((colour >> (8 * i)) & 0xFF) / 255.0f;
}

Matrix4 Matrix4FromTranslationScale(float x, float y, float z, float sx, float sy, float sz) {
  Matrix4 m;
  m.m[0] = sx;
  m.m[5] = sy;
  m.m[10] = sz;
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  m.m[15] = 1.0f;
  return m;
}

}  // namespace qel
