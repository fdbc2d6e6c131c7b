// Small helpers the draw objects and the text renderer use with the draws.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/matrix4.h"

namespace qel {

// Four floats, byte 0 first, each byte / 255.
void ColorWordToVec4(uint32_t colour, float out[4]);

// Scale (sx, sy, sz) then translation (x, y, z): the rows (sx 0 0 0),
// (0 sy 0 0), (0 0 sz 0), (x y z 1) for points as row vectors, which is the
// same sixteen floats as the column-vector matrix with the translation in
// elements 12 to 14.
Matrix4 Matrix4FromTranslationScale(float x, float y, float z, float sx, float sy, float sz);

// The record a plane or text draw fills and keeps: ten words.
class QglDrawRecord {
 public:
  QglDrawRecord() = default;
  virtual ~QglDrawRecord() = default;
  uintptr_t words[10] = {};
};

}  // namespace qel
