// make-zub --pcm: any bytes read as the PCM file, with a loop start and
// rate from the input's head, are encoded or refused with a reason; what is
// encoded is a whole ZUB file whose marks say what was asked.
//
//   byte 0     bit 0 loop, bit 1 no marks at all
//   bytes 1-3  the loop start in samples (little-endian)
//   the rest   the PCM file
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/make_zub/zub_encoder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
         (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 16384) return 0;  // the encoder tries 464 codings a block
  qrt_tools::ZubEncodeOptions options;
  options.loop = (data[0] & 1) != 0;
  options.marks = (data[0] & 2) == 0;
  options.loopStart = data[1] | (data[2] << 8) | (uint32_t{data[3]} << 16);
  const std::vector<uint8_t> pcm(data + 4, data + size);

  std::vector<int16_t> samples;
  std::string why;
  if (!qrt_tools::ReadPcm16(pcm, &samples, &why) ||
      !qrt_tools::CheckZubOptions(samples.size(), options, &why)) {
    Check(!why.empty());
    return 0;
  }
  const std::vector<uint8_t> blocks =
      qrt_tools::EncodeZubBlocks(samples.data(), samples.size(), options);
  const std::vector<uint8_t> file = qrt_tools::MakeZubFile(blocks, 22050, options);

  const size_t count = (samples.size() + 27) / 28;
  Check(blocks.size() == 16 * count);
  Check(file.size() == qrt_tools::kZubHeaderBytes + blocks.size());
  Check(Be32(file, 8) == blocks.size() && Be32(file, 12) == 22050);
  Check(Be32(file, 16) == (options.loop ? options.loopStart : 0xFFFFFFFFu));
  // One end mark, on the last block; with a loop, one loop start, on the
  // block that holds it.
  for (size_t b = 0; b < count; ++b) {
    const int mark = blocks[16 * b + 1] & 0xF;
    int wanted = 0;
    if (options.marks && b + 1 == count) {
      wanted = options.loop ? 3 : 1;
    } else if (options.marks && options.loop && b == options.loopStart / 28) {
      wanted = 6;
    }
    Check(mark == wanted);
    // Our encoder uses the format's first 29 predictors only.
    Check(((blocks[16 * b] >> 4) | (blocks[16 * b + 1] & 0xF0)) <= 28);
  }
  return 0;
}
