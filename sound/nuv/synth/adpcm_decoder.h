// The two ADPCM formats a voice plays.
//
// ZUB ADPCM: per channel a run of 16-byte blocks of 28 samples, the blocks
// of S channels interleaved (block k of channel ch at data + (k·S + ch)·16).
// Byte 0 holds the shift (bits 0-3) and the predictor's low four bits;
// byte 1 a mark (bits 0-3: 1 end after this block, 3 loop end, 6 loop
// start, 7 end before this block) and the predictor's high four bits; bytes
// 2-15 the 28 signed 4-bit codes, the low nibble first. Each code d gives
// ((d << 28) >> (16 + shift)) plus the prediction from the last four
// samples, (c0·h1 + c1·h2 + c2·h3 + c3·h4) >> 13, saturated to 16 bits.
//
// Compact ADPCM: 4-byte blocks of 6 samples (byte 0 shift and predictor
// 0-15, bytes 1-3 six codes), two coefficients, no marks.
//
// The predictor table has 128 rows. Rows 0 to 31 and 127 are the format's;
// rows 32 to 126 are not assigned by it, and we give them zero coefficients
// (the code alone, like row 0). Our own encoder uses rows 0 to 28 only.
// A block naming a predictor of 128 or more is damaged data: the voice
// reports format error -9 and goes silent, instead of reading past the table.
#pragma once

#include <cstdint>

#include "sound/nuv/synth/synth_records.h"

namespace nuv {

inline constexpr uint32_t kZubBlockBytes = 16;
inline constexpr uint32_t kZubBlockSamples = 28;
inline constexpr uint32_t kZubPredictors = 128;
inline constexpr uint32_t kCompactBlockBytes = 4;
inline constexpr uint32_t kCompactBlockSamples = 6;

// ZUB marks (the low nibble of byte 1).
inline constexpr uint8_t kZubMarkEndAfter = 1;
inline constexpr uint8_t kZubMarkLoopEnd = 3;
inline constexpr uint8_t kZubMarkLoopStart = 6;
inline constexpr uint8_t kZubMarkEndBefore = 7;

extern const int16_t kAdpcmPredictorTable[kZubPredictors][4];
extern const int16_t kCompactAdpcmPredictorTable[16][2];

// Decodes ceil(requested / 28) ZUB blocks from the voice's position into
// out, stopping early at an end or loop-end mark (which set the state's
// marks) or a damaged block (error -9). Answers the samples written.
uint32_t SynthDecodeZub(SynthVoiceState* state, const uint8_t* data, uint32_t requested,
                        int16_t* out);
// The same for compact ADPCM: ceil(requested / 6) blocks.
uint32_t SynthDecodeCompactAdpcm(SynthVoiceState* state, const uint8_t* data,
                                 uint32_t requested, int16_t* out);

}  // namespace nuv
