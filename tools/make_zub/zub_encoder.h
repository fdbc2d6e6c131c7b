// Our own ZUB ADPCM encoder, for test fixtures, fuzz seeds and the make-zub
// tool.
//
// Each block of 28 samples is coded with the shift (0 .. 15) and the
// predictor (0 .. 28, two coefficients) that give the smallest squared
// error, found by running the decoder's own arithmetic (closed loop, so the
// error does not build up). Blocks carry marks: with a loop, the block that
// holds the loop start gets the loop-start mark and the last block the
// loop-end mark; without one, the last block gets the end-after mark.
//
// A ZUB file is a 48-byte header followed by the blocks:
//   0  "ZUBp"
//   4  format version, 32-bit big-endian (1)
//   8  size of the block data in bytes, 32-bit big-endian
//   12 sample rate in Hz, 32-bit big-endian
//   16 loop start in samples, 32-bit big-endian (0xFFFFFFFF: no loop)
//   20 28 bytes of zero
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qrt_tools {

inline constexpr size_t kZubHeaderBytes = 48;

struct ZubEncodeOptions {
  bool loop = false;
  uint32_t loopStart = 0;  // a sample; its block gets the loop-start mark
  bool marks = true;       // false: no marks at all (raw data for tests)
};

inline constexpr size_t kZubBlockSamples = 28;

// The samples of mono signed 16-bit little-endian PCM: false, with the
// reason in *error, for no bytes or a count that is not whole samples.
bool ReadPcm16(const std::vector<uint8_t>& bytes, std::vector<int16_t>* samples,
               std::string* error);

// False, with the reason in *error, when the options cannot be written for
// `count` samples. A block carries one mark and the last one carries the
// loop end, so a loop must start in a block before the last: otherwise the
// loop-start mark would be lost and the sound would play once.
bool CheckZubOptions(size_t count, const ZubEncodeOptions& options, std::string* error);

// The blocks for the samples (the last block padded with zeros).
std::vector<uint8_t> EncodeZubBlocks(const int16_t* samples, size_t count,
                                     const ZubEncodeOptions& options);

// The header and the blocks.
std::vector<uint8_t> MakeZubFile(const std::vector<uint8_t>& blocks, uint32_t sample_rate,
                                 const ZubEncodeOptions& options);

// A sine of `hz` at `rate`, `count` samples at peak `amplitude`.
std::vector<int16_t> MakeSine(double hz, uint32_t rate, size_t count, double amplitude);

}  // namespace qrt_tools
