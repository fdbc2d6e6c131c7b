/*
 * Drives a MIXER rack through its port and matrix records and reads the result from the busses. A
 * test sets the records, fills the busses, renders a block and compares samples. Levels move to a
 * new target over one block, so tests of steady output first render a block to let the ramps
 * finish, while ramp tests look at the block right after a change. Some tests also look inside the
 * rack at the fixed-point parameters made from the records, in which 4096 stands for 1.0.
 */
#include "sound/nuv/mixer/mixer_rack.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/nuv_result.h"
#include "tests/sound/nuv/nuv_test_support.h"

namespace nuv {
namespace {

using testing::PortSetting;
using testing::SetPorts;
using testing::TestGraph;
using testing::WriteRecord;

// With 256 frames a ramp between 0 and 4096 moves by exactly 16 a frame, so the expected ramps
// below need no rounding.
constexpr uint32_t kBlock = 256;

// CORE, BUSS of three stereo busses and one MIXER; no MASTER, so the test
// reads what the mixer leaves on the busses.
class MixerRackTest : public ::testing::Test {
 protected:
  MixerRackTest() : graph_("", "numGranularities=2048 numBusses=3") {
    mixer_ = graph_.AddRack("MIXER", "numInputs=2 numOutputs=2");
    graph_.SetRacks();
  }

  void Fill(uint32_t bus, int32_t left, int32_t right) {
    graph_.FillBus(bus, 0, left);
    graph_.FillBus(bus, 1, right);
  }
  void Render() { graph_.Render(kBlock); }
  int32_t At(uint32_t bus, uint32_t channel, uint32_t frame) const {
    return graph_.Bus(bus, channel)[frame];
  }
  // A settled state: inputs and outputs at their levels, one block rendered.
  void Settle() {
    // The busses are cleared after the render, not before, so that nothing it leaves there reaches
    // the next block. Signals a test needs must therefore be filled in after this call.
    Render();
    Fill(0, 0, 0);
    Fill(1, 0, 0);
    Fill(2, 0, 0);
  }

