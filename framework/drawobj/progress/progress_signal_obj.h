// ProgressSignalObj: the progress bar's running signal (see bar_obj.h). All
// signal objects share one ProgressSignalDrawer, which lives while some
// signal object holds it; the next signal object after the last one went
// makes a new one.
#pragma once

#include <cstdint>

#include "framework/drawobj/progress/glow_obj.h"
#include "framework/graphics/drawer/progress_signal_programs.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// The one live signal drawer, or a new one.
SharedRef<ProgressSignalDrawer> GetProgressSignalDrawer();

class ProgressSignalObj : public GlowObj {
 public:
  static const char kTypeName[];

  explicit ProgressSignalObj(uint32_t render_state);

  // True for its own name and for GlowObj's, then PlaneObj's answer.
  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
};

}  // namespace qel
