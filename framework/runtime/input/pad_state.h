// The pad's state in one frame, as input listeners read it.
#pragma once

#include <cstdint>

namespace qel {

// Framework button bits.
inline constexpr uint32_t kPadUp = 0x1;
inline constexpr uint32_t kPadDown = 0x2;
inline constexpr uint32_t kPadLeft = 0x4;
inline constexpr uint32_t kPadRight = 0x8;
// The two confirm-type face buttons, swapped by the button assignment.
inline constexpr uint32_t kPadSwappableFirst = 0x10;
inline constexpr uint32_t kPadSwappableSecond = 0x20;
inline constexpr uint32_t kPadFaceThird = 0x40;
inline constexpr uint32_t kPadFaceFourth = 0x80;
inline constexpr uint32_t kPadSelect = 0x100;
inline constexpr uint32_t kPadStart = 0x200;
inline constexpr uint32_t kPadLeftShoulder = 0x400;
inline constexpr uint32_t kPadRightShoulder = 0x800;
inline constexpr uint32_t kPadHome = 0x1000;
inline constexpr uint32_t kPadVolumeUp = 0x4000;
inline constexpr uint32_t kPadVolumeDown = 0x8000;

struct PadState {
  uint64_t timeStamp;  // the sample's time, microseconds on the process clock
  uint32_t buttons;    // framework bits
  uint16_t leftX, leftY, rightX, rightY;  // sticks, 0..255
};
static_assert(sizeof(PadState) == 24);

}  // namespace qel
