#include "framework/graphics/drawer/draw_context.h"

#include <utility>

namespace qel {
namespace {

// Never destroyed: a drawer still referenced at exit would otherwise be
// deleted after the heap it came from.
SharedRef<Drawer>& GlobalDrawContext() {
  static auto* drawer = new SharedRef<Drawer>();
  return *drawer;
}

}  // namespace

SharedRef<Drawer> GetDrawContext() { return GlobalDrawContext(); }

void SetDrawContext(SharedRef<Drawer> drawer) { GlobalDrawContext() = std::move(drawer); }

}  // namespace qel
