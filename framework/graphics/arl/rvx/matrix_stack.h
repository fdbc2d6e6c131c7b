// A named stack of 4 x 4 matrices with their inverses, as the camera and the
// effects keep them (projection, model, view, texture).
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/string/string.h"

namespace qel {

struct MatrixStackEntry {
  Matrix4 matrix;
  Matrix4 inverse;
  uint8_t identity = 1;
  uint32_t index = 0;  // the entry's own position when a matrix is loaded into it
  uint8_t inverse_identity = 1;
};

class MatrixStack {
 public:
  // An array of exactly `capacity` entries, and one entry pushed: both
  // matrices identity, both flags 1, index 0; depth 1. Without room for the
  // array the stack keeps only that first entry (capacity 1).
  MatrixStack(const char* name, uint32_t capacity);
  ~MatrixStack();
  MatrixStack(const MatrixStack&) = delete;
  MatrixStack& operator=(const MatrixStack&) = delete;

  // The top entry (depth - 1) becomes the identity with its own index; the
  // entries below and the depth stay.
  void LoadIdentity();
  // The matrix goes into the top entry's first matrix; both identity flags
  // become 0 and the entry's index depth - 1.
  void LoadMatrix(const Matrix4& matrix);
  // Opens a new top entry. An empty stack gets the identity in both matrices,
  // both flags 1 and index 0. Otherwise the new entry copies the old top's
  // matrix, flags and index but not its inverse: the index still names the
  // entry whose inverse holds. A full stack (a stack whose entries found no
  // room is full at one) is left as it was, logs and answers false: the
  // caller then draws nothing that needed the new entry, and pops nothing.
  [[nodiscard]] bool Push();
  // Drops the top, but never the first entry (false when only that one is
  // left).
  bool Pop();


  MatrixStackEntry& Top() { return entries_[depth_ - 1]; }
  const MatrixStackEntry& At(uint32_t i) const { return entries_[i]; }
  uint32_t GetDepth() const { return depth_; }
  uint32_t GetCapacity() const { return capacity_; }
  // False when the entries it was made for found no room (it holds one).
  bool IsWhole() const { return whole_; }
  const String& GetName() const { return name_; }

 private:
  MatrixStackEntry* entries_ = nullptr;  // first_ for a stack of one entry
  MatrixStackEntry first_;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  uint32_t depth_ = 0;
  bool whole_ = true;
  String name_;
};

}  // namespace qel
