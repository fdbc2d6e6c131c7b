// ReverbCore: the stereo reverberator of the reverb rack, in 16-bit fixed
// point with 32-bit intermediates. It runs at half the sample rate: a step
// takes the first sample of each pair of inputs and makes both outputs of
// the pair. Each step feeds four delay lanes of a ring (lanes 0 and 1 from
// the left input, 2 and 3 from the right), each through a one-pole low-pass
// with a wall reflection from the same lane; sums four comb taps a side;
// and passes each side through two all-pass sections.
//
// The whole state, delay memory included, lives in this record, so it is
// plain data inside the rack's job block. Line starts are sample indexes into
// the delay memory.
//
// Reconfigure lays out the preset of the type (types 6 and 7 are echo types
// whose delay and feedback follow the two parameters) and starts the reverb
// from silence whenever type, feedback or delay change. Types 9 to 127 lay out
// nothing but clear the last layout; 128 to 255 (255 is off) change nothing
// but the stored bytes. Process turns silence out of any type that is not 0
// to 8.
#pragma once

#include <cstdint>

namespace nuv {

inline constexpr uint32_t kReverbMemorySamples = 22048;
inline constexpr uint8_t kReverbTypeOff = 255;

struct ReverbCore {
  // As last configured; the type is 255 (off) at creation.
  uint8_t type;
  uint8_t feedback;
  uint8_t delay;
  uint8_t reserved;
  int32_t previousLeft;
  int32_t previousRight;
  uint16_t lineL1Start;
  uint16_t lineR1Start;
  uint16_t line2Start;
  uint16_t ringPosition;
  uint16_t ringMask;
  uint16_t indexL1;
  uint16_t indexR1;
  uint16_t index2;
  uint16_t lowPassDistance[4];  // M0..M3
  uint16_t lengthL1;
  uint16_t lengthR1;
  uint16_t length2;  // in samples, twice its steps
  int16_t g1;
  int16_t g2;
  int16_t k;
  int16_t c1;
  int16_t c2;
  int16_t c3;
  int16_t c4;
  int16_t wall;
  // D01, D11, D21, D31 (comb tap 1 or 3 of lanes 0 to 3), D02 .. D32 (comb
  // tap 2 or 4), W0 .. W3 (wall taps).
  uint16_t combDistance1[4];
  uint16_t combDistance2[4];
  uint16_t wallDistance[4];
  // Samples from the ring's start to the end of line 2 as last laid out
  // (0 before any layout).
  uint16_t memoryUsed;
  int16_t memory[kReverbMemorySamples];

  // A zeroed core with the type off.
  void Reset();
  // Reconfigures when any of the three bytes differs from the stored ones.
  void Reconfigure(uint8_t new_type, uint8_t new_feedback, uint8_t new_delay);
  // Works in place on n samples of each side (the last one untouched when n
  // is odd).
  void Process(int32_t* left, int32_t* right, uint32_t n);
};

}  // namespace nuv
