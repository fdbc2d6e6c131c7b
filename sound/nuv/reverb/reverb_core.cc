/*
 * Runs a reverberator whose delay memory is one array, cut up anew for each preset: first a ring
 * of four interleaved lanes, then a left line, a right line and one line shared by both sides.
 * Reconfigure computes the cuts, read distances and coefficients, and clears the memory; Process
 * then moves through it one step for two samples. Both work on the same record, so a layout must
 * exist before Process gives anything but silence. Within a step the left side runs to its end
 * before the right one, on separate lanes of the same ring frame.
 */
#include "sound/nuv/reverb/reverb_core.h"

#include <cstring>

#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/reverb/reverb_presets.h"

namespace nuv {
namespace {

// Arithmetic of the steps: signed 32 bits that wrap, arithmetic shifts.
inline int32_t Mul(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, so the product is formed in unsigned arithmetic, where
  // wrapping is defined. Add and Sub do the same.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline uint16_t Largest(uint16_t a, uint16_t b, uint16_t c) {
  const uint16_t ab = a > b ? a : b;
  return ab > c ? ab : c;
}

// One lane's low-pass with its wall reflection; writes frame p of the lane.
inline void FeedLane(ReverbCore& core, int16_t* ring, uint32_t p, uint32_t lane, int32_t input) {
  const uint32_t mask = core.ringMask;
  // The subtraction may wrap below zero; the mask brings it back into the ring because the ring
  // length is a power of two. With a mask of 4095, p = 3 and a distance of 10 this reads frame
  // 4089.
  const int32_t a = ring[((p - core.lowPassDistance[lane]) & mask) * 4 + lane];
  const int32_t w = ring[((p - core.wallDistance[lane]) & mask) * 4 + lane];
  // The input is scaled by 2048 and the wall product shifted by 4, so that one final shift by 11
  // serves both. With wall = 16384 (0.5), w = 1000 and input = 3000: 6144000 - 1024000 = 5120000,
  // and >> 11 gives 2500.
  const int32_t mixed = Sub(Mul(input, 2048), Mul(w, core.wall) >> 4) >> 11;
  const int32_t t = Sub(AsSat16(mixed), a);
  // Moves from a towards the new value by k / 2048 of the gap: a = 100, a target of 300 and k =
  // 1024 store 200. For k from 0 to 2048 the result lies between two 16-bit values, so the cast
  // loses nothing.
  ring[p * 4 + lane] = static_cast<int16_t>(Add(a, Mul(core.k, t) >> 11));
}

inline int32_t Tap(const ReverbCore& core, const int16_t* ring, uint32_t p, uint32_t lane,
                   uint16_t distance) {
  return ring[((p - distance) & core.ringMask) * 4 + lane];
}

// An all-pass section over one line sample: answers the section's output.
inline int32_t AllPass(int16_t* sample, int32_t input, int32_t g) {
  const int32_t held = *sample;
  // With g = 16384 (0.5), held = 1000 and input = 2000, y is 1500, which goes into the line, and
  // the output is 1000 + 750 = 1750. The line keeps y clamped to 16 bits, while the output is
  // formed from the unclamped y.
  const int32_t y = Sub(input, Mul(held, g) >> 15);
  *sample = static_cast<int16_t>(AsSat16(y));
  return Add(held, Mul(g, y) >> 15);
}

// One side of a step: the side's two lanes (the first with comb taps 1 and
// 2, the second with taps 3 and 4), the comb sum and the two all-passes.
inline int32_t Side(ReverbCore& core, int16_t* ring, uint32_t p, uint32_t first, uint32_t second,
                    int32_t input, int16_t* line1_sample, int16_t* line2_sample) {
  FeedLane(core, ring, p, first, input);
  FeedLane(core, ring, p, second, input);
  // The four products are summed at full precision and shifted once, as 4096 stands for 1.0.
  const int32_t comb =
      Add(Add(Mul(core.c1, Tap(core, ring, p, first, core.combDistance1[first])),
              Mul(core.c2, Tap(core, ring, p, first, core.combDistance2[first]))),
          Add(Mul(core.c3, Tap(core, ring, p, second, core.combDistance1[second])),
              Mul(core.c4, Tap(core, ring, p, second, core.combDistance2[second])))) >>
      12;
  return AllPass(line2_sample, AllPass(line1_sample, comb, core.g1), core.g2);
}

}  // namespace

void ReverbCore::Reset() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  // Type 0 is a real preset. Left at 0, the zeroed record would make Reconfigure(0, 0, 0) look
  // like no change, and no layout would be made.
  type = kReverbTypeOff;
}

