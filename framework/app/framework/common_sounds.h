// The common-sound table: 53 slots that the system plugin's sounds fill at
// start-up. Slot i is named "_common_snd" and i + 1 in two digits, except
// eleven slots that stay unnamed (and so empty), leaving 42 named ones.
#pragma once

#include <cstdint>

namespace qel::app {

inline constexpr int kCommonSoundSlots = 53;
inline constexpr int kNamedCommonSounds = 42;

// The slot's name, or null for an unnamed slot or one out of range.
const char* CommonSoundName(int slot);

// One slot: the six values of a container sound entry. `filled` is 0 for an
// empty slot.
struct CommonSoundSlot {
  const uint8_t* left = nullptr;
  uint32_t leftSize = 0;
  const uint8_t* right = nullptr;
  uint32_t rightSize = 0;
  int32_t rate = 0;
  int32_t kind = 0;
  uint8_t filled = 0;
};

}  // namespace qel::app
