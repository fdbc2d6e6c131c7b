#include "framework/effects/params/psets/psets_float.h"

namespace qel {

void PsetsFloat::SetRange(float min, float max) {
  if (record_ == nullptr) return;
  Lanes(PsetsCopy::Min)[0] = min;
  Lanes(PsetsCopy::Max)[0] = max;
}

}  // namespace qel
