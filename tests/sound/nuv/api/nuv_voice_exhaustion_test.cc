// A synthesizer voice playing a ZUB sound, with the global heap running out:
// the library works in the memory its caller measured and hands it, so every
// budget (the first one already) renders the voice, the same samples as with
// room to spare, and leaves the heap as it was; it asks no heap of ours for
// memory at all. (The caller's block and the test's sample buffer come from
// the system allocator, which neither sweep reaches.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sound/nuv/api/nuv.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/request_sweep.h"
#include "tools/make_zub/zub_encoder.h"

namespace nuv {
namespace {

// Renders four grains of a voice playing the sound in memory of its own;
// the samples go to `rendered`.
int32_t RenderAVoice(const std::vector<uint8_t>& blocks, std::string* rendered) {
  rendered->clear();
  const char* config = "numVoices=8 numReverbs=1";
  uint32_t size = 0;
  int32_t rc = NuvQueryMemorySize(config, &size);
  if (rc < 0) return rc;
  auto memory = std::make_unique<uint8_t[]>(size);
  NuvInstance* instance = nullptr;
  rc = NuvInit(config, memory.get(), size, &instance);
  if (rc < 0) return rc;
  if (rc >= 0) rc = NuvSetGrain(instance, 1024);
  if (rc >= 0) {
    rc = NuvSetVoiceData(instance, 3, blocks.data(), static_cast<uint32_t>(blocks.size()), 0);
  }
  if (rc >= 0) rc = NuvSetVoiceVolume(instance, 3, 4096, 4096, 0, 0);
  if (rc >= 0) rc = NuvKeyOn(instance, 3);
  std::vector<int16_t> out(1024 * 2);
  for (int grain = 0; grain < 4 && rc >= 0; ++grain) {
    rc = NuvRender(instance, out.data(), 0, 0);
    rendered->append(reinterpret_cast<const char*>(out.data()), out.size() * sizeof(int16_t));
  }
  const int32_t exited = NuvExit(instance, nullptr, nullptr);
  return rc < 0 ? rc : exited;
}

std::vector<uint8_t> ZubTone() {
  const std::vector<int16_t> tone = qrt_tools::MakeSine(440.0, 48000, 4000, 12000.0);
  return qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), qrt_tools::ZubEncodeOptions{});
}

class NuvVoiceExhaustionTest : public ::testing::Test {
 protected:
  qrt_test::SweptPath Voice() {
    qrt_test::SweptPath path;
    path.path = [this] { return RenderAVoice(blocks_, &rendered_); };
    path.answer = [this] { return rendered_; };
    path.requests = qrt_test::HeapRequests::kNone;
    return path;
  }

  const std::vector<uint8_t> blocks_ = ZubTone();
  std::string rendered_;
};

TEST_F(NuvVoiceExhaustionTest, AVoiceOfAZubSoundRendersAtEveryBudget) {
  const qrt_test::SweepOutcome outcome =
      qrt_test::ExpectSweepPasses(qrt_test::ExhaustionSweep{Voice()});
  EXPECT_EQ(0u, outcome.first_success) << "the voice needs no block of the global heap";
}

TEST_F(NuvVoiceExhaustionTest, AVoiceOfAZubSoundMakesNoHeapRequest) {
  const qrt_test::RequestSweepOutcome outcome =
      qrt_test::ExpectRequestSweepPasses(qrt_test::RequestSweep{Voice()});
  EXPECT_EQ(0u, outcome.requests) << "the voice asks no heap of ours for memory";
}

}  // namespace
}  // namespace nuv
