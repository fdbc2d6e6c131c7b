// Fuzzes the voices: sample data and every voice parameter taken from the
// input, through three doors.
//
//   byte 0     which doors run: bit 0 the library interface, bit 1 a SYNTH
//              built with filters, bit 2 the sound output
//   bytes 1-16 the interface's controls (see RunInterface)
//   the rest   the data; the SYNTH door first reads its records from it
//
// The library interface plays the data as ZUB ADPCM or 16-bit PCM on the
// voices of "numVoices=2 numReverbs=1" with loop flags, pitch, envelope
// words, pause and key events; the SYNTH door writes its source chain
// (any format, marks, links, repeats), filter, envelope-point, ADSR, drive,
// volume and send records from the input and plays the rest as the sources'
// data; the sound output plays short data that begins with "ZUBp". Each
// door renders eight grains. The data lies in buffers of exactly its size,
// so AddressSanitizer sees any read outside it; a render that does not end
// shows as a time-out.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "sound/nuv/api/nuv.h"
#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/render/core_module.h"
#include "sound/nuv/synth/synth_records.h"
#include "sound/output/sound_output.h"

namespace {

constexpr size_t kControlBytes = 16;
constexpr uint32_t kRenders = 8;
// The SYNTH door's events and records come first; its sources' data starts
// here (records that need more read on into the data).
constexpr size_t kSynthRecordBytes = 512;

// Reads bytes in order; past the end it answers zeros.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
  uint32_t U32() { return U16() | (static_cast<uint32_t>(U16()) << 16); }
  float F32() {
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void RunInterface(const uint8_t* control, const std::vector<uint8_t>& data) {
  const char* config = "numVoices=2 numReverbs=1";
  uint32_t size = 0;
  if (nuv::NuvQueryMemorySize(config, &size) < 0) std::abort();
  std::vector<uint8_t> memory(size);
  nuv::NuvInstance* instance = nullptr;
  if (nuv::NuvInit(config, memory.data(), size, &instance) < 0) std::abort();
  Reader c(control, kControlBytes);
  const uint8_t kind = c.U8();
  const uint8_t loop = c.U8();
  const uint16_t pitch = c.U16();
  const uint16_t word1 = c.U16();
  const uint16_t word2 = c.U16();
  const uint8_t events = c.U8();
  const int16_t pcm_loop = static_cast<int16_t>(c.U16());
  const uint8_t grain = c.U8();
  const uint8_t mode = c.U8();
  const uint8_t effect = c.U8();
  const uint8_t effect_param = c.U8();

  const uint32_t bytes = static_cast<uint32_t>(data.size());
  // The results may be failures: the data and controls come from the input.
  if (kind % 3 == 0) {
    static_cast<void>(nuv::NuvSetVoiceData(instance, 0, data.data(), bytes & ~15u, loop & 1));
  } else if (kind % 3 == 1) {
    static_cast<void>(
        nuv::NuvSetVoicePcm(instance, 0, data.data(), static_cast<int32_t>(bytes / 2), loop - 128));
  } else {
    static_cast<void>(nuv::NuvSetVoiceNoise(instance, 0, loop % 64));
  }
  static_cast<void>(nuv::NuvSetVoicePcm(instance, 1, data.data(), static_cast<int32_t>(bytes / 2),
                                        pcm_loop));
  static_cast<void>(nuv::NuvSetVoicePitch(instance, 0, 1 + pitch % 16384));
  static_cast<void>(nuv::NuvSetVoicePitch(instance, 1, 1 + (pitch >> 2)));
  static_cast<void>(nuv::NuvSetVoiceEnvelope(instance, 0, word1, word2));
  static_cast<void>(nuv::NuvSetVoiceEnvelope(instance, 1, word2, word1));
  static_cast<void>(nuv::NuvSetVoiceVolume(instance, 1, 4096, -2048, 1024, 4096));
  static_cast<void>(nuv::NuvSetGrain(instance, 64 * (1 + grain % 32)));
  static_cast<void>(nuv::NuvSetEffectType(instance, effect % 10 - 1));
  static_cast<void>(nuv::NuvSetEffectParam(instance, effect_param & 127, effect_param >> 1));
  static_cast<void>(nuv::NuvSetEffectVolume(instance, 4096, 2048));
  static_cast<void>(nuv::NuvSetEffect(instance, 1, 1));
  static_cast<void>(nuv::NuvSetOutputMode(instance, mode & 1));
  static_cast<void>(nuv::NuvKeyOn(instance, 0));
  static_cast<void>(nuv::NuvKeyOn(instance, 1));
  std::vector<int16_t> out(2048 * 4);
  for (uint32_t r = 0; r < kRenders; ++r) {
    static_cast<void>(nuv::NuvRender(instance, out.data(), (mode & 2) ? 4096 : 0, 0));
    switch ((events >> r) & 1 ? r % 4 : 4) {
      case 0: static_cast<void>(nuv::NuvSetPause(instance, 0, 1)); break;
      case 1: static_cast<void>(nuv::NuvSetPause(instance, 0, 0)); break;
      case 2: static_cast<void>(nuv::NuvKeyOff(instance, 1)); break;
      case 3: static_cast<void>(nuv::NuvKeyOn(instance, 1)); break;
      default: break;
    }
    int32_t left = 0, right = 0;
    static_cast<void>(nuv::NuvGetPeakLevelsBus1(instance, &left, &right));
    static_cast<void>(nuv::NuvGetEndFlag(instance, 0));
  }
  static_cast<void>(nuv::NuvExit(instance, nullptr, nullptr));
}

// A handle built in memory of exactly its measured size.
nuv::AsHandle* Create(std::vector<std::unique_ptr<uint8_t[]>>& blocks, nuv::AsHandle* parent,
                      const char* name, const char* config) {
  uint32_t size = 0;
  if (nuv::AsQueryMemorySize(name, config, &size) < 0) std::abort();
  blocks.push_back(std::make_unique<uint8_t[]>(size));
  nuv::AsHandle* handle = nullptr;
  if (nuv::AsCreate(parent, name, config, blocks.back().get(), size, &handle) < 0) std::abort();
  return handle;
}

// A source entry whose reads stay inside the data, whatever the input asks.
nuv::SynthSource SourceFrom(Reader& r, const std::vector<uint8_t>& data) {
  nuv::SynthSource s{};
  s.mode = r.U8();
  const uint8_t pick = r.U8();
  s.next = r.U8();
  s.repeat = r.U8();
  const uint32_t wanted_length = r.U32();
  const uint32_t wanted_start = r.U16();
  s.channels = static_cast<uint8_t>(1 + r.U8() % 3);
  s.channel = static_cast<uint8_t>(r.U8() % s.channels);
  static const uint8_t kFormats[] = {0x00, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x20,
                                     0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29,
                                     0x30, 0x31};
  s.format = pick < 200 ? kFormats[pick % std::size(kFormats)] : pick;
  uint32_t unit_bytes = 0, unit_samples = 1;
  if (s.format >= 0x20 && s.format <= 0x29) {
    static const uint32_t kBytes[] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
    unit_bytes = kBytes[s.format - 0x20];
  } else if (s.format == 0x30) {
    unit_bytes = 16;
    unit_samples = 28;
  } else if (s.format == 0x31) {
    unit_bytes = 4;
    unit_samples = 6;
  } else {
    // Generators and unknown formats read no data.
    s.data = wanted_start % 720;
    s.start = wanted_start;
    s.length = wanted_length;
    return s;
  }
  const uint32_t units = static_cast<uint32_t>(data.size() / (unit_bytes * s.channels));
  const uint32_t start_unit = units == 0 ? 0 : wanted_start % (units + 1);
  s.start = start_unit * unit_samples;
  const uint32_t room = (units - start_unit) * unit_samples;
  s.length = room == 0 ? 0 : wanted_length % (room + 1);
  s.data = reinterpret_cast<uintptr_t>(data.data());
  return s;
}

void RunSynth(const uint8_t* input, size_t size) {
  std::vector<std::unique_ptr<uint8_t[]>> blocks;
  nuv::AsHandle* core = Create(blocks, nullptr, "CORE", "numGranularities=256");
  nuv::AsHandle* buss = Create(blocks, core, "BUSS", "numGranularities=256 numBusses=2");
  nuv::AsHandle* synth =
      Create(blocks, core, "SYNTH",
             "numVoices=2 numVoiceSources=4 numVoiceEnvelopes=4 numVoiceFilters=4 "
             "numVoiceVolumes=2 numVoiceSends=2");
  if (nuv::AsCoreSetBuss(core, buss) < 0 || nuv::AsCoreSetRacks(core, &synth, 1) < 0) std::abort();

  // The events of the renders, the records, then the sources' data.
  Reader r(input, size);
  std::vector<uint8_t> header(kRenders);
  for (uint8_t& b : header) b = r.U8();
  const size_t data_at = kSynthRecordBytes < size ? kSynthRecordBytes : size;
  const std::vector<uint8_t> data(input + data_at, input + size);
  for (uint32_t v = 0; v < 2; ++v) {
    auto id = [v](uint32_t kind) { return (kind << 16) | v; };
    static_cast<void>(nuv::AsWriteRecord<nuv::SynthSourceList>(
        synth, id(nuv::kSynthKindSources), [&](nuv::SynthSourceList& list) {
          for (uint32_t i = 0; i < list.count; ++i) list.sources[i] = SourceFrom(r, data);
        }));
    static_cast<void>(nuv::AsWriteRecord<nuv::SynthEnvelopePoints>(
        synth, id(nuv::kSynthKindEnvelope), [&](nuv::SynthEnvelopePoints& e) {
          e.onCount = r.U8();
          e.releaseCount = r.U8();
          for (uint32_t i = 0; i < e.capacity; ++i) e.points[i] = {r.U32(), r.F32()};
        }));
    static_cast<void>(nuv::AsWriteRecord<nuv::SynthFilterSet>(
        synth, id(nuv::kSynthKindFilters), [&](nuv::SynthFilterSet& f) {
          f.mask = r.U32();
          for (uint32_t i = 0; i < f.count; ++i) {
            f.filters[i].type = r.U8();
            f.filters[i].stage = r.U8();
            for (float& p : f.filters[i].p) p = r.F32();
          }
        }));
    static_cast<void>(nuv::AsWriteRecord<nuv::SynthAdsr>(
        synth, id(nuv::kSynthKindAdsr), [&](nuv::SynthAdsr& a) {
          a = nuv::SynthAdsr{r.U8(), r.U8(), r.U8(), r.U8(), r.U8(),
                             r.U32(), r.U32(), r.U32(), r.U32(), r.U32()};
        }));
    static_cast<void>(nuv::AsWriteRecord<nuv::SynthDrive>(
        synth, id(nuv::kSynthKindDrive),
        [&](nuv::SynthDrive& d) { d = nuv::SynthDrive{r.U8(), r.F32(), r.F32()}; }));
    static_cast<void>(nuv::AsWriteRecord<nuv::SynthVolumes>(
        synth, id(nuv::kSynthKindVolumes), [&](nuv::SynthVolumes& vol) {
          for (uint32_t i = 0; i < uint32_t{vol.sets} * vol.channels; ++i) vol.values[i] = r.F32();
        }));
    static_cast<void>(nuv::AsWriteRecord<nuv::SynthSends>(
        synth, id(nuv::kSynthKindSends), [&](nuv::SynthSends& s) {
          s.mask = r.U32();
          for (uint32_t i = 0; i < s.count; ++i) s.entries[i] = {r.U8(), r.U8(), r.F32()};
        }));
    static_cast<void>(nuv::AsWriteRecord<nuv::SynthPitch>(
        synth, id(nuv::kSynthKindPitch), [&](nuv::SynthPitch& p) { p.ratio = r.F32(); }));
    static_cast<void>(nuv::AsSendEvent(synth, nuv::kSynthEventId | v, nuv::kSynthEventKeyOn));
  }
  std::vector<int16_t> out(256 * 2);
  for (uint32_t i = 0; i < kRenders; ++i) {
    static_cast<void>(nuv::AsCoreRender(core, out.data(), 256));
    const uint8_t event = header[i];
    static_cast<void>(nuv::AsSendEvent(synth, nuv::kSynthEventId | (event >> 7), event & 15));
    uint32_t state[6] = {};
    static_cast<void>(nuv::AsQueryState(synth, nuv::kSynthStatePosition | (event >> 7), state));
  }
  static_cast<void>(nuv::AsDestroyTree(core));
}

void RunSoundOutput(const std::vector<uint8_t>& tail, uint8_t rate) {
  // Short data that begins as a sound file does: at most a few bytes more
  // than the header, often less.
  const size_t size = 4 + (tail.size() < 60 ? tail.size() : 60);
  std::vector<uint8_t> sound(size);
  std::memcpy(sound.data(), "ZUBp", 4);
  if (size > 4) std::memcpy(sound.data() + 4, tail.data(), size - 4);
  {
    sound::SoundOutput output(0);
    output.Play(sound.data(), static_cast<uint32_t>(sound.size()), 8000 + 400 * rate, 1, 1.0f);
    output.Update();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Delays and the audio port's pacing take no time.
  setenv("QRT_CLOCK", "virtual", 1);
  setenv("QRT_AUDIO", "none", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size == 0) return 0;
  const uint8_t doors = input[0];
  uint8_t control[kControlBytes] = {};
  const size_t control_size = size - 1 < kControlBytes ? size - 1 : kControlBytes;
  std::memcpy(control, input + 1, control_size);
  const uint8_t* rest = input + 1 + control_size;
  const size_t rest_size = size - 1 - control_size;
  const std::vector<uint8_t> data(rest, rest + rest_size);
  if ((doors & 1) != 0) RunInterface(control, data);
  if ((doors & 2) != 0) RunSynth(rest, rest_size);
  if ((doors & 4) != 0) RunSoundOutput(data, control[0]);
  return 0;
}
