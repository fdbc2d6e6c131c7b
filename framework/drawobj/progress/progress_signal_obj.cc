#include "framework/drawobj/progress/progress_signal_obj.h"

namespace qel {

const char ProgressSignalObj::kTypeName[] = "ProgressSignalObj";

SharedRef<ProgressSignalDrawer> GetProgressSignalDrawer() {
  // Never destroyed: a signal object released after static destruction
  // still finds the weak reference.
  static auto* current = new WeakRef<ProgressSignalDrawer>();
  if (SharedRef<ProgressSignalDrawer> live = current->Lock()) return live;
  // Without room for one the signal objects draw nothing.
  MustTest<SharedRef<ProgressSignalDrawer>> made = MakeShared<ProgressSignalDrawer>();
  if (!made) return {};
  SharedRef<ProgressSignalDrawer> drawer = made.Take();
  *current = WeakRef<ProgressSignalDrawer>(drawer);
  return drawer;
}

ProgressSignalObj::ProgressSignalObj(uint32_t render_state) : GlowObj(render_state) {
  SetDrawContext(SharedRef<Drawer>(GetProgressSignalDrawer()));
}

bool ProgressSignalObj::IsKindOf(const char* type_name) const {
  return type_name == kTypeName || type_name == GlowObj::kTypeName || PlaneObj::IsKindOf(type_name);
}

}  // namespace qel
