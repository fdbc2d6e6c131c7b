// The program-wide switches of the earth and page-turn effects and the two
// frame steps they gate. All start at zero and nothing in the system sets
// them, so both steps change nothing unless a caller switches them on.
#pragma once

#include <cstdint>

namespace qel {

struct EffectSwitches {
  uint8_t earth_enabled = 0;    // the earth steps run only while set
  int32_t earth_users = 0;      // the earth pass is active only while above 0
  uint32_t earth_wanted = 0;    // the earth pass is wanted in the coming frame
  uint32_t page_turn_enabled = 0;
  uint32_t page_turn_skip = 0;  // skip the next page-turn step once
};

EffectSwitches& GetEffectSwitches();

namespace EarthEffect {
// The earth mode step: with the earth enabled, parks or activates the
// earth renderer's pass (active only with users and the pass wanted) and
// clears the wish.
void SetMode();
// The earth render step: requests the earth pass while it is active.
void RenderPasses();
}  // namespace EarthEffect

// The page-turn step: the page-turn renderer's frame, unless skipped once.
void PageTurnFrame();

}  // namespace qel
