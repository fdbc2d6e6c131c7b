/*
 * Computes the matrix, texture region and texel size that the drawers set on their programs.
 */
#include "framework/graphics/drawer/draw_parameters.h"

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface.h"

namespace qel {

Matrix4 ModelViewProjection(QglContext* context) {
  const Matrix4 projection_view =
      Matrix4::Multiply(context->Projection().Top().matrix, context->View().Top().matrix);
  return Matrix4::Multiply(projection_view, context->Model().Top().matrix);
}

void ImageRegion(const Surface* image, const float* region, float out[4]) {
  const float u = image->GetUScale();
  const float v = image->GetVScale();
  if (region == nullptr) {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = u;
    out[3] = v;
    return;
  }
  // With scales u 0.75 and v 0.5, region (0.5, 0, 0.5, 1) becomes (0.375, 0, 0.375, 0.5).
  out[0] = region[0] * u;
  out[1] = region[1] * v;
  out[2] = region[2] * u;
  out[3] = region[3] * v;
}

void TexelSize(const Surface* image, float out[2]) {
  const float width = static_cast<float>(image->GetPaddedWidth());
  const float height = static_cast<float>(image->GetPaddedHeight());
  // A 256 by 128 surface gives 0.00390625 and 0.0078125; the test avoids dividing by zero.
  out[0] = width != 0.0f ? 1.0f / width : 0.0f;
  out[1] = height != 0.0f ? 1.0f / height : 0.0f;
}

}  // namespace qel
