#include "tools/make_zub/zub_encoder.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace qrt_tools {
namespace {

constexpr size_t kBlockSamples = kZubBlockSamples;
constexpr size_t kBlockBytes = 16;
constexpr int kPredictors = 29;

// The format's first 29 predictors (Q13), the ones this encoder uses.
constexpr int32_t kPredictorTable[kPredictors][2] = {
    {0, 0},         {7680, 0},      {14720, -6656}, {12544, -7040}, {15616, -7680},
    {14731, -7059}, {14507, -7366}, {13920, -7522}, {13133, -7680}, {12028, -7680},
    {10764, -7680}, {9359, -7680},  {7832, -7680},  {6201, -7680},  {4488, -7680},
    {2717, -7680},  {910, -7680},   {-910, -7680},  {-2717, -7680}, {-4488, -7680},
    {-6201, -7680}, {-7832, -7680}, {-9359, -7680}, {-10764, -7680}, {-12028, -7680},
    {-13133, -7680}, {-13920, -7522}, {-14507, -7366}, {-14731, -7059},
};

int32_t Sat16(int64_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : static_cast<int32_t>(v)); }

int32_t Raw(int32_t code, uint32_t shift) {
  return static_cast<int32_t>(static_cast<uint32_t>(code) << 28) >> (16 + shift);
}

struct Trial {
  double error = std::numeric_limits<double>::infinity();
  int predictor = 0;
  uint32_t shift = 0;
  int8_t codes[kBlockSamples] = {};
  int32_t history[2] = {};
};

// Codes one block with (predictor, shift) from the history, as the decoder
// will decode it.
Trial Try(const int32_t* x, int predictor, uint32_t shift, const int32_t history[2]) {
  Trial t;
  t.predictor = predictor;
  t.shift = shift;
  int32_t h1 = history[0], h2 = history[1];
  const int32_t c0 = kPredictorTable[predictor][0], c1 = kPredictorTable[predictor][1];
  double error = 0;
  for (size_t i = 0; i < kBlockSamples; ++i) {
    const int32_t prediction = static_cast<int32_t>((int64_t{c0} * h1 + int64_t{c1} * h2) >> 13);
    const double step = std::ldexp(1.0, 12 - static_cast<int>(shift));
    long code = std::lround(static_cast<double>(x[i] - prediction) / step);
    if (code > 7) code = 7;
    if (code < -8) code = -8;
    const int32_t decoded = Sat16(int64_t{Raw(static_cast<int32_t>(code), shift)} + prediction);
    t.codes[i] = static_cast<int8_t>(code);
    const double e = x[i] - decoded;
    error += e * e;
    h2 = h1;
    h1 = decoded;
  }
  t.error = error;
  t.history[0] = h1;
  t.history[1] = h2;
  return t;
}

void PutBe32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 24);
  at[1] = static_cast<uint8_t>(v >> 16);
  at[2] = static_cast<uint8_t>(v >> 8);
  at[3] = static_cast<uint8_t>(v);
}

}  // namespace

bool ReadPcm16(const std::vector<uint8_t>& bytes, std::vector<int16_t>* samples,
               std::string* error) {
  if (bytes.empty()) {
    *error = "no samples";
    return false;
  }
  if (bytes.size() % 2 != 0) {
    *error = "an odd number of bytes (" + std::to_string(bytes.size()) +
             ") is not whole 16-bit samples";
    return false;
  }
  samples->resize(bytes.size() / 2);
  for (size_t i = 0; i < samples->size(); ++i) {
    (*samples)[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return true;
}

bool CheckZubOptions(size_t count, const ZubEncodeOptions& options, std::string* error) {
  if (!options.loop || !options.marks) return true;
  const size_t blocks = count == 0 ? 1 : (count + kBlockSamples - 1) / kBlockSamples;
  const size_t limit = (blocks - 1) * kBlockSamples;
  if (options.loopStart >= limit) {
    *error = "the loop start " + std::to_string(options.loopStart) +
             (limit == 0 ? std::string(" needs more than one block (28 samples) of sound")
                         : " must lie before the last block (below sample " +
                               std::to_string(limit) + ")");
    return false;
  }
  return true;
}

std::vector<uint8_t> EncodeZubBlocks(const int16_t* samples, size_t count,
                                     const ZubEncodeOptions& options) {
  const size_t blocks = count == 0 ? 1 : (count + kBlockSamples - 1) / kBlockSamples;
  std::vector<uint8_t> out(blocks * kBlockBytes, 0);
  int32_t history[2] = {0, 0};
  for (size_t b = 0; b < blocks; ++b) {
    int32_t x[kBlockSamples];
    for (size_t i = 0; i < kBlockSamples; ++i) {
      const size_t at = b * kBlockSamples + i;
      x[i] = at < count ? samples[at] : 0;
    }
    Trial best;
    for (int p = 0; p < kPredictors; ++p) {
      for (uint32_t s = 0; s <= 15; ++s) {
        const Trial t = Try(x, p, s, history);
        if (t.error < best.error) best = t;
      }
    }
    uint8_t* block = &out[b * kBlockBytes];
    block[0] = static_cast<uint8_t>((best.shift & 0xF) | ((best.predictor & 0xF) << 4));
    uint8_t mark = 0;
    if (options.marks) {
      if (options.loop && b == options.loopStart / kBlockSamples) mark = 6;
      if (b + 1 == blocks) mark = options.loop ? 3 : 1;
    }
    block[1] = static_cast<uint8_t>(mark | ((best.predictor >> 4) << 4));
    for (size_t i = 0; i < kBlockSamples; ++i) {
      const uint8_t nibble = static_cast<uint8_t>(best.codes[i] & 0xF);
      block[2 + i / 2] |= (i & 1) != 0 ? static_cast<uint8_t>(nibble << 4) : nibble;
    }
    history[0] = best.history[0];
    history[1] = best.history[1];
  }
  return out;
}

std::vector<uint8_t> MakeZubFile(const std::vector<uint8_t>& blocks, uint32_t sample_rate,
                                 const ZubEncodeOptions& options) {
  std::vector<uint8_t> file(kZubHeaderBytes + blocks.size(), 0);
  std::memcpy(file.data(), "ZUBp", 4);
  PutBe32(&file[4], 1);
  PutBe32(&file[8], static_cast<uint32_t>(blocks.size()));
  PutBe32(&file[12], sample_rate);
  PutBe32(&file[16], options.loop ? options.loopStart : 0xFFFFFFFFu);
  if (!blocks.empty()) std::memcpy(file.data() + kZubHeaderBytes, blocks.data(), blocks.size());
  return file;
}

std::vector<int16_t> MakeSine(double hz, uint32_t rate, size_t count, double amplitude) {
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<int16_t>(
        std::lround(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate)));
  }
  return out;
}

}  // namespace qrt_tools
