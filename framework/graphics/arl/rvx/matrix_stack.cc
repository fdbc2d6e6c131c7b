/*
 * Holds a fixed-capacity stack of matrices, each entry with an inverse and identity flags. The
 * array is allocated once in the constructor; the load methods overwrite the top entry, Push
 * duplicates it and Pop uncovers the one below. Entry 0 is never popped, so there is a top to read
 * from construction on.
 */
#include "framework/graphics/arl/rvx/matrix_stack.h"

#include <new>

#include "platform/kernel/tov_kernel.h"

namespace qel {

MatrixStack::MatrixStack(const char* name, uint32_t capacity) : name_(name) {
  if (capacity == 0) capacity = 1;  // the stack always holds its first entry
  entries_ = capacity > 1 ? static_cast<MatrixStackEntry*>(
                                GlobalAlloc(sizeof(MatrixStackEntry) * capacity))
                          : nullptr;
  if (entries_ == nullptr) {
    // Without room for the array (or with no need of one) the stack is its
    // own first entry: Top is always there to read, and a push finds the
    // stack full.
    if (capacity > 1) {
      tovKernelPrintf("[ERROR]MatrixStack: no room for the %u entries of \"%s\"\n", capacity,
                      name_.Data());
      whole_ = false;
    }
    entries_ = &first_;
    capacity = 1;
  }
  capacity_ = capacity;
  for (uint32_t i = 0; i < capacity; ++i) new (&entries_[i]) MatrixStackEntry();
  count_ = 1;
  depth_ = 1;
  entries_[0].matrix = Matrix4::Identity();
  entries_[0].inverse = Matrix4::Identity();
}

MatrixStack::~MatrixStack() {
  // first_ is a member of the stack, not heap memory.
  if (entries_ != &first_) GlobalFree(entries_);
}

void MatrixStack::LoadIdentity() {
  if (depth_ == 0) return;
  MatrixStackEntry& top = entries_[depth_ - 1];
  top.matrix = Matrix4::Identity();
  top.inverse = Matrix4::Identity();
  top.identity = 1;
  top.inverse_identity = 1;
  top.index = depth_ - 1;
}

void MatrixStack::LoadMatrix(const Matrix4& matrix) {
  if (depth_ == 0) return;
  MatrixStackEntry& top = entries_[depth_ - 1];
  top.matrix = matrix;
  // The old inverse stays in the entry; the cleared flags keep either matrix from being taken for
  // identity.
  top.identity = 0;
  top.inverse_identity = 0;
  top.index = depth_ - 1;
}

bool MatrixStack::Push() {
  if (depth_ >= capacity_) {
    tovKernelPrintf("[ERROR]MatrixStack::Push: the stack \"%s\" is full (%u entries)\n",
                    name_.Data(), capacity_);
    return false;
  }
  MatrixStackEntry& entry = entries_[depth_];
  if (depth_ == 0) {
    entry.matrix = Matrix4::Identity();
    entry.inverse = Matrix4::Identity();
    entry.identity = 1;
    entry.inverse_identity = 1;
    entry.index = 0;
  } else {
    const MatrixStackEntry& top = entries_[depth_ - 1];
    entry.matrix = top.matrix;
    entry.identity = top.identity;
    // The inverse is not copied; index tells which entry the matrix was loaded into. A matrix
    // loaded at depth 2 has index 1, and its copy at depth 3 still says 1.
    entry.index = top.index;
    entry.inverse_identity = top.inverse_identity;
  }
  ++depth_;
  // count_ is the greatest depth reached so far; Pop leaves it alone.
  if (depth_ > count_) count_ = depth_;
  return true;
}

bool MatrixStack::Pop() {
  if (depth_ <= 1) return false;
  --depth_;
  return true;
}

}  // namespace qel
