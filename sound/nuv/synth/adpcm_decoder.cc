/*
 * Decodes two block formats of 4-bit codes into 16-bit samples. Both add a scaled code to a
 * prediction made from earlier output, and keep that history in the voice state so that the next
 * call continues the signal. Blocks of several channels are interleaved, and a call decodes one
 * channel's blocks. The first format also carries a mark in its blocks that can end the call early
 * or set loop points, so callers must go by the returned sample count rather than the requested
 * one.
 */
#include "sound/nuv/synth/adpcm_decoder.h"

#include "sound/nuv/math/as_fixed.h"

namespace nuv {

#define ZUB_ROW(c0, c1) {c0, c1, 0, 0}
#define ZUB_ZERO_ROWS_8 {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, \
                        {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}
// Coefficients are scaled so that 8192 is 1.0, matching the shift by 13 in the decoder; 7680 is
// therefore 0.9375. A row of zeros predicts nothing, which leaves the scaled code alone as the
// sample.
const int16_t kAdpcmPredictorTable[kZubPredictors][4] = {
    ZUB_ROW(0, 0),           ZUB_ROW(7680, 0),        ZUB_ROW(14720, -6656),
    ZUB_ROW(12544, -7040),   ZUB_ROW(15616, -7680),   ZUB_ROW(14731, -7059),
    ZUB_ROW(14507, -7366),   ZUB_ROW(13920, -7522),   ZUB_ROW(13133, -7680),
    ZUB_ROW(12028, -7680),   ZUB_ROW(10764, -7680),   ZUB_ROW(9359, -7680),
    ZUB_ROW(7832, -7680),    ZUB_ROW(6201, -7680),    ZUB_ROW(4488, -7680),
    ZUB_ROW(2717, -7680),    ZUB_ROW(910, -7680),     ZUB_ROW(-910, -7680),
    ZUB_ROW(-2717, -7680),   ZUB_ROW(-4488, -7680),   ZUB_ROW(-6201, -7680),
    ZUB_ROW(-7832, -7680),   ZUB_ROW(-9359, -7680),   ZUB_ROW(-10764, -7680),
    ZUB_ROW(-12028, -7680),  ZUB_ROW(-13133, -7680),  ZUB_ROW(-13920, -7522),
    ZUB_ROW(-14507, -7366),  ZUB_ROW(-14731, -7059),
    {5376, -9216, 3328, -3072},
    {-6400, -7168, -3328, -2304},
    {-10496, -7424, -3584, -1024},
    // Rows 32 to 126: zero coefficients.
    ZUB_ZERO_ROWS_8, ZUB_ZERO_ROWS_8, ZUB_ZERO_ROWS_8, ZUB_ZERO_ROWS_8, ZUB_ZERO_ROWS_8,
    ZUB_ZERO_ROWS_8, ZUB_ZERO_ROWS_8, ZUB_ZERO_ROWS_8, ZUB_ZERO_ROWS_8, ZUB_ZERO_ROWS_8,
    ZUB_ZERO_ROWS_8, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0},
    {5333, 2999, 775, -1132},
};
#undef ZUB_ROW
#undef ZUB_ZERO_ROWS_8

// Same scale as the table above, with two coefficients a row. Sixteen rows cover all values of the
// 4-bit index, so the decoder needs no range check.
const int16_t kCompactAdpcmPredictorTable[16][2] = {
    {0, 0},      {7680, 0},     {14720, -6656}, {12544, -7040}, {15616, -7680}, {3840, 0},
    {7360, -3328}, {6272, -3520}, {7808, -3840}, {1920, 0},    {3680, -1664},  {3136, -1760},
    {3904, -1920}, {4096, -7680}, {1920, -7680}, {896, -7680},
};

namespace {

// The signed 4-bit code at nibble `index` of the codes that start at `codes`.
int32_t Code(const uint8_t* codes, uint32_t index) {
  const uint8_t byte = codes[index / 2];
  // The low nibble comes first: byte 0xA3 holds code 3 at index 0 and 0xA, which sign-extends to
  // -6, at index 1.
  const uint32_t nibble = (index & 1) != 0 ? (byte >> 4) : (byte & 0xF);
  return static_cast<int32_t>(nibble << 28) >> 28;
}

int32_t Raw(int32_t code, uint32_t shift) {
  // Equals code * 4096 >> shift: code 3 with shift 2 gives 3072. The shift comes from a nibble, so
  // the total is at most 31 and stays valid for 32 bits.
  return static_cast<int32_t>(static_cast<uint32_t>(code) << 28) >> (16 + shift);
}

void ReportDamaged(SynthVoiceState* state) {
  // Records the error in the voice state and clears the holding flag; the caller of this function
  // still returns the samples of the blocks before the damaged one.
  state->error = kSynthErrorFormat;
  state->flags = static_cast<uint16_t>((state->flags | kSynthRunFormatError | kSynthRunProducing) &
                                       ~kSynthRunHolding);
}

uint32_t Stride(const SynthVoiceState* state) { return state->current.channels; }

}  // namespace

