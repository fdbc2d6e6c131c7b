/*
 * Renders blocks of constant bus samples through a master rack and compares the interleaved 16-bit
 * output with fixed-point results worked out by hand. Settings travel one way: a test writes a
 * record, the next Render turns it into the rack's params, and the test then reads the params and
 * the samples. A fresh rack fades in over its first block, so tests that expect exact sample
 * values render one block beforehand.
 */
#include "sound/nuv/master/master_rack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/nuv_result.h"
#include "tests/sound/nuv/nuv_test_support.h"

namespace nuv {
namespace {

using testing::SetPorts;
using testing::TestGraph;
using testing::WriteRecord;

constexpr uint32_t kBlock = 256;

class MasterRackTest : public ::testing::Test {
 protected:
  // SetRacks follows AddRack so that the master is already in the graph when the racks are set.
  explicit MasterRackTest(const char* master_config = "numBuffers=2")
      : graph_("", "numGranularities=2048 numBusses=2") {
    master_ = graph_.AddRack("MASTER", master_config);
    graph_.SetRacks();
  }

  const MasterParams& Params() const {
    // The cast relies on the handle being the start of the MasterRack, so it holds only for a
    // handle of class MASTER.
    return *reinterpret_cast<const MasterRack*>(master_)->params;
  }
  void Fill(uint32_t bus, int32_t left, int32_t right) {
    graph_.FillBus(bus, 0, left);
    graph_.FillBus(bus, 1, right);
  }
  // One block past the fade-in from silence.
  void Settle() { graph_.Render(kBlock); }

  TestGraph graph_;
  AsHandle* master_ = nullptr;
};

TEST_F(MasterRackTest, DefaultsFadeInThenOutputBusZero) {
  Fill(0, 1000, -2000);
  const std::vector<int16_t> first = graph_.Render(kBlock);
  // The fade gain rises by 16 a frame against a unity of 4096, which it reaches after 256 frames.
  // Frame 128 gives 1000 * 2048 >> 12 = 500. For negative samples the shift rounds down, not
  // toward zero.
  for (uint32_t f = 0; f < kBlock; ++f) {
    ASSERT_EQ((1000 * 16 * static_cast<int64_t>(f)) >> 12, first[2 * f]) << f;
    ASSERT_EQ((-2000 * 16 * static_cast<int64_t>(f)) >> 12, first[2 * f + 1]) << f;
  }
  // The bus is not filled again, so this block shows the same input at full gain.
  const std::vector<int16_t> second = graph_.Render(kBlock);
  for (uint32_t f = 0; f < kBlock; ++f) {
    ASSERT_EQ(1000, second[2 * f]);
    ASSERT_EQ(-2000, second[2 * f + 1]);
  }
  EXPECT_EQ(0, Params().enable);
  EXPECT_EQ(16384, Params().outGain);
  EXPECT_EQ(1, Params().buffersUsed);
  EXPECT_EQ(2, Params().numBuffers);
}

TEST_F(MasterRackTest, SamplesSaturateToSixteenBits) {
  Settle();
  Fill(0, 40000, -40000);
  const std::vector<int16_t> output = graph_.Render(kBlock);
  EXPECT_EQ(32767, output[0]);
  EXPECT_EQ(-32768, output[1]);
  EXPECT_EQ(32767, output[2 * kBlock - 2]);
}

TEST_F(MasterRackTest, BufferCount) {
  struct Case {
    uint32_t count;
    uint16_t used;
  };
  // The count used is held between 1 and the number of buffers built, here 2, so 5 becomes 2 and 0
  // becomes 1.
  const Case cases[] = {{2, 2}, {5, 2}, {0, 1}, {1, 1}};
  SetPorts(master_, kPortInputRecordId, 0b11, {{0, 0, 0, 1.0f}, {1, 1, 0, 1.0f}});
  Settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    WriteRecord<MasterBufferCount>(master_, kMasterBufferCountId,
                                   [&](MasterBufferCount& r) { r.buffers = c.count; });
    Fill(0, 11, 12);
    Fill(1, 21, 22);
    const std::vector<int16_t> output = graph_.Render(kBlock, 4, 99);
    EXPECT_EQ(c.used, Params().buffersUsed);
    const std::vector<int16_t> frame(output.begin(), output.begin() + 4);
    if (c.used == 2) {
      EXPECT_EQ((std::vector<int16_t>{11, 12, 21, 22}), frame);
    } else {
      // With one buffer in use a frame is two samples wide, so these four values are two frames.
      // The 256 frames end at index 512, where the fill value 99 must still stand.
      EXPECT_EQ((std::vector<int16_t>{11, 12, 11, 12}), frame);  // two samples a frame
      EXPECT_EQ(99, output[2 * kBlock]);
    }
  }
}

TEST_F(MasterRackTest, InputForAMissingBufferIsSkipped) {
  // The second input is aimed past the two existing buffers. Its 21 and 22 reach no output, and
  // the second pair of each frame stays 0.
  SetPorts(master_, kPortInputRecordId, 0b11, {{0, 0, 0, 1.0f}, {1, 2, 0, 1.0f}});
  WriteRecord<MasterBufferCount>(master_, kMasterBufferCountId,
                                 [](MasterBufferCount& r) { r.buffers = 2; });
  graph_.Render(kBlock, 4);  // two buffers: four samples a frame
  Fill(0, 11, 12);
  Fill(1, 21, 22);
  const std::vector<int16_t> output = graph_.Render(kBlock, 4);
  EXPECT_EQ((std::vector<int16_t>{11, 12, 0, 0}),
            std::vector<int16_t>(output.begin(), output.begin() + 4));
}

TEST_F(MasterRackTest, OutputLevel) {
  struct Case {
    float db;
    int32_t gain;
    int16_t sample;  // of a bus sample of 20000
  };
  // The gain is 16384 * 10^(dB/20), rounded down: -6 dB gives 8211 and +6 dB gives 32690. At +6
  // dB, 20000 would become about 39900 and saturates.
  const Case cases[] = {{-6.0f, 8211, static_cast<int16_t>((8211 * 20000) >> 14)},
                        {0.0f, 16384, 20000},
                        {-100.0f, 0, 0},
                        {6.0f, 32690, 32767}};
  Settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    WriteRecord<MasterOutputLevel>(master_, kMasterOutputLevelId,
                                   [&](MasterOutputLevel& r) { r.level = c.db; });
    Fill(0, 20000, -20000);
    const std::vector<int16_t> output = graph_.Render(kBlock);
    EXPECT_EQ(c.gain, Params().outGain);
    EXPECT_EQ(c.sample, output[10]);
  }
}

