/*
 * Gives back the one surface reference a holder keeps, either on Reset or at destruction, never
 * twice.
 */
#include "framework/widget/classes/common/static_holders.h"

#include "framework/graphics/surface/surface.h"

namespace qel::widget {

SurfaceHolder::~SurfaceHolder() { Reset(); }

void SurfaceHolder::Reset() {
  if (surface == nullptr) return;
  (void)surface->Release();
  surface = nullptr;
}

}  // namespace qel::widget
