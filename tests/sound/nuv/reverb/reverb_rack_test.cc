/*
 * Drives one reverb rack through a small test graph and checks what it leaves on its bus and how
 * it converts its record. A test writes a record, fills bus 1, renders 256 frames and reads the
 * same bus back, because the rack's output replaces its input there. A written record takes effect
 * with the next render, so a silent block goes between the write and the block that is measured.
 * That block also takes up the ramp of a changed level.
 */
#include "sound/nuv/reverb/reverb_rack.h"

#include <gtest/gtest.h>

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

// A reverb on bus 1 as the library's graph leaves it: input port 0 on bus 1
// at 1.0, output port 0 on bus 1 at 1.0 in write mode, off, all levels 0.
class ReverbRackTest : public ::testing::Test {
 protected:
  ReverbRackTest() : graph_("", "numGranularities=2048 numBusses=2") {
    reverb_ = graph_.AddRack("PVERB", " ");
    graph_.SetRacks();
    SetPorts(reverb_, kPortInputRecordId, 1, {{1, 0, 0, 1.0f}});
    SetPorts(reverb_, kPortOutputRecordId, 1, {{1, 0, 0, 1.0f}});
  }

  // One dry and one send value serve both channels, so a difference between left and right in a
  // result comes from the input and not from the levels.
  void Set(int32_t type, float feedback, float delay, float dry, float send) {
    WriteRecord<ReverbRecord>(reverb_, kReverbRecordId, [&](ReverbRecord& r) {
      r = ReverbRecord{type, feedback, delay, dry, dry, send, send};
    });
  }
  // Renders one block after the bus is filled by `fill`.
  template <typename Fill>
  void Block(Fill fill) {
    // The bus must be refilled for each block: the last render left the reverb's output there, and
    // without the refill it would be fed back in as input.
    for (uint32_t ch = 0; ch < 2; ++ch) {
      int32_t* bus = graph_.Bus(1, ch);
      for (uint32_t f = 0; f < kBlock; ++f) bus[f] = fill(ch, f);
    }
    graph_.Render(kBlock);
  }
  void SilentBlock() {
    Block([](uint32_t, uint32_t) { return 0; });
  }
  int32_t Out(uint32_t ch, uint32_t f) const { return graph_.Bus(1, ch)[f]; }
  const ReverbRack& Rack() const { return *reinterpret_cast<const ReverbRack*>(reverb_); }

  TestGraph graph_;
  AsHandle* reverb_ = nullptr;
};

TEST_F(ReverbRackTest, FreshReverbOverwritesItsBusWithSilence) {
  Block([](uint32_t, uint32_t) { return 5000; });
  for (uint32_t f = 0; f < kBlock; ++f) {
    ASSERT_EQ(0, Out(0, f));
    ASSERT_EQ(0, Out(1, f));
  }
  EXPECT_EQ(kReverbTypeOff, Rack().params->type);
  EXPECT_EQ(kReverbTypeOff, Rack().state->core.type);
}

TEST_F(ReverbRackTest, SendOnlyGivesTheReverbAlone) {
  Set(6, 0.0f, 0.0f, 0.0f, 1.0f);
  SilentBlock();
  Block([](uint32_t ch, uint32_t f) { return ch == 0 && f == 0 ? 1000 : 0; });
  // The impulse at frame 0 comes out as 250, 1000, 250 around frame 63. The exact 1000 shows that
  // the send level has settled at 1.0, and the silent right channel that nothing has crossed over
  // from the left within this block.
  for (uint32_t f = 0; f < kBlock; ++f) {
    const int32_t expected = f == 63 ? 1000 : (f == 62 || f == 64 ? 250 : 0);
    ASSERT_EQ(expected, Out(0, f)) << f;
    ASSERT_EQ(0, Out(1, f)) << f;
  }
}

TEST_F(ReverbRackTest, OffWithDryLevelsPassesTheInput) {
  Set(-1, 0.0f, 0.0f, 1.0f, 0.0f);
  SilentBlock();
  // `f` is unsigned, so -3 * f wraps and the cast brings back the negative value. The two channels
  // get different ramps so that a swap would show.
  Block([](uint32_t ch, uint32_t f) { return static_cast<int32_t>(ch == 0 ? f : -3 * f); });
  for (uint32_t f = 0; f < kBlock; ++f) {
    ASSERT_EQ(static_cast<int32_t>(f), Out(0, f));
    ASSERT_EQ(-3 * static_cast<int32_t>(f), Out(1, f));
  }
}

// A new send level ramps the reverb's input; the tail already in the reverb
// is not cleared.
TEST_F(ReverbRackTest, ChangingTheSendKeepsTheTail) {
  Set(6, 0.0f, 4.0f / 128.0f, 0.0f, 1.0f);  // delay byte 4: the echo 318 samples on
  SilentBlock();
  Block([](uint32_t ch, uint32_t f) { return ch == 0 && f == 0 ? 1000 : 0; });
  EXPECT_EQ(4, Rack().params->delay);
  Set(6, 0.0f, 4.0f / 128.0f, 0.0f, 0.5f);
  // The bus is silent here, so the halved send has nothing to scale. What is heard is the earlier
  // impulse's echo: frame 62 of this block is sample 256 + 62 = 318 after the impulse. It keeps
  // its full 1000 rather than dropping to 500.
  SilentBlock();
  EXPECT_EQ(250, Out(0, 62));
  EXPECT_EQ(1000, Out(0, 63));
  EXPECT_EQ(250, Out(0, 64));
}

