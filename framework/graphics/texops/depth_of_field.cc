#include "framework/graphics/texops/depth_of_field.h"

namespace qel {

DepthOfField::DepthOfField() = default;

// The combine pair goes first, then the spread and the init pairs (reverse
// member order), each instance before its binding.
DepthOfField::~DepthOfField() = default;

}  // namespace qel