uint32_t SynthDecodeZub(SynthVoiceState* state, const uint8_t* data, uint32_t requested,
                        int16_t* out) {
  const SynthSource& src = state->current;
  // Widened to 64 bits so that start plus position cannot wrap. The division rounds down, so
  // decoding begins at the start of the block that contains the position.
  const uint64_t first_block = (uint64_t{src.start} + state->position) / kZubBlockSamples;
  // Rounds up to whole blocks, so out needs room for the request rounded up to a multiple of
  // kZubBlockSamples.
  const uint32_t blocks = (requested + kZubBlockSamples - 1) / kZubBlockSamples;
  const bool loops = (src.mode & 1) != 0;
  uint32_t written = 0;
  for (uint32_t b = 0; b < blocks; ++b) {
    // With 2 channels, channel 1 finds its block for block index 2 at 2 * 2 + 1 = 5 blocks from
    // data.
    const uint8_t* block =
        data + ((first_block + b) * Stride(state) + src.channel) * kZubBlockBytes;
    const uint32_t shift = block[0] & 0xF;
    // The predictor's low half is in the first byte and its high half in the second: bytes 0x53
    // and 0x12 give shift 3, predictor 21 and mark 2.
    const uint32_t predictor = (block[0] >> 4) | ((block[1] & 0xF0u));
    const uint8_t mark = block[1] & 0xF;
    const int32_t block_position = static_cast<int32_t>(state->position + written);
    // Tested before decoding, so this block adds no samples and leaves the history as it was; the
    // end lies at the block's first sample.
    if (mark == kZubMarkEndBefore) {
      state->loopStart = -1;
      state->endMark = block_position;
      return written;
    }
    // The index has 8 bits and can exceed the table, so it is checked before the row is read.
    if (predictor >= kZubPredictors) {
      ReportDamaged(state);
      return written;
    }
    const int16_t* c = kAdpcmPredictorTable[predictor];
    int16_t* h = state->history;
    for (uint32_t i = 0; i < kZubBlockSamples; ++i) {
      // The shift rounds towards minus infinity: with row 1, a last sample of 1000 predicts 937
      // and one of -1000 predicts -938.
      const int64_t prediction =
          (int64_t{c[0]} * h[0] + int64_t{c[1]} * h[1] + int64_t{c[2]} * h[2] +
           int64_t{c[3]} * h[3]) >> 13;
      const int16_t sample = static_cast<int16_t>(AsSat16(Raw(Code(block + 2, i), shift) + prediction));
      // Moved from the oldest entry on, so that no value is overwritten before it is copied. The
      // clamped sample goes into the history, the same value that is output.
      h[3] = h[2];
      h[2] = h[1];
      h[1] = h[0];
      h[0] = sample;
      out[written++] = sample;
    }
    if (mark == kZubMarkEndAfter) {
      state->loopStart = -1;
      // This block has been decoded, so the end is the position just after its last sample.
      state->endMark = block_position + static_cast<int32_t>(kZubBlockSamples);
      return written;
    }
    if (mark == kZubMarkLoopStart) state->loopStart = loops ? block_position : -1;
    if (mark == kZubMarkLoopEnd) {
      // A looping source stops here with the end position set and loopStart still in place.
      // Otherwise the mark is ignored, endMark is cleared and decoding goes on with the next
      // block.
      if (loops) {
        state->endMark = block_position + static_cast<int32_t>(kZubBlockSamples);
        return written;
      }
      state->endMark = -1;
    }
  }
  return written;
}

// Its blocks have a one-byte header without marks, so the call always decodes the request rounded
// up to whole blocks. It uses the first two history entries and leaves the other two alone.
uint32_t SynthDecodeCompactAdpcm(SynthVoiceState* state, const uint8_t* data,
                                 uint32_t requested, int16_t* out) {
  const SynthSource& src = state->current;
  const uint64_t first_block = (uint64_t{src.start} + state->position) / kCompactBlockSamples;
  const uint32_t blocks = (requested + kCompactBlockSamples - 1) / kCompactBlockSamples;
  uint32_t written = 0;
  int16_t* h = state->history;
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint8_t* block =
        data + ((first_block + b) * Stride(state) + src.channel) * kCompactBlockBytes;
    const uint32_t shift = block[0] & 0xF;
    const int16_t* c = kCompactAdpcmPredictorTable[block[0] >> 4];
    for (uint32_t i = 0; i < kCompactBlockSamples; ++i) {
      const int64_t prediction = (int64_t{c[0]} * h[0] + int64_t{c[1]} * h[1]) >> 13;
      const int16_t sample = static_cast<int16_t>(AsSat16(Raw(Code(block + 1, i), shift) + prediction));
      h[1] = h[0];
      h[0] = sample;
      out[written++] = sample;
    }
  }
  return written;
}

}  // namespace nuv
