// The panel renderer's presets, built in code: the 26 colour themes of the
// effects and "iboot" for the main set, "default" for the colour chips.
// Every group holds the same values under every key but the opaque bubble
// material, whose two fresnel values follow the theme.
#pragma once

#include <cstdint>

namespace qel {

// The main set's keys in the order they are registered.
inline constexpr int32_t kPanelPresetKeyCount = 27;
extern const char* const kPanelPresetKeys[kPanelPresetKeyCount];
// The key applied after the build.
inline constexpr const char kPanelStartPreset[] = "effects_default_0512_01";
inline constexpr const char kColorChipPreset[] = "default";

// The order the presets are built in every group: the themes by ascending
// bytes of their keys, then "iboot".
const char* const* PanelPresetBuildOrder();

// The opaque bubble material's fresnel control and coefficient for `key`
// (the start theme's for a key that is none of the 27).
void OpaqueBubbleFresnel(const char* key, float* control, float* coeff);

}  // namespace qel
