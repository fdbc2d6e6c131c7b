// The global draw context: the drawer that graphics start-up makes and that
// every draw object keeps a counted reference to from its construction on.
// Empty before start-up and after shut-down; tests install drawers of their
// own. Set and read on the main-loop thread.
#pragma once

#include "framework/graphics/drawer/drawer.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// A new counted reference to the global draw context (empty when none).
SharedRef<Drawer> GetDrawContext();
// Replaces the global reference; an empty one releases it.
void SetDrawContext(SharedRef<Drawer> drawer);

}  // namespace qel
