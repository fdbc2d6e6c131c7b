// The sort keys of the panel renderer's queued calls. A render pass runs
// its calls in ascending key order, so the fields are laid out from the
// most to the least significant: translucent after opaque, the rim pass
// before the top pass, the program kind, then the group's begin call, its
// instance calls and its end call, and the material kind last.
#pragma once

#include <cstdint>

namespace qel {

inline constexpr uint32_t kPanelOrderBegin = 0;
inline constexpr uint32_t kPanelOrderInstance = 1;
inline constexpr uint32_t kPanelOrderEnd = 2;

// Colours with an alpha below 254/255 are drawn blended.
inline constexpr float kOpaqueAlpha = 0.99607843f;
inline bool IsTranslucent(float alpha) { return alpha < kOpaqueAlpha; }

// Bit 28 translucent, bits 26-27 the pass (0 rim, 1 top), 18-25 the
// program kind, 10-17 the order, 2-9 the material kind.
constexpr uint32_t PanelCallKey(bool translucent, uint32_t pass, uint32_t program_kind,
                                uint32_t order, uint32_t material_kind) {
  return (translucent ? 1u << 28 : 0u) | ((pass & 3u) << 26) | ((program_kind & 0xFFu) << 18) |
         ((order & 0xFFu) << 10) | ((material_kind & 0xFFu) << 2);
}

// Bit 28 always (bubbles follow every panel key of the same pass), bit 26
// translucent, then program kind, order and material kind as for panels.
constexpr uint32_t BubbleCallKey(bool translucent, uint32_t program_kind, uint32_t order,
                                 uint32_t material_kind) {
  return (1u << 28) | (translucent ? 1u << 26 : 0u) | ((program_kind & 0xFFu) << 18) |
         ((order & 0xFFu) << 10) | ((material_kind & 0xFFu) << 2);
}

}  // namespace qel
