// Fills the seams the libraries below the effects keep for them: the GPU
// context's default-texture makers, the effect texture-file loader, the
// graphics start-up's effect-world steps (the schedule now; the world and
// its cameras come with the world module's hooks) and the bubble objects'
// panel-renderer port. Called once from the one registration place.
#pragma once

namespace qel {

void RegisterEffects();

}  // namespace qel
