// The mixing cost of one second of sound (47 grains of 1024 frames) through
// the library's interface, as the share of one core that real time would
// take ("core_share": seconds of work per second of sound):
//   - the sound output's "numVoices=8 numReverbs=0" with 8 looping ZUB voices
//     at unity pitch (goal: core_share at most 0.01);
//   - "numVoices=32 numReverbs=1" with 32 looping ZUB voices at pitches that
//     interpolate, each with an ADSR envelope, and reverb type 3 on the send
//     (goal: core_share at most 0.05).
// Each beside a plain loop that decodes the same ADPCM blocks and sums the
// streams into saturated 16-bit stereo, which is what a mixer without
// resampling, envelopes, ramps or busses would cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sound/nuv/api/nuv.h"
#include "sound/nuv/synth/adpcm_decoder.h"
#include "tools/make_zub/zub_encoder.h"

namespace {

using namespace nuv;

constexpr uint32_t kGrain = 1024;
constexpr uint32_t kGrainsPerSecond = 47;
constexpr size_t kSoundSamples = 4800;

void Require(bool condition) {
  if (!condition) std::abort();
}

// A looping ZUB sound (blocks only) per voice, each of its own pitch.
std::vector<std::vector<uint8_t>> Sounds(int voices) {
  std::vector<std::vector<uint8_t>> sounds;
  for (int v = 0; v < voices; ++v) {
    const std::vector<int16_t> tone =
        qrt_tools::MakeSine(220.0 + 37.0 * v, 48000, kSoundSamples, 3000.0);
    qrt_tools::ZubEncodeOptions options;
    options.loop = true;
    options.loopStart = 0;
    sounds.push_back(qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), options));
  }
  return sounds;
}

class Engine {
 public:
  Engine(const char* config, const std::vector<std::vector<uint8_t>>& sounds, bool shaped) {
    uint32_t size = 0;
    Require(NuvQueryMemorySize(config, &size) == kNuvOk);
    memory_ = std::make_unique<uint8_t[]>(size);
    Require(NuvInit(config, memory_.get(), size, &instance_) == kNuvOk);
    Require(NuvSetGrain(instance_, kGrain) == kNuvOk);
    for (size_t v = 0; v < sounds.size(); ++v) {
      const int32_t voice = static_cast<int32_t>(v);
      Require(NuvSetVoiceData(instance_, voice, sounds[v].data(),
                              static_cast<uint32_t>(sounds[v].size()), 1) == kNuvOk);
      Require(NuvSetVoiceVolume(instance_, voice, 600, 500, 300, 300) == kNuvOk);
      if (shaped) {
        // Pitches from 0.6 to 1.9: every voice interpolates.
        Require(NuvSetVoicePitch(instance_, voice, 2458 + 173 * voice) == kNuvOk);
        // Linear attack, exponential decay to a rising sustain that holds.
        Require(NuvSetVoiceEnvelope(instance_, voice, 0x0A47, 0x8025) == kNuvOk);
      }
      Require(NuvKeyOn(instance_, voice) == kNuvOk);
    }
    if (shaped) {
      Require(NuvSetEffectType(instance_, 3) == kNuvOk);
      Require(NuvSetEffectVolume(instance_, 4096, 4096) == kNuvOk);
      Require(NuvSetEffect(instance_, 1, 1) == kNuvOk);
    }
  }
  ~Engine() { Require(NuvExit(instance_, nullptr, nullptr) == kNuvOk); }

  void Grain(int16_t* out) { Require(NuvRender(instance_, out, 0, 0) == kNuvOk); }

 private:
  std::unique_ptr<uint8_t[]> memory_;
  NuvInstance* instance_ = nullptr;
};

