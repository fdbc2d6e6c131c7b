// EffectTransformNode: the input node through which the effect world follows
// the unit's motion. Registered as an input listener of kind 0 (it starts
// no device), it copies the motion record of every frame's input and keeps
// a derived matrix: the record's 4 x 4 matrix transposed, its second and
// third rows exchanged and the new second row negated, which turns the
// sensor's frame into the effects' world axes.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/input/input_listener.h"
#include "framework/runtime/input/motion_state.h"
#include "framework/runtime/maths/matrix4.h"

namespace qel {

class EffectTransformNode : public InputListener, public GlobalHeapObject {
 public:
  // The rows copied from a motion record, in its order.
  enum Row : int { kVectorA, kVectorB, kRotation, kMatrix0, kMatrix1, kMatrix2, kMatrix3, kBasic };

  EffectTransformNode();
  ~EffectTransformNode() override = default;

  virtual void Invalidate() { dirty_ = 1; }
  // Copies the record's stamp, rows and flag and derives the matrix; a
  // null record changes nothing.
  virtual void Update(const MotionState* source);

  void OnInput(const InputRecord& record) final { Update(record.motionCurrent); }

  uint8_t GetDirty() const { return dirty_; }
  uint32_t GetStamp() const { return stamp_; }
  const float* GetRow(int row) const { return rows_[row]; }
  uint8_t GetFlag() const { return flag_; }
  const Matrix4& GetMatrix() const { return matrix_; }
  // The effects may set the rest orientation they want.
  void SetMatrix(const Matrix4& m) { matrix_ = m; }

 private:
  uint8_t dirty_ = 1;
  uint32_t stamp_ = 0;
  float rows_[8][4] = {};
  uint8_t flag_ = 0;
  Matrix4 matrix_ = Matrix4::Identity();
};

}  // namespace qel
