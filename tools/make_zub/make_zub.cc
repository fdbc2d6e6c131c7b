// make-zub: writes a ZUB ADPCM sound file from 16-bit PCM or a sine (see kUsage).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/make_zub/zub_encoder.h"

namespace {

constexpr char kUsage[] =
    "usage: make-zub [--rate HZ] [--loop-start SAMPLE] (--sine HZ --samples N | --pcm FILE) "
    "OUT\n"
    "Writes OUT, a ZUB ADPCM sound file: a 48-byte header (\"ZUBp\") and 16-byte blocks of\n"
    "28 samples, from mono signed 16-bit little-endian PCM or a sine at amplitude 16000.\n"
    "--loop-start marks a loop from that sample to the end; without it the last block\n"
    "ends the sound. --rate (default 48000) goes into the header.\n";

// One line that names what is wrong, then the usage.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "make-zub: %s\n%s", why.c_str(), kUsage);
  return 2;
}

bool ReadNumber(const char* text, double* value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return *end == '\0' && *value >= 0 && *value <= 4294967295.0;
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
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    const bool takes_value = arg == "--rate" || arg == "--loop-start" || arg == "--sine" ||
                             arg == "--samples" || arg == "--pcm";
    if (takes_value) {
      if (i + 1 >= argc) return Refuse(arg + " needs a value");
      const char* value = argv[++i];
      double number = 0;
      if (arg == "--pcm") {
        pcm_path = value;
      } else if (!ReadNumber(value, &number)) {
        return Refuse(arg + " takes a number (" + value + ")");
      } else if (arg == "--rate") {
        rate = static_cast<uint32_t>(number);
      } else if (arg == "--loop-start") {
        options.loop = true;
        options.loopStart = static_cast<uint32_t>(number);
      } else if (arg == "--sine") {
        sine_hz = number;
      } else {
        sine_samples = static_cast<size_t>(number);
      }
    } else if (!arg.empty() && arg[0] != '-' && out_path.empty()) {
      out_path = arg;
    } else {
      return Refuse("unknown argument " + arg);
    }
  }
  if (out_path.empty()) return Refuse("no output file");
  if (pcm_path.empty() == (sine_hz <= 0)) return Refuse("give either --sine HZ or --pcm FILE");
  if (sine_hz > 0 && sine_samples == 0) return Refuse("--sine needs --samples N above 0");
  if (sine_samples > (size_t{1} << 28)) return Refuse("--samples is at most 268435456");
  std::vector<int16_t> samples;
  if (!pcm_path.empty()) {
    std::ifstream in(pcm_path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "make-zub: cannot read %s\n", pcm_path.c_str());
      return 1;
    }
    in.seekg(0, std::ios::end);
    if (in.tellg() > (std::streamoff{1} << 29)) {
      std::fprintf(stderr, "make-zub: %s is larger than 512 MiB\n", pcm_path.c_str());
      return 1;
    }
    in.seekg(0);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string why;
    if (!qrt_tools::ReadPcm16(bytes, &samples, &why)) {
      std::fprintf(stderr, "make-zub: %s: %s\n", pcm_path.c_str(), why.c_str());
      return 1;
    }
  } else {
    samples = qrt_tools::MakeSine(sine_hz, rate, sine_samples, 16000.0);
  }
  if (std::string why; !qrt_tools::CheckZubOptions(samples.size(), options, &why)) {
    return Refuse(why);
  }
  const std::vector<uint8_t> blocks =
      qrt_tools::EncodeZubBlocks(samples.data(), samples.size(), options);
  const std::vector<uint8_t> file = qrt_tools::MakeZubFile(blocks, rate, options);
  // Written beside the output and renamed, so that OUT appears whole or not at all.
  const std::string partial = out_path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
      std::remove(partial.c_str());
      std::fprintf(stderr, "make-zub: cannot write %s\n", out_path.c_str());
      return 1;
    }
  }
  if (std::rename(partial.c_str(), out_path.c_str()) != 0) {
    std::remove(partial.c_str());
    std::fprintf(stderr, "make-zub: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