void CoreShare(benchmark::State& state) {
  const double sound_seconds = kGrainsPerSecond * kGrain / 48000.0;
  state.counters["core_share"] = benchmark::Counter(
      sound_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RunEngine(benchmark::State& state, const char* config, int voices, bool shaped) {
  const std::vector<std::vector<uint8_t>> sounds = Sounds(voices);
  Engine engine(config, sounds, shaped);
  std::vector<int16_t> out(2 * kGrain);
  for (auto _ : state) {
    for (uint32_t g = 0; g < kGrainsPerSecond; ++g) engine.Grain(out.data());
    benchmark::DoNotOptimize(out.data());
  }
  CoreShare(state);
}

// The plain loop: each stream decodes its blocks in turn (looping over the
// sound) into a 32-bit mix, which is then saturated into stereo.
class PlainMixer {
 public:
  explicit PlainMixer(const std::vector<std::vector<uint8_t>>& sounds) : sounds_(sounds) {
    streams_.resize(sounds.size());
  }

  void Grain(int16_t* out) {
    std::fill(mix_, mix_ + kGrain, 0);
    for (size_t v = 0; v < sounds_.size(); ++v) Decode(v);
    for (uint32_t f = 0; f < kGrain; ++f) {
      const int32_t x = mix_[f];
      const int16_t s = static_cast<int16_t>(x < -32768 ? -32768 : (x > 32767 ? 32767 : x));
      out[2 * f] = s;
      out[2 * f + 1] = s;
    }
  }

 private:
  struct Stream {
    size_t block = 0;
    uint32_t index = kZubBlockSamples;  // samples used of the decoded block
    int16_t decoded[kZubBlockSamples] = {};
    int32_t h1 = 0, h2 = 0;
  };

  void Decode(size_t v) {
    Stream& s = streams_[v];
    const std::vector<uint8_t>& data = sounds_[v];
    for (uint32_t f = 0; f < kGrain; ++f) {
      if (s.index == kZubBlockSamples) {
        const uint8_t* block = &data[s.block * kZubBlockBytes];
        const uint32_t shift = block[0] & 0xF;
        const int16_t* c = kAdpcmPredictorTable[(block[0] >> 4) | (block[1] & 0x70)];
        for (uint32_t i = 0; i < kZubBlockSamples; ++i) {
          const uint8_t byte = block[2 + i / 2];
          const int32_t code = static_cast<int32_t>(static_cast<uint32_t>(i & 1 ? byte >> 4 : byte) << 28);
          int32_t x = (code >> (16 + shift)) + ((c[0] * s.h1 + c[1] * s.h2) >> 13);
          x = x < -32768 ? -32768 : (x > 32767 ? 32767 : x);
          s.h2 = s.h1;
          s.h1 = x;
          s.decoded[i] = static_cast<int16_t>(x);
        }
        s.block = (s.block + 1) % (data.size() / kZubBlockBytes);
        s.index = 0;
      }
      mix_[f] += s.decoded[s.index++];
    }
  }

  const std::vector<std::vector<uint8_t>>& sounds_;
  std::vector<Stream> streams_;
  int32_t mix_[kGrain];
};

void RunPlain(benchmark::State& state, int voices) {
  const std::vector<std::vector<uint8_t>> sounds = Sounds(voices);
  PlainMixer mixer(sounds);
  std::vector<int16_t> out(2 * kGrain);
  for (auto _ : state) {
    for (uint32_t g = 0; g < kGrainsPerSecond; ++g) mixer.Grain(out.data());
    benchmark::DoNotOptimize(out.data());
  }
  CoreShare(state);
}

void BM_EightZubVoices(benchmark::State& state) {
  RunEngine(state, "numVoices=8 numReverbs=0", 8, false);
}
BENCHMARK(BM_EightZubVoices)->Unit(benchmark::kMillisecond);

void BM_PlainDecodeAndSum8(benchmark::State& state) { RunPlain(state, 8); }
BENCHMARK(BM_PlainDecodeAndSum8)->Unit(benchmark::kMillisecond);

void BM_ThirtyTwoShapedVoicesWithReverb(benchmark::State& state) {
  RunEngine(state, "numVoices=32 numReverbs=1", 32, true);
}
BENCHMARK(BM_ThirtyTwoShapedVoicesWithReverb)->Unit(benchmark::kMillisecond);

void BM_PlainDecodeAndSum32(benchmark::State& state) { RunPlain(state, 32); }
BENCHMARK(BM_PlainDecodeAndSum32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
