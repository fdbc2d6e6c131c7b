#include "framework/effects/params/objects/matrix_stack_inverse_product.h"

#include "framework/graphics/arl/rvx/qgl_context.h"

namespace qel {

const Matrix4& TopInverse(MatrixStack* stack) {
  MatrixStackEntry& top = stack->Top();
  const uint32_t own = stack->GetDepth() - 1;
  if (top.identity == 0) {
    top.inverse = top.inverse_identity != 0 ? Matrix4::InverseRigid(top.matrix)
                                            : Matrix4::Inverse(top.matrix);
    top.identity = 1;
    top.index = own;
  }
  // An index past the top would name an entry that no longer holds; the
  // top's own inverse serves then.
  if (top.index >= own) return top.inverse;
  return stack->At(top.index).inverse;
}

Matrix4 MatrixStackInverseProduct(QglContext* context) {
  const Matrix4 model = TopInverse(&context->Model());
  const Matrix4& view = TopInverse(&context->View());
  return Matrix4::Multiply(model, view);
}

}  // namespace qel
