// make-zub: writes a ZUB ADPCM sound file from 16-bit PCM or a sine.
//   make-zub [--rate HZ] [--loop-start SAMPLE] (--sine HZ --samples N | --pcm FILE) OUT
// FILE holds mono signed 16-bit little-endian samples.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/make_zub/zub_encoder.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: make-zub [--rate HZ] [--loop-start SAMPLE] "
               "(--sine HZ --samples N | --pcm FILE) OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t rate = 48000;
  double sine_hz = 0;
  size_t sine_samples = 0;
  std::string pcm_path, out_path;
  qrt_tools::ZubEncodeOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* value = nullptr;
    if (arg == "--rate" && (value = next())) {
      rate = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    } else if (arg == "--loop-start" && (value = next())) {
      options.loop = true;
      options.loopStart = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    } else if (arg == "--sine" && (value = next())) {
      sine_hz = std::strtod(value, nullptr);
    } else if (arg == "--samples" && (value = next())) {
      sine_samples = std::strtoul(value, nullptr, 10);
    } else if (arg == "--pcm" && (value = next())) {
      pcm_path = value;
    } else if (!arg.empty() && arg[0] != '-' && out_path.empty()) {
      out_path = arg;
    } else {
      return Usage();
    }
  }
  if (out_path.empty() || (pcm_path.empty() == (sine_hz <= 0))) return Usage();
  std::vector<int16_t> samples;
  if (!pcm_path.empty()) {
    std::ifstream in(pcm_path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "make-zub: cannot read %s\n", pcm_path.c_str());
      return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                        (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
  } else {
    samples = qrt_tools::MakeSine(sine_hz, rate, sine_samples, 16000.0);
  }
  const std::vector<uint8_t> blocks =
      qrt_tools::EncodeZubBlocks(samples.data(), samples.size(), options);
  const std::vector<uint8_t> file = qrt_tools::MakeZubFile(blocks, rate, options);
  std::ofstream out(out_path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "make-zub: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
