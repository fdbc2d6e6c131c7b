/*
 * Stores the latest motion record and derives the effects' matrix from it; OnInput passes each
 * input's current record to Update.
 */
#include "framework/effects/params/objects/effect_transform_node.h"

#include <cstring>

namespace qel {

EffectTransformNode::EffectTransformNode() : InputListener(kInputDeviceNone) {
  // Makes the rotation row the identity quaternion until a record arrives.
  rows_[kRotation][3] = 1.0f;
}

void EffectTransformNode::Update(const MotionState* source) {
  if (source == nullptr) return;
  stamp_ = source->stamp;
  std::memcpy(rows_[kVectorA], source->vectorA, sizeof(rows_[0]));
  std::memcpy(rows_[kVectorB], source->vectorB, sizeof(rows_[0]));
  std::memcpy(rows_[kRotation], source->orientation, sizeof(rows_[0]));
  // One copy fills the four rows kMatrix0 to kMatrix3, so these must stay consecutive.
  std::memcpy(rows_[kMatrix0], source->matrix, sizeof(source->matrix));
  std::memcpy(rows_[kBasic], source->basicOrientation, sizeof(rows_[0]));
  flag_ = source->flag;
  // The record's matrix is row by row: its transpose has row r = column r.
  static constexpr int kFrom[4] = {0, 2, 1, 3};
  static constexpr float kSign[4] = {1.0f, -1.0f, 1.0f, 1.0f};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // For example, element (1, 3) becomes -matrix[14].
      matrix_.At(r, c) = kSign[r] * source->matrix[c * 4 + kFrom[r]];
    }
  }
}

}  // namespace qel
