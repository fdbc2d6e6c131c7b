// Installs the world module into the effects' schedule hooks and into the
// graphics start-up's effect-world seam: graphics start-up then builds the
// world over the new schedule (a world that cannot be allocated is logged
// and left out: graphics runs without effects), gives both cameras the
// display's aspect, and shut-down destroys it before the schedule goes.
// Called once from the registration place, beside RegisterEffects (in
// either order).
#pragma once

namespace qel {

void RegisterEffectWorld();

}  // namespace qel
