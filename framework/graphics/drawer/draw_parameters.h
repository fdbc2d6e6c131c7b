// The values the drawers give their programs, from the context's stacks and
// the image surfaces.
#pragma once

#include "framework/runtime/maths/matrix4.h"

namespace qel {

class QglContext;
class Surface;

// Projection x view x model, from the top entries of the context's stacks.
Matrix4 ModelViewProjection(QglContext* context);
// The image's region scaled to the used part of its padded surface: the
// region (u, v, width, height in the image's 0..1 terms) times (u scale,
// v scale, u scale, v scale), or (0, 0, u scale, v scale) for no region.
void ImageRegion(const Surface* image, const float* region, float out[4]);
// One texel of the padded surface: 1 / padded width, 1 / padded height
// (0 for a side of 0).
void TexelSize(const Surface* image, float out[2]);

}  // namespace qel
