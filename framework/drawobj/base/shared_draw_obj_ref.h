// SharedDrawObjRef: how the effect renderers hold a draw object together
// with the surface it shows: a counted reference to the object (its shared
// control block) and a reference to the surface.
#pragma once

#include "framework/drawobj/base/draw_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

struct SharedDrawObjRef {
  SharedRef<DrawObj> object;
  RefPtr<Surface> surface;

  // Releases the surface first, then the object's use (disposing it at the
  // last use, freeing the block at the last weak count). Answers the holder.
  SharedDrawObjRef& Release() {
    surface.Reset();
    object.Reset();
    return *this;
  }
};

}  // namespace qel
