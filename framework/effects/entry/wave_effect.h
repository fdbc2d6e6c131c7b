// The wave's entry points. The wave runs only while its enable flag is set:
// a pointer to a byte, null at start, that nothing in the system sets, so
// these steps stay idle unless a test or a setting points it at a byte.
// Every step but IsEnabled does nothing without a wave renderer.
#pragma once

#include <cstdint>

namespace qel {

class WaveEffect {
 public:
  // Points the enable flag at a byte (null: no flag).
  static void SetEnableFlag(const uint8_t* flag);

  // Both wave passes' modes: 1 while enabled, 2 while the byte is 0.
  static void SetMode();
  static void Update();
  // Render requests for "m_rs_wave" and "m_rs_wave_debug".
  static void RenderFirst();
  static void RenderSecond();
  static uint8_t IsEnabled();
};

}  // namespace qel
