/*
 * Sends impulses, constant input and full-scale alternating samples through ReverbCore and
 * compares output, line lengths and stored state with exact numbers. The Reverb helper resets and
 * configures a core, then processes blocks in place, so a pair of buffers holds the input before a
 * call and the output after it. State carries over between calls, which lets a sound come out in a
 * later block than it went in. The tests on settings check when that state is kept and when it is
 * cleared.
 */
#include "sound/nuv/reverb/reverb_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace nuv {
namespace {

constexpr uint32_t kBlock = 256;

// A core configured for one setting, fed blocks of 256 samples a side.
class Reverb {
 public:
  Reverb(uint8_t type, uint8_t feedback, uint8_t delay) : core_(std::make_unique<ReverbCore>()) {
    // Reset comes first because Reconfigure acts on the difference from the stored setting and
    // needs a defined one to start from.
    core_->Reset();
    core_->Reconfigure(type, feedback, delay);
  }
  ReverbCore& core() { return *core_; }

  // Feeds `blocks` blocks with an impulse of `height` at sample 0 of the left
  // input, and answers both outputs.
  void Impulse(int32_t height, uint32_t blocks, std::vector<int32_t>* left,
               std::vector<int32_t>* right) {
    left->assign(blocks * kBlock, 0);
    right->assign(blocks * kBlock, 0);
    (*left)[0] = height;
    for (uint32_t b = 0; b < blocks; ++b) {
      // Process overwrites its input. Taking the blocks in order lets the tail of one run on into
      // the next.
      core_->Process(left->data() + b * kBlock, right->data() + b * kBlock, kBlock);
    }
  }

