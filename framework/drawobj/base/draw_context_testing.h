// Test hook of the drawer that new draw objects take: while one is set,
// objects constructed take it instead of the global draw context (the
// graphics start-up's BasicDrawer), so tests can record what they draw.
#pragma once

#include "framework/graphics/drawer/drawer.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// An empty reference goes back to the global draw context.
void SetDrawContextForTesting(SharedRef<Drawer> drawer);

}  // namespace qel
