// A synthesizer voice playing a ZUB sound, with the global heap running out:
// the library works in the memory its caller measured and hands it, so every
// budget (the first one already) renders the voice and leaves the heap as it
// was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/nuv/api/nuv.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tools/make_zub/zub_encoder.h"

namespace nuv {
namespace {

TEST(NuvVoiceExhaustionTest, AVoiceOfAZubSoundRendersAtEveryBudget) {
  const std::vector<int16_t> tone = qrt_tools::MakeSine(440.0, 48000, 4000, 12000.0);
  const std::vector<uint8_t> blocks =
      qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), qrt_tools::ZubEncodeOptions{});
  qrt_test::ExhaustionSweep sweep;
  sweep.path = [&]() -> int32_t {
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
    for (int grain = 0; grain < 4 && rc >= 0; ++grain) rc = NuvRender(instance, out.data(), 0, 0);
    const int32_t exited = NuvExit(instance, nullptr, nullptr);
    return rc < 0 ? rc : exited;
  };
  const qrt_test::SweepOutcome outcome = qrt_test::ExpectSweepPasses(sweep);
  EXPECT_EQ(0u, outcome.first_success) << "the voice needs no block of the global heap";
}

}  // namespace
}  // namespace nuv