void ReverbCore::Reconfigure(uint8_t new_type, uint8_t new_feedback, uint8_t new_delay) {
  // The early return keeps the reverb tail alive, so a caller may pass the current settings before
  // each block.
  if (new_type == type && new_feedback == feedback && new_delay == delay) return;
  if (new_type < kReverbPresetTypes) {
    // A local copy, since the echo types overwrite some columns and the table is constant.
    uint16_t q[kReverbPresetColumns];
    for (int i = 0; i < kReverbPresetColumns; ++i) {
      q[i] = static_cast<uint16_t>(ReverbPresetTable[new_type][i]);
    }
    if (new_type == 6 || new_type == 7) {
      // A delay of 0 gives d = 1 and 127 gives d = 128, so the 16 * d terms run from 16 to 2048
      // steps there. A feedback of 64 becomes a wall coefficient of 16384, or 0.5.
      const uint32_t d = static_cast<uint32_t>(new_delay) + 1;
      q[8] = static_cast<uint16_t>(new_feedback * 256u);
      q[11] = static_cast<uint16_t>(32 * d - q[1]);
      q[12] = static_cast<uint16_t>(16 * d - q[2]);
      q[13] = static_cast<uint16_t>(16 * d + q[14]);
      q[17] = static_cast<uint16_t>(16 * d + q[18]);
      q[27] = static_cast<uint16_t>(16 * d + q[29]);
      q[28] = static_cast<uint16_t>(16 * d + q[29] / 2);
    }
    const auto diff = [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(a - b); };
    // Anchor minus tap column turns a fixed position into a distance behind the write position:
    // anchor 3000 and tap 1000 read 2000 steps back.
    combDistance1[0] = diff(q[11], q[13]);
    combDistance2[0] = diff(q[11], q[15]);
    wallDistance[0] = diff(q[11], q[17]);
    combDistance1[1] = diff(q[19], q[21]);
    combDistance2[1] = diff(q[19], q[23]);
    wallDistance[1] = diff(q[19], q[25]);
    combDistance1[2] = diff(q[20], q[22]);
    combDistance2[2] = diff(q[20], q[24]);
    wallDistance[2] = diff(q[20], q[26]);
    combDistance1[3] = diff(q[12], q[14]);
    combDistance2[3] = diff(q[12], q[16]);
    wallDistance[3] = diff(q[12], q[18]);
    for (int lane = 0; lane < 4; ++lane) {
      lowPassDistance[lane] = Largest(combDistance1[lane], combDistance2[lane], wallDistance[lane]);
    }
    k = static_cast<int16_t>(q[3]);
    c1 = static_cast<int16_t>(q[4]);
    c2 = static_cast<int16_t>(q[5]);
    c3 = static_cast<int16_t>(q[6]);
    c4 = static_cast<int16_t>(q[7]);
    wall = static_cast<int16_t>(q[8]);
    g1 = static_cast<int16_t>(q[9]);
    g2 = static_cast<int16_t>(q[10]);
    ringMask = static_cast<uint16_t>(q[0] - 1);
    lengthL1 = q[27];
    lengthR1 = q[28];
    // Left and right samples alternate in this line, hence two entries a step.
    length2 = static_cast<uint16_t>(2 * q[2]);
    // For a ring of 4096 frames, first lines of 500 and 600 and a second line of 200 steps, the
    // starts are 16384, 16884 and 17484, and 17884 samples are used.
    const uint32_t ring_samples = 4u * q[0];
    lineL1Start = static_cast<uint16_t>(ring_samples);
    lineR1Start = static_cast<uint16_t>(ring_samples + lengthL1);
    line2Start = static_cast<uint16_t>(ring_samples + lengthL1 + lengthR1);
    memoryUsed = static_cast<uint16_t>(ring_samples + lengthL1 + lengthR1 + length2);
    // Positions left from a longer layout could lie past the end of a shorter line, so they
    // restart with the layout.
    ringPosition = 0;
    indexL1 = 0;
    indexR1 = 0;
    index2 = 0;
  }
  if (new_type < 128) {
    // Clearing the used part is enough: a later layout that reaches further clears its own extent
    // here before Process reads it.
    std::memset(memory, 0, sizeof(int16_t) * memoryUsed);
    previousLeft = 0;
    previousRight = 0;
  }
  type = new_type;
  feedback = new_feedback;
  delay = new_delay;
}

void ReverbCore::Process(int32_t* left, int32_t* right, uint32_t n) {
  // Every layout of the presets fits the memory (20,530 samples at most); a
  // record damaged into something else plays silence.
  const bool runs = type < kReverbPresetTypes && memoryUsed <= kReverbMemorySamples &&
                    lengthL1 > 0 && lengthR1 > 0 && length2 > 0;
  if (!runs) {
    std::memset(left, 0, sizeof(int32_t) * n);
    std::memset(right, 0, sizeof(int32_t) * n);
    return;
  }
  int16_t* ring = memory;
  int16_t* line_l1 = memory + lineL1Start;
  int16_t* line_r1 = memory + lineR1Start;
  int16_t* line2 = memory + line2Start;
  uint32_t p = ringPosition;
  for (uint32_t step = 0; step < n / 2; ++step) {
    // Both inputs are read before the outputs overwrite the same pair in place.
    const int32_t x_left = left[2 * step];
    const int32_t x_right = right[2 * step];

    // The left side uses the even entry of the shared line and the right side the odd one after
    // it. index2 moves by 2 and length2 is even, so index2 + 1 stays inside the line.
    const int32_t out_left = Side(*this, ring, p, 0, 1, x_left, &line_l1[indexL1], &line2[index2]);
    if (++indexL1 >= lengthL1) indexL1 = 0;
    const int32_t out_right =
        Side(*this, ring, p, 3, 2, x_right, &line_r1[indexR1], &line2[index2 + 1]);
    if (++indexR1 >= lengthR1) indexR1 = 0;
    index2 = static_cast<uint16_t>(index2 + 2);
    if (index2 >= length2) index2 = 0;

    p = (p + 1) & ringMask;

    left[2 * step] = Add(previousLeft, out_left) >> 2;
    left[2 * step + 1] = out_left;
    right[2 * step] = Add(previousRight, out_right) >> 2;
    right[2 * step + 1] = out_right;
    // Kept in the record, so the first pair of the next call still sees the last step of this one.
    previousLeft = out_left;
    previousRight = out_right;
  }
  ringPosition = static_cast<uint16_t>(p);
}

}  // namespace nuv