 private:
  std::unique_ptr<ReverbCore> core_;
};

// The non-zero samples of an output.
std::map<uint32_t, int32_t> NonZero(const std::vector<int32_t>& samples, uint32_t limit) {
  std::map<uint32_t, int32_t> found;
  for (uint32_t i = 0; i < samples.size() && i < limit; ++i) {
    if (samples[i] != 0) found[i] = samples[i];
  }
  return found;
}

TEST(ReverbCoreTest, OffGivesSilenceAndLeavesTheState) {
  Reverb reverb(kReverbTypeOff, 3, 4);
  ReverbCore& core = reverb.core();
  EXPECT_EQ(kReverbTypeOff, core.type);
  EXPECT_EQ(3, core.feedback);
  EXPECT_EQ(4, core.delay);
  EXPECT_EQ(0u, core.memoryUsed);
  std::vector<int32_t> left(kBlock, 1234), right(kBlock, -99);
  core.Process(left.data(), right.data(), kBlock);
  for (uint32_t i = 0; i < kBlock; ++i) {
    ASSERT_EQ(0, left[i]);
    ASSERT_EQ(0, right[i]);
  }
  // A second core with the same setup but no Process call. Comparing the whole objects shows that
  // processing while off wrote nothing into the state.
  auto fresh = std::make_unique<ReverbCore>();
  fresh->Reset();
  fresh->Reconfigure(kReverbTypeOff, 3, 4);
  EXPECT_EQ(0, std::memcmp(fresh.get(), &core, sizeof(ReverbCore)));
}

// Echo type 6 at delay 0: 4 steps through lane 0, 24 through the first
// all-pass line and 3 through the second.
TEST(ReverbCoreTest, EchoImpulse) {
  Reverb reverb(6, 0, 0);
  std::vector<int32_t> left, right;
  reverb.Impulse(1000, 2, &left, &right);
  // 4 + 24 + 3 = 31 steps of two samples each make 62, where the response starts. The impulse
  // comes out as a peak with a quarter of its height on either side.
  EXPECT_EQ((std::map<uint32_t, int32_t>{{62, 250}, {63, 1000}, {64, 250}}),
            NonZero(left, 2 * kBlock));
  EXPECT_TRUE(NonZero(right, 2 * kBlock).empty());
}

// With feedback 64 the echo repeats every 8 samples, sign flipped and about
// halved; the shifts truncate toward minus infinity.
TEST(ReverbCoreTest, EchoWithFeedback) {
  Reverb reverb(6, 64, 0);
  std::vector<int32_t> left, right;
  reverb.Impulse(1000, 2, &left, &right);
  EXPECT_EQ(250, left[62]);
  EXPECT_EQ(1000, left[63]);
  EXPECT_EQ(250, left[64]);
  EXPECT_EQ(-125, left[70]);
  EXPECT_EQ(-500, left[71]);
  EXPECT_EQ(-125, left[72]);
  // -125 halved with its sign flipped is 62.5, which comes out as 62.
  EXPECT_EQ(62, left[78]);
  EXPECT_EQ(250, left[79]);
  EXPECT_EQ(62, left[80]);
  for (uint32_t i = 65; i < 70; ++i) EXPECT_EQ(0, left[i]) << i;
  EXPECT_TRUE(NonZero(right, 2 * kBlock).empty());
}

TEST(ReverbCoreTest, PresetZeroImpulse) {
  Reverb reverb(0, 0, 0);
  std::vector<int32_t> left, right;
  reverb.Impulse(1000, 2, &left, &right);
  // Lane 0 holds 1752 × 1000 >> 11 at the impulse's frame.
  EXPECT_EQ(855, reverb.core().memory[0]);
  // The limit lies just behind the first group of three, so later reflections are not compared.
  const std::map<uint32_t, int32_t> early = NonZero(left, 463);
  EXPECT_EQ((std::map<uint32_t, int32_t>{{460, 62}, {461, 251}, {462, 62}}), early);
}

TEST(ReverbCoreTest, MemoryFigures) {
  struct Case {
    const char* name;
    uint8_t type;
    uint8_t delay;
    uint16_t l1;
    uint16_t r1;
    uint16_t used;
  };
  // Echo lengths grow by 16 per delay unit: 24 + 16 × 127 = 2056 for the left, with the right 4
  // shorter. Memory grows by 32 per unit: 16434 + 32 × 127 = 20498.
  const Case cases[] = {
      {"echo at delay 127", 6, 127, 2056, 2052, 20498},
      {"echo at delay 128", 7, 128, 2072, 2068, 20530},
      {"echo at delay 0", 6, 0, 24, 20, 16434},
      {"preset 5", 5, 0, 2784, 1954, 14052},
      {"preset 8", 8, 0, 88, 64, 1214},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reverb reverb(c.type, 0, c.delay);
    EXPECT_EQ(c.l1, reverb.core().lengthL1);
    EXPECT_EQ(c.r1, reverb.core().lengthR1);
    EXPECT_EQ(c.used, reverb.core().memoryUsed);
    EXPECT_LE(c.used, kReverbMemorySamples);
  }
}

TEST(ReverbCoreTest, LeftInputNeverReachesTheRight) {
  for (uint8_t type = 0; type <= 8; ++type) {
    SCOPED_TRACE(static_cast<int>(type));
    Reverb reverb(type, 100, 50);
    std::vector<int32_t> left, right;
    reverb.Impulse(30000, 20, &left, &right);
    EXPECT_TRUE(NonZero(right, UINT32_MAX).empty());
    // Without this check, a reverb that gives no output at all would pass as well.
    EXPECT_FALSE(NonZero(left, UINT32_MAX).empty());
  }
}

TEST(ReverbCoreTest, AnyChangeOfTheBytesClearsTheTail) {
  struct Case {
    const char* name;
    uint8_t type;
    uint8_t feedback;
    uint8_t delay;
  };
  const Case cases[] = {{"feedback of type 0", 0, 1, 0},
                        {"delay of type 0", 0, 0, 64},
                        {"a type that selects no row", 9, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reverb reverb(0, 0, 0);
    std::vector<int32_t> left, right;
    reverb.Impulse(1000, 1, &left, &right);
    // Read before the change, so the loop covers the range the impulse could have filled, whatever
    // Reconfigure does to the figure.
    const uint16_t used = reverb.core().memoryUsed;
    reverb.core().Reconfigure(c.type, c.feedback, c.delay);
    for (uint32_t i = 0; i < used; ++i) ASSERT_EQ(0, reverb.core().memory[i]) << i;
    EXPECT_EQ(0, reverb.core().previousLeft);
    // The figure stays the same even for type 9, which has no row to take new lengths from.
    EXPECT_EQ(used, reverb.core().memoryUsed);
  }
}

TEST(ReverbCoreTest, SameSettingsKeepTheTailAndOffAndBackClearsIt) {
  Reverb reverb(0, 0, 0);
  std::vector<int32_t> left, right;
  reverb.Impulse(1000, 1, &left, &right);
  reverb.core().Reconfigure(0, 0, 0);
  EXPECT_EQ(855, reverb.core().memory[0]);
  reverb.core().Reconfigure(kReverbTypeOff, 0, 0);
  EXPECT_EQ(855, reverb.core().memory[0]);  // off changes nothing but the bytes
  // Off was stored as the current type, so going back to type 0 counts as a change and clears the
  // memory that off had left alone.
  reverb.core().Reconfigure(0, 0, 0);
  EXPECT_EQ(0, reverb.core().memory[0]);
}

TEST(ReverbCoreTest, OddLengthLeavesTheLastSample) {
  Reverb reverb(2, 0, 0);
  // Samples are handled in pairs: 7 make three pairs, and the sample at index 6 keeps its input
  // value.
  std::vector<int32_t> left(7, 500), right(7, -500);
  reverb.core().Process(left.data(), right.data(), 7);
  EXPECT_EQ(500, left[6]);
  EXPECT_EQ(-500, right[6]);
}

TEST(ReverbCoreTest, LoudInputStaysBounded) {
  for (uint8_t type = 0; type <= 8; ++type) {
    SCOPED_TRACE(static_cast<int>(type));
    Reverb reverb(type, 127, 127);
    std::vector<int32_t> left(kBlock), right(kBlock);
    for (int block = 0; block < 40; ++block) {
      for (uint32_t i = 0; i < kBlock; ++i) {
        left[i] = (i & 1) != 0 ? INT32_MAX : INT32_MIN;
        // The complement turns INT32_MIN into INT32_MAX and back, giving the opposite extreme
        // without the overflow that negating INT32_MIN would cause.
        right[i] = ~left[i];
      }
      reverb.core().Process(left.data(), right.data(), kBlock);
    }
    EXPECT_LE(reverb.core().memoryUsed, kReverbMemorySamples);
  }
}

}  // namespace
}  // namespace nuv
