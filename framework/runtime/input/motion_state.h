// The motion sensor's state in one frame, as input listeners read it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

struct MotionState {
  uint32_t stamp;         // the sample's stamp
  uint32_t reserved;
  float vectorA[4];       // acceleration x, y, z, 0
  float vectorB[4];       // angular velocity x, y, z, 0
  float orientation[4];   // quaternion x, y, z, w; zero until the first sample
  float matrix[16];       // 4 x 4, row by row
  float basicOrientation[4];  // the resting direction x, y, z, 0
  uint8_t flag;
};
// Readers find the basic orientation at byte 120.
static_assert(offsetof(MotionState, basicOrientation) == 120);

}  // namespace qel