TEST_F(MasterRackTest, DynamicsParameters) {
  struct Case {
    const char* name;
    float ratio;
    float attack;
    float release;
    float threshold_db;
    float gain_db;
    int32_t slope;
    int32_t attack_coef;
    int32_t release_coef;
    int32_t threshold;
    int32_t makeup;
  };
  // The slope is 16384 / ratio, so ratio 3 gives 5461, except that 50 gives 0 and a ratio of 0
  // gives the full 16384. The attack and release coefficients are 2^30 / (48000 * time): a time of
  // 10 gives 1073741824 / 480000 = 2236, and times of 0 or less give 2^30 itself. The threshold is
  // scaled to 32768 and the makeup gain to 16384.
  const Case cases[] = {
      {"defaults", 50.0f, 10.0f, 100.0f, 0.0f, 0.0f, 0, 2236, 223, 32768, 16384},
      // 48000 × 0.001f in single precision lies just above 48.
      {"ratio 4, -6 dB, +6 dB makeup", 4.0f, 0.001f, 0.01f, -6.0f, 6.0f, 4096, 22369620, 2236962,
       16422, 32690},
      {"ratio at or below 0", 0.0f, 0.0f, -1.0f, -100.0f, -100.0f, 16384, 1073741824, 1073741824, 0,
       0},
      {"ratio 3", 3.0f, 1.0f, 1.0f, -96.0f, 0.0f, 5461, 22369, 22369, 0, 16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRecord<MasterDynamics>(master_, kMasterDynamicsId, [&](MasterDynamics& r) {
      r.enable = 1;
      r.detector = 1;
      r.ratio = c.ratio;
      r.attackTime = c.attack;
      r.releaseTime = c.release;
      r.thresholdDb = c.threshold_db;
      r.gainDb = c.gain_db;
    });
    graph_.Render(32);
    EXPECT_EQ(1, Params().enable);
    EXPECT_EQ(1, Params().detector);
    EXPECT_EQ(c.slope, Params().slope);
    EXPECT_EQ(c.attack_coef, Params().attackCoef);
    EXPECT_EQ(c.release_coef, Params().releaseCoef);
    EXPECT_EQ(c.threshold, Params().threshold);
    EXPECT_EQ(c.makeup, Params().makeup);
  }
}

// A limiter (ratio 50 or more) at -6 dB: full-scale input is pulled to the
// threshold, following the gain rule chunk by chunk.
TEST_F(MasterRackTest, DynamicsPullFullScaleToTheThreshold) {
  for (uint8_t detector : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(detector));
    WriteRecord<MasterDynamics>(master_, kMasterDynamicsId, [&](MasterDynamics& r) {
      r.enable = 1;
      r.detector = detector;
      r.thresholdDb = -6.0f;
      r.ratio = 50.0f;
      r.attackTime = 0.0001f;
    });
    // This block brings the new record into the params read below and takes the rack past its
    // fade-in.
    Settle();
    const int32_t threshold = Params().threshold;
    const int64_t coefficient = Params().attackCoef;
    ASSERT_EQ(16422, threshold);
    Fill(0, 32767, 32767);
    // Read from the state, and before the render changes it, because on the second pass of the
    // loop the rack has already been limiting and need not be at unity.
    const int32_t gain_before = reinterpret_cast<const MasterRack*>(master_)->state->gain;
    const std::vector<int16_t> output = graph_.Render(kBlock);
    // The first chunk, worked from the rule.
    const int64_t target = (static_cast<int64_t>(threshold) << 24) / 32767;
    int64_t g = gain_before;
    for (uint32_t f = 0; f < 32; ++f) {
      g = g + (((target - g) * coefficient) >> 30);
      const int64_t x = (((g * 32767) >> 24) * 16384) >> 14;
      ASSERT_EQ(x, output[2 * f]) << f;
      ASSERT_EQ(x, output[2 * f + 1]) << f;
    }
    const std::vector<int16_t> settled = graph_.Render(kBlock);
    // Rounding down at each step can leave the gain slightly off its target, hence the tolerance
    // of 2.
    EXPECT_LE(std::abs(settled[2 * kBlock - 2] - threshold), 2);
  }
}

