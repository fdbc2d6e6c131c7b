// One second of 48 kHz stereo (47 grains of 1024 frames) through the
// library's own graph with a reverb of type 3, the mixer and the MASTER with
// dynamics on, reported as the share of one core that real time would take
// ("core_share": seconds of work per second of sound; the goal is at most
// 0.005). The busses are filled as the voices would fill them: a dry mix on
// bus 0 and a send on bus 1.
//
// RampGain over 256 samples, a constant level and a ramp, beside the plain
// multiply-and-shift loop that a mixer would otherwise write (the goal is
// within 1.2 times its time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/master/master_rack.h"
#include "sound/nuv/mixer/ramp_gain.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/render/buss_module.h"
#include "sound/nuv/render/core_module.h"
#include "sound/nuv/reverb/reverb_rack.h"

namespace {

using namespace nuv;

// Measures a complete reverb, mixer and master graph rendering grains, and RampGain against a
// hand-written loop. Graph allocates the memory for each library object, writes the port and
// effect records, then hands the racks to the core; after that, each Grain call refills the bus
// buffers and renders. A failed library call in the graph aborts the process through Require, so
// no time is reported for a broken set-up.
constexpr uint32_t kGrain = 1024;
constexpr uint32_t kGrainsPerSecond = 47;

// Unlike assert, this stays in every build: the library calls are made inside its argument and
// must run even with NDEBUG.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Edits a record between acquire and release, the only span in which the pointer is used. The id
// and T must belong together, since the cast from void* checks nothing.
template <typename T, typename Change>
void Write(AsHandle* handle, uint32_t id, Change write) {
  void* record = nullptr;
  Require(AsAcquireRecord(handle, id, &record) == kAsOk);
  write(*static_cast<T*>(record));
  Require(AsReleaseRecord(record) == kAsOk);
}

void Ports(AsHandle* rack, uint32_t id, uint32_t mask, std::vector<PortEntry> entries) {
  Write<PortRecord>(rack, id, [&](PortRecord& r) {
    r.mask = mask;
    for (size_t i = 0; i < entries.size(); ++i) r.entries[i] = entries[i];
  });
}

class Graph {
 public:
  Graph() {
    core_ = Create(nullptr, "CORE", "numGranularities=256");
    buss_ = Create(core_, "BUSS", "numGranularities=2048 numBusses=2 ");
    AsHandle* racks[3] = {Create(core_, "PVERB", " "), Create(core_, "MIXER", "numInputs=2"),
                          Create(core_, "MASTER", "numBuffers=2")};
    Require(AsCoreSetBuss(core_, buss_) == kAsOk);
    Ports(racks[0], kPortInputRecordId, 1, {{1, 0, 0, 1.0f}});
    Ports(racks[0], kPortOutputRecordId, 1, {{1, 0, 0, 1.0f}});
    Write<ReverbRecord>(racks[0], kReverbRecordId, [](ReverbRecord& r) {
      r = ReverbRecord{3, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    });
    Ports(racks[1], kPortInputRecordId, 0b11, {{0, 0, 0, 1.0f}, {1, 0, 0, 0.7f}});
    Ports(racks[1], kPortOutputRecordId, 1, {{0, 0, 0, 1.0f}});
    Ports(racks[2], kPortInputRecordId, 1, {{0, 0, 0, 1.0f}});
    Write<MasterDynamics>(racks[2], kMasterDynamicsId, [](MasterDynamics& r) {
      r.enable = 1;
      r.thresholdDb = -12.0f;
      r.ratio = 4.0f;
      r.attackTime = 0.002f;
      r.releaseTime = 0.05f;
    });
    Require(AsCoreSetRacks(core_, racks, 3) == kAsOk);
  }
  // The destructor body runs before the members go, so the tree is destroyed while blocks_ still
  // holds its memory. The other objects were created with the core as their parent, so only the
  // core is named.
  ~Graph() { Require(AsDestroyTree(core_) == kAsOk); }

  void Grain(int16_t* output, uint32_t seed) {
    const BussBufferRecord* record = AsBussGetRecord(buss_);
    for (uint32_t ch = 0; ch < 2; ++ch) {
      int32_t* dry = record->buffers[ch];
      int32_t* send = record->buffers[2 + ch];
      for (uint32_t f = 0; f < 256; ++f) {
        // The unsigned product wraps, the shift keeps 15 bits and the subtraction centres them,
        // giving -16384 to 16383: f + seed = 1 gives 20251 - 16384 = 3867, and 1933 on the send.
        const int32_t v = static_cast<int32_t>(((f + seed) * 2654435761u) >> 17) - 16384;
        dry[f] = v;
        send[f] = v / 2;
      }
    }
    Require(AsCoreRender(core_, output, kGrain) == kAsOk);
  }

 private:
  AsHandle* Create(AsHandle* parent, const char* name, const char* text) {
    uint32_t size = 0;
    Require(AsQueryMemorySize(name, text, &size) == kAsOk);
    blocks_.push_back(std::make_unique<uint8_t[]>(size));
    AsHandle* handle = nullptr;
    Require(AsCreate(parent, name, text, blocks_.back().get(), size, &handle) == kAsOk);
    return handle;
  }

  // Growing the vector moves the pointers, not the blocks they own, so objects already created
  // stay where they are.
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  AsHandle* core_ = nullptr;
  AsHandle* buss_ = nullptr;
};

void BM_OneSecondThroughReverbMixerMaster(benchmark::State& state) {
  Graph graph;
  std::vector<int16_t> output(2 * kGrain);
  uint32_t seed = 0;
  for (auto _ : state) {
    for (uint32_t g = 0; g < kGrainsPerSecond; ++g) graph.Grain(output.data(), seed++);
    benchmark::DoNotOptimize(output.data());
  }
  const double sound_seconds = kGrainsPerSecond * kGrain / 48000.0;
  // 47 grains of 1024 frames are 48128 frames, about 1.0027 s of sound. The rate flag gives sound
  // seconds per second of work and kInvert turns that over: 4 ms per iteration reads as about
  // 0.004.
  state.counters["core_share"] = benchmark::Counter(
      sound_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneSecondThroughReverbMixerMaster)->Unit(benchmark::kMillisecond);

struct Samples {
  std::vector<int32_t> source = std::vector<int32_t>(256);
  std::vector<int32_t> destination = std::vector<int32_t>(256);
  Samples() {
    // The cast to signed comes before the shift, so values span 24 bits with the sign: i = 1 gives
    // -6408327.
    for (uint32_t i = 0; i < 256; ++i) source[i] = static_cast<int32_t>(i * 2654435761u) >> 8;
  }
};

// Levels come from the state so that the compiler cannot fold them.
void BM_RampGainConstant(benchmark::State& state) {
  Samples s;
  const int32_t level = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // Equal start and end levels keep the gain constant; kWrite is the mode to set beside the
    // plain loop, which also overwrites its destination.
    RampGain(s.destination.data(), s.source.data(), 256, level, level, RampMode::kWrite);
    benchmark::DoNotOptimize(s.destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_RampGainConstant)->Arg(3000);

void BM_PlainMultiplyShift(benchmark::State& state) {
  Samples s;
  const int32_t level = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    int32_t* d = s.destination.data();
    const int32_t* x = s.source.data();
    for (uint32_t i = 0; i < 256; ++i) {
      // The product needs 64 bits, as 24-bit samples times 3000 can exceed 32. The shift by 12
      // makes 4096 unity: 8192 at level 3000 gives 6000.
      d[i] = static_cast<int32_t>((static_cast<int64_t>(x[i]) * level) >> 12);
    }
    benchmark::DoNotOptimize(s.destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PlainMultiplyShift)->Arg(3000);

void BM_RampGainRamp(benchmark::State& state) {
  Samples s;
  const int32_t from = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // Ramps from 0 to 4096; the second argument picks the mode, 0 for kWrite and 1 for kAdd.
    RampGain(s.destination.data(), s.source.data(), 256, from, 4096,
             state.range(1) != 0 ? RampMode::kAdd : RampMode::kWrite);
    benchmark::DoNotOptimize(s.destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_RampGainRamp)->Args({0, 0})->Args({0, 1});

}  // namespace

BENCHMARK_MAIN();