TEST_F(ReverbRackTest, DelayAndFeedbackReconfigureEvenTypeZero) {
  Set(0, 0.0f, 0.0f, 0.0f, 1.0f);
  SilentBlock();
  Block([](uint32_t ch, uint32_t f) { return ch == 0 && f < 8 ? 20000 : 0; });
  // This reference stays bound to the rack's state across the renders, so the checks after the
  // second Set read the reconfigured core, `memoryUsed` included.
  const ReverbCore& core = Rack().state->core;
  bool any = false;
  for (uint32_t i = 0; i < core.memoryUsed; ++i) any = any || core.memory[i] != 0;
  EXPECT_TRUE(any);
  // Unlike a new send level, a new delay or feedback empties the reverb's memory. The bytes become
  // 100 and 64, and the tail of the 20000 burst must be gone from both the memory and the bus.
  Set(0, 100.0f / 128.0f, 64.0f / 128.0f, 0.0f, 1.0f);
  SilentBlock();
  EXPECT_EQ(100, core.feedback);
  EXPECT_EQ(64, core.delay);
  for (uint32_t i = 0; i < core.memoryUsed; ++i) ASSERT_EQ(0, core.memory[i]) << i;
  for (uint32_t f = 0; f < kBlock; ++f) ASSERT_EQ(0, Out(0, f));
}

TEST_F(ReverbRackTest, TypeOutsideThePresetsIsSilent) {
  // The send is fully open and the dry level is 0, so a signal on the bus could only come from the
  // reverb itself.
  Set(9, 0.0f, 0.0f, 0.0f, 1.0f);
  SilentBlock();
  Block([](uint32_t, uint32_t) { return 7000; });
  for (uint32_t f = 0; f < kBlock; ++f) ASSERT_EQ(0, Out(0, f));
}

TEST_F(ReverbRackTest, RecordConversion) {
  struct Case {
    const char* name;
    ReverbRecord record;
    uint8_t type;
    uint8_t feedback;
    uint8_t delay;
    int16_t dry_left;
    int16_t send_right;
  };
  // Feedback and delay are scaled by 128 and levels by 4096 before they are clamped. In the
  // clamping case 1.5 gives 192 and is held at 128, and 9.0 gives 36864 and is held at 32767. The
  // type keeps its low byte: 0x106 becomes 6 and -1 becomes 255.
  const Case cases[] = {
      {"handle interface values",
       {3, 100.0f / 128, 127.0f / 128, 0.0f, 0.0f, 0.5f, 1.0f},
       3,
       100,
       127,
       0,
       4096},
      {"off", {-1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 255, 0, 0, 0, 0},
      {"bytes clamp to 0 .. 128",
       {0x106, 1.5f, -0.2f, 9.0f, 0.0f, 0.0f, -9.0f},
       6,
       128,
       0,
       32767,
       -32768},
      {"fractions truncate toward zero",
       {5, 0.99f / 128, 1.99f / 128, -0.00001f, 0.0f, 0.0f, 0.25f},
       5,
       0,
       1,
       0,
       1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRecord<ReverbRecord>(reverb_, kReverbRecordId, [&](ReverbRecord& r) { r = c.record; });
    SilentBlock();
    const ReverbParams& params = *Rack().params;
    EXPECT_EQ(c.type, params.type);
    EXPECT_EQ(c.feedback, params.feedback);
    EXPECT_EQ(c.delay, params.delay);
    EXPECT_EQ(c.dry_left, params.dryLeft);
    EXPECT_EQ(c.send_right, params.sendRight);
  }
}

TEST_F(ReverbRackTest, RecordIds) {
  void* record = nullptr;
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(reverb_, 0x00010000, &record));
  // The low half of the id does not select anything here: 0x42 reaches the rack's one record,
  // while a 1 in the upper half is refused.
  ASSERT_EQ(kAsOk, AsAcquireRecord(reverb_, 0x00000042, &record));
  EXPECT_EQ(&Rack().reverb.record, record);
  EXPECT_EQ(-1, static_cast<ReverbRecord*>(record)->type);
  EXPECT_EQ(kAsOk, AsReleaseRecord(record));
  // The record was released just above, so a second release finds no lock to give back.
  EXPECT_EQ(kAsErrorNotLocked, reverb_->ops.ReleaseRecord(reverb_, kReverbRecordId));
}

TEST(ReverbRackChannelsTest, OtherChannelCountsLeaveTheBussesAlone) {
  TestGraph graph("numChannels=4", "numChannels=4 numBusses=2");
  AsHandle* reverb = graph.AddRack("PVERB", " ");
  graph.SetRacks();
  SetPorts(reverb, kPortInputRecordId, 1, {{1, 0, 0, 1.0f}});
  SetPorts(reverb, kPortOutputRecordId, 1, {{1, 0, 0, 1.0f}});
  // An output in write mode would replace 123 with the reverb's result, so an unchanged bus shows
  // that the rack skips a block of four channels.
  for (uint32_t ch = 0; ch < 4; ++ch) graph.FillBus(1, ch, 123);
  graph.Render(64, 4);
  for (uint32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(123, graph.Bus(1, ch)[10]) << ch;
}

}  // namespace
}  // namespace nuv
