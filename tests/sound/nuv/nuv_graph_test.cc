// The library's own graph: a CORE, a BUSS of two busses and the racks PVERB,
// MIXER and MASTER, built from the module texts and wired as the library's
// instance wires them (bus 0 the dry mix and final mix, bus 1 the send to the
// reverb and its return).
#include <gtest/gtest.h>

#include <vector>

#include "sound/nuv/master/master_rack.h"
#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/mixer/mixer_rack.h"
#include "sound/nuv/mixer/ramp_gain.h"
#include "sound/nuv/reverb/reverb_rack.h"
#include "tests/sound/nuv/nuv_test_support.h"

namespace nuv {
namespace {

using testing::SetPorts;
using testing::TestGraph;
using testing::WriteRecord;

constexpr uint32_t kBlock = 256;

class NuvGraphTest : public ::testing::Test {
 protected:
  NuvGraphTest() : graph_("numGranularities=256", "numGranularities=2048 numBusses=2 ") {
    reverb_ = graph_.AddRack("PVERB", " ");
    mixer_ = graph_.AddRack("MIXER", "numInputs=2");
    master_ = graph_.AddRack("MASTER", "numBuffers=2");
    SetPorts(reverb_, kPortInputRecordId, 1, {{1, 0, 0, 1.0f}});
    WriteRecord<ReverbRecord>(reverb_, kReverbRecordId, [](ReverbRecord& r) {
      r = ReverbRecord{-1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    });
    SetPorts(reverb_, kPortOutputRecordId, 1, {{1, 0, 0, 1.0f}});
    SetPorts(mixer_, kPortInputRecordId, 0b11, {{0, 0, 0, 1.0f}, {1, 0, 0, 0.0f}});
    SetPorts(mixer_, kPortOutputRecordId, 1, {{0, 0, 0, 1.0f}});
    SetPorts(master_, kPortInputRecordId, 1, {{0, 0, 0, 1.0f}, {1, 1, 0, 1.0f}});
    graph_.SetRacks();
  }

  // Fills bus 0 (dry) and bus 1 (send) for one render.
  template <typename Dry, typename Send>
  std::vector<int16_t> Render(uint32_t frames, Dry dry, Send send) {
    for (uint32_t ch = 0; ch < 2; ++ch) {
      for (uint32_t f = 0; f < graph_.BusLength(); ++f) {
        graph_.Bus(0, ch)[f] = dry(ch, f);
        graph_.Bus(1, ch)[f] = send(ch, f);
      }
    }
    return graph_.Render(frames);
  }
  static int32_t Silence(uint32_t, uint32_t) { return 0; }

  TestGraph graph_;
  AsHandle* reverb_ = nullptr;
  AsHandle* mixer_ = nullptr;
  AsHandle* master_ = nullptr;
};

int32_t Wave(uint32_t ch, uint32_t f) {
  const int32_t v = static_cast<int32_t>(f % 700) * 100 - 35000;
  return ch == 0 ? v : -v / 2;
}

TEST_F(NuvGraphTest, DryMixFadesInOverTheFirstBlockThenPassesExactly) {
  const std::vector<int16_t> first = Render(kBlock, Wave, Silence);
  // Three ramps from silence in a row: the mixer's input and output, then the
  // MASTER's input.
  for (uint32_t ch = 0; ch < 2; ++ch) {
    std::vector<int32_t> dry(kBlock), mixed(kBlock), master(kBlock);
    for (uint32_t f = 0; f < kBlock; ++f) dry[f] = Wave(ch, f);
    RampGain(mixed.data(), dry.data(), kBlock, 0, 4096, RampMode::kWrite);
    RampGain(mixed.data(), mixed.data(), kBlock, 0, 4096, RampMode::kWrite);
    RampGain(master.data(), mixed.data(), kBlock, 0, 4096, RampMode::kWrite);
    for (uint32_t f = 0; f < kBlock; ++f) {
      ASSERT_EQ(AsSat16(master[f]), first[2 * f + ch]) << ch << " " << f;
    }
  }
  // A grain of 1024 frames runs four sub-blocks of 256.
  const std::vector<int16_t> grain = Render(1024, Wave, Silence);
  for (uint32_t f = 0; f < 1024; ++f) {
    const uint32_t within = f % kBlock;  // each sub-block reads the bus from its start
    ASSERT_EQ(AsSat16(Wave(0, within)), grain[2 * f]) << f;
    ASSERT_EQ(AsSat16(Wave(1, within)), grain[2 * f + 1]) << f;
  }
}

TEST_F(NuvGraphTest, FreshReverbReturnsNothing) {
  Render(kBlock, Silence, Silence);
  const std::vector<int16_t> output =
      Render(kBlock, Silence, [](uint32_t, uint32_t f) { return f == 0 ? 30000 : 0; });
  for (int16_t sample : output) ASSERT_EQ(0, sample);
}

TEST_F(NuvGraphTest, EchoReturnsThroughTheMixer) {
  WriteRecord<ReverbRecord>(reverb_, kReverbRecordId, [](ReverbRecord& r) {
    r.type = 6;
    r.sendLeft = 1.0f;
    r.sendRight = 1.0f;
  });
  SetPorts(mixer_, kPortInputRecordId, 0b11, {{0, 0, 0, 1.0f}, {1, 0, 0, 1.0f}});
  Render(kBlock, Silence, Silence);  // levels ramp over silence
  const std::vector<int16_t> output = Render(
      kBlock, [](uint32_t ch, uint32_t) { return ch == 0 ? 100 : -100; },
      [](uint32_t ch, uint32_t f) { return ch == 0 && f == 0 ? 1000 : 0; });
  for (uint32_t f = 0; f < kBlock; ++f) {
    const int32_t echo = f == 63 ? 1000 : (f == 62 || f == 64 ? 250 : 0);
    ASSERT_EQ(100 + echo, output[2 * f]) << f;
    ASSERT_EQ(-100, output[2 * f + 1]) << f;
  }
}

}  // namespace
}  // namespace nuv