  TestGraph graph_;
  AsHandle* mixer_ = nullptr;
};

TEST_F(MixerRackTest, NoInputWritesZerosOrLeavesTheBusInAddMode) {
  struct Case {
    const char* name;
    uint8_t flag;
    int32_t expected;
  };
  // Flag 0 overwrites the bus and flag 1 adds to it. With no input there is nothing to add, so the
  // 5 filled in below survives only in add mode.
  const Case cases[] = {{"write", 0, 0}, {"add", 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPorts(mixer_, kPortInputRecordId, 0, {});
    SetPorts(mixer_, kPortOutputRecordId, 1, {{2, 0, c.flag, 1.0f}});
    Fill(2, 5, 5);
    Render();
    for (uint32_t f = 0; f < kBlock; ++f) {
      ASSERT_EQ(c.expected, At(2, 0, f)) << f;
      ASSERT_EQ(c.expected, At(2, 1, f)) << f;
    }
  }
}

TEST_F(MixerRackTest, FirstInputAtZeroStillClearsTheScratch) {
  // The silent first input must still overwrite the scratch; otherwise samples left from an
  // earlier block would be mixed into the second input. The 999 on bus 0 would show up if its
  // level were not applied.
  SetPorts(mixer_, kPortInputRecordId, 0b11, {{0, 0, 0, 0.0f}, {1, 0, 0, 1.0f}});
  SetPorts(mixer_, kPortOutputRecordId, 1, {{2, 0, 0, 1.0f}});
  Settle();
  Fill(0, 999, 999);
  Fill(1, 300, -300);
  Render();
  for (uint32_t f = 0; f < kBlock; ++f) {
    ASSERT_EQ(300, At(2, 0, f));
    ASSERT_EQ(-300, At(2, 1, f));
  }
}

TEST_F(MixerRackTest, SwitchingAnInputOnRampsOverOneBlock) {
  SetPorts(mixer_, kPortInputRecordId, 0b11, {{0, 0, 0, 1.0f}, {1, 0, 0, 0.0f}});
  SetPorts(mixer_, kPortOutputRecordId, 1, {{2, 0, 0, 1.0f}});
  Settle();
  SetPorts(mixer_, kPortInputRecordId, 0b11, {{0, 0, 0, 1.0f}, {1, 0, 0, 1.0f}});
  Fill(1, 4096, 4096);
  Render();
  // A sample of 4096 times the gain, shifted down by 12, is the gain itself, so the output shows
  // the ramp directly: 0 at frame 0 and 4080 at frame 255.
  for (uint32_t f = 0; f < kBlock; ++f) ASSERT_EQ(static_cast<int32_t>(16 * f), At(2, 0, f)) << f;
  Fill(1, 4096, 4096);
  Render();
  for (uint32_t f = 0; f < kBlock; ++f) ASSERT_EQ(4096, At(2, 1, f)) << f;
}

TEST_F(MixerRackTest, PortOnAMissingBusIsSkippedButReachesItsLevel) {
  SetPorts(mixer_, kPortInputRecordId, 1, {{3, 0, 0, 1.0f}});  // bus 3 of 3
  SetPorts(mixer_, kPortOutputRecordId, 1, {{2, 0, 0, 1.0f}});
  Fill(1, 50, 60);
  Render();
  for (uint32_t f = 0; f < kBlock; ++f) ASSERT_EQ(0, At(2, 0, f));
  // The skipped port's level went to 1.0 at once: moved to bus 1, no ramp.
  SetPorts(mixer_, kPortInputRecordId, 1, {{1, 0, 0, 1.0f}});
  Render();
  for (uint32_t f = 0; f < kBlock; ++f) {
    // Had the level still been 0, this block would start at 0 and climb, and the check would fail
    // at frame 0.
    ASSERT_EQ(50, At(2, 0, f));
    ASSERT_EQ(60, At(2, 1, f));
  }
}

TEST_F(MixerRackTest, PortsWithAnotherIndexAreSkipped) {
  SetPorts(mixer_, kPortInputRecordId, 1, {{1, 1, 0, 1.0f}});
  // The second output names bus 0 with index 3 and is skipped, so the 7 on that bus must survive.
  // The only input is skipped too, which leaves bus 2 at 0.
  SetPorts(mixer_, kPortOutputRecordId, 0b11, {{2, 0, 0, 1.0f}, {0, 3, 0, 1.0f}});
  Fill(0, 7, 7);
  Fill(1, 50, 60);
  Settle();
  Fill(0, 7, 7);
  Fill(1, 50, 60);
  Render();
  EXPECT_EQ(0, At(2, 0, 10));
  EXPECT_EQ(7, At(0, 0, 10));
}

// Mask bits past the two ports name no entry: nothing past the tables is
// read or written.
TEST_F(MixerRackTest, MaskBitsPastTheCapacityAreIgnored) {
  // Both entries read bus 1 at full level, so the expected output is twice the fill, 20 and 40.
  // The second output adds at level 0 and changes nothing.
  SetPorts(mixer_, kPortInputRecordId, 0xFFFFFFFF, {{1, 0, 0, 1.0f}, {1, 0, 0, 1.0f}});
  SetPorts(mixer_, kPortOutputRecordId, 0xFFFFFFFF, {{2, 0, 0, 1.0f}, {2, 0, 1, 0.0f}});
  Settle();
  Fill(1, 10, 20);
  Render();
  EXPECT_EQ(20, At(2, 0, 100));
  EXPECT_EQ(40, At(2, 1, 100));
  // The cast keeps the address, so it relies on the handle lying at the very start of MixerRack.
  const MixerRack* rack = reinterpret_cast<const MixerRack*>(mixer_);
  EXPECT_EQ(0b11u, rack->params->ports.inMask);
  EXPECT_EQ(0b11u, rack->params->ports.outMask);
  EXPECT_EQ(0b10u, rack->params->ports.outFlags);
}

TEST_F(MixerRackTest, MatrixIdentityAndSwap) {
  SetPorts(mixer_, kPortInputRecordId, 1, {{1, 0, 0, 1.0f}});
  SetPorts(mixer_, kPortOutputRecordId, 1, {{2, 0, 0, 1.0f}});
  WriteRecord<MixerRecord>(mixer_, kMixerRecordId, [](MixerRecord& r) {
    EXPECT_EQ(2, r.channelCount);
    r.matrixEnabled = 1;
  });
  Settle();
  Fill(1, 1000, 3000);
  Render();
  EXPECT_EQ(1000, At(2, 0, 0));
  EXPECT_EQ(3000, At(2, 1, kBlock - 1));

  // A swap is symmetric, so this test passes whichever way the matrix is laid out, by rows or by
  // columns.
  WriteRecord<MixerRecord>(mixer_, kMixerRecordId, [](MixerRecord& r) {
    r.matrix[0] = 0.0f;
    r.matrix[1] = 1.0f;
    r.matrix[2] = 1.0f;
    r.matrix[3] = 0.0f;
  });
  Fill(1, 4096, 0);
  Render();  // the ramped block: left fades out, right fades in
  for (uint32_t f = 0; f < kBlock; ++f) {
    ASSERT_EQ(static_cast<int32_t>(4096 - 16 * f), At(2, 0, f)) << f;
    ASSERT_EQ(static_cast<int32_t>(16 * f), At(2, 1, f)) << f;
  }
  Fill(1, 1000, 3000);
  Render();
  EXPECT_EQ(3000, At(2, 0, 5));
  EXPECT_EQ(1000, At(2, 1, 5));

  // Switched off, the matrix stage is skipped and its targets are kept.
  WriteRecord<MixerRecord>(mixer_, kMixerRecordId, [](MixerRecord& r) { r.matrixEnabled = 0; });
  Fill(1, 1000, 3000);
  Render();
  EXPECT_EQ(1000, At(2, 0, 5));
  const MixerRack* rack = reinterpret_cast<const MixerRack*>(mixer_);
  EXPECT_EQ(0, rack->params->matrixFlag);
  EXPECT_EQ(4096, rack->params->targetMatrix[1]);
}

TEST_F(MixerRackTest, MatrixValuesSaturate) {
  WriteRecord<MixerRecord>(mixer_, kMixerRecordId, [](MixerRecord& r) {
    r.matrixEnabled = 1;
    // Scaled by 4096, 9.0 becomes 36864 and is held at 32767, the 16-bit limit, and -9.0 is held
    // at -32768. The last value scales to about -0.04 and must become 0, not -1.
    r.matrix[0] = 9.0f;
    r.matrix[1] = -9.0f;
    r.matrix[2] = 0.5f;
    r.matrix[3] = -0.00001f;
  });
  Render();
  const MixerRack* rack = reinterpret_cast<const MixerRack*>(mixer_);
  EXPECT_EQ(32767, rack->params->targetMatrix[0]);
  EXPECT_EQ(-32768, rack->params->targetMatrix[1]);
  EXPECT_EQ(2048, rack->params->targetMatrix[2]);
  EXPECT_EQ(0, rack->params->targetMatrix[3]);
  EXPECT_EQ(1, rack->params->matrixFlag);
}

TEST_F(MixerRackTest, ReleaseWithoutAcquireIsRefusedButApplied) {
  MixerRack* rack = reinterpret_cast<MixerRack*>(mixer_);
  rack->layout.output.record.mask = 1;
  // The record is written directly, without an acquire. The release reports the error, yet the
  // next render takes the values over: 0.5 becomes 2048.
  rack->layout.output.record.entries[0] = PortEntry{2, 0, 0, 0.5f};
  EXPECT_EQ(kAsErrorNotLocked, mixer_->ops.ReleaseRecord(mixer_, kPortOutputRecordId));
  Render();
  EXPECT_EQ(1u, rack->params->ports.outMask);
  EXPECT_EQ(2048, rack->params->ports.outLevel[0]);
}

TEST_F(MixerRackTest, RecordIds) {
  void* record = nullptr;
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(mixer_, 0x00030000, &record));
  EXPECT_EQ(kAsErrorInvalid, mixer_->ops.ReleaseRecord(mixer_, 0x81000000));
  ASSERT_EQ(kAsOk, AsAcquireRecord(mixer_, 0x8101ABCD, &record));  // the low half is ignored
  const MixerRack* rack = reinterpret_cast<const MixerRack*>(mixer_);
  EXPECT_EQ(&rack->layout.input.record, record);
  EXPECT_EQ(1u, rack->rack.lock);
  EXPECT_EQ(kAsOk, AsReleaseRecord(record));
  EXPECT_EQ(0u, rack->rack.lock);
  EXPECT_EQ(1u, rack->rack.change);
  EXPECT_EQ(kPortInputRecordId, AsRecordTagOf(record)->id);
}

}  // namespace
}  // namespace nuv
