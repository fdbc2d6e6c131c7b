// The process-wide pseudo-random generator the wave simulation draws its
// random table from: state = state x 1103515245 + 12345 (mod 2^32), result
// bits 16 to 30 of the new state (0 to 32767). The state starts at 1 when
// the process starts and is shared by every caller, so each new simulation
// takes the next results. Main-loop thread only.
#pragma once

#include <cstdint>

namespace qel {

class EffectRandom {
 public:
  static constexpr uint32_t kMax = 32767;
  static int32_t Next();
  // Back to the start state 1 (tests).
  static void Reset();
  static uint32_t State();
};

}  // namespace qel