TEST_F(MasterRackTest, RecordIds) {
  void* record = nullptr;
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(master_, 0x00030000, &record));
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(master_, 0x81020000, &record));  // no output access
  // The upper half of the id selects the record. The lower half, FFFF here, does not keep the
  // buffer count from being found.
  ASSERT_EQ(kAsOk, AsAcquireRecord(master_, 0x0001FFFF, &record));
  const MasterRack* rack = reinterpret_cast<const MasterRack*>(master_);
  EXPECT_EQ(&rack->bufferCount.record, record);
  EXPECT_EQ(2u, rack->bufferCount.record.buffers);
  EXPECT_EQ(kAsOk, AsReleaseRecord(record));
  // Goes through the class's operation directly because AsReleaseRecord takes a record pointer,
  // not an id. A record that is not held cannot be released.
  EXPECT_EQ(kAsErrorNotLocked, master_->ops.ReleaseRecord(master_, 0x00020000));
  EXPECT_EQ(1.0f, rack->outputLevel.record.level);
  EXPECT_EQ(10.0f, rack->dynamics.record.attackTime);
  EXPECT_EQ(100.0f, rack->dynamics.record.releaseTime);
  EXPECT_EQ(50.0f, rack->dynamics.record.ratio);
  EXPECT_EQ(0x1000000, rack->state->gain);
}

TEST(MasterRackWithoutBuffersTest, PlaysSilence) {
  TestGraph graph("", "");
  graph.AddRack("MASTER", "numBuffers=0");
  graph.SetRacks();
  graph.FillBus(0, 0, 500);
  // The output starts out as 77, so the zeros prove that silence is written and the block is not
  // just skipped.
  const std::vector<int16_t> output = graph.Render(64, 2, 77);
  for (int16_t sample : output) ASSERT_EQ(0, sample);
}

}  // namespace
}  // namespace nuv
