// The graphical view's start turns the framework's sound output off: a
// sound played afterwards takes no voice and the audio port takes no
// block, while the same sound, once the output is turned back on, does
// reach the port.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "framework/app/framework/framework.h"
#include "platform/audio/audio_testing.h"
#include "platform/display/display_testing.h"
#include "sound/output/sound_output.h"
#include "tests/support/temp_unit.h"
#include "tests/tools/make_zub/zub_reference.h"
#include "tools/make_zub/zub_encoder.h"
#include "updater/gui/view/gui_view.h"
#include "updater/updater_main.h"
#include "updater/view/updater_view.h"

namespace updater {
namespace {

int32_t NoPhases(UpdaterView*) { return 0; }

// A looping ZUB sound of a sine.
std::vector<uint8_t> LoopingTone() {
  const std::vector<int16_t> tone = qrt_tools::MakeSine(440.0, 48000, 560, 12000.0);
  qrt_tools::ZubEncodeOptions options;
  options.loop = true;
  const std::vector<uint8_t> blocks = qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), options);
  return qrt_tools::MakeZubFile(blocks, 48000, options);
}

// Waits (a bounded number of short real sleeps) until the port has taken
// more than `count` blocks.
bool PortTookMoreThan(uint64_t count) {
  for (int i = 0; i < 20000; ++i) {
    if (platform::AudioBlockCountForTesting() > count) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

bool AnySlotTaken(const sound::SoundOutput& output) {
  for (int i = 0; i < sound::SoundOutput::kSlots; ++i) {
    if (output.slot(i).state != sound::kSlotFree) return true;
  }
  return false;
}

TEST(GuiViewSoundTest, TheViewsStartTurnsSoundOff) {
  qrt_test::TempUnit unit;
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  platform::SetDisplaySinkForTesting("none");
  std::unique_ptr<UpdaterView> view(CreateUpdaterView(UpdaterViewKind::kGraphical, NoPhases));
  ASSERT_NE(nullptr, view);
  ASSERT_EQ(0, view->Initialize());
  qel::app::Framework* framework = static_cast<gui::GuiView*>(view.get())->GetFramework();
  ASSERT_NE(nullptr, framework);
  sound::SoundOutput* output = framework->GetSound();
  ASSERT_NE(nullptr, output);
  ASSERT_TRUE(output->opened());
  EXPECT_FALSE(output->enabled());

  const std::vector<uint8_t> tone = LoopingTone();
  const auto size = static_cast<uint32_t>(tone.size());
  const uint64_t before = platform::AudioBlockCountForTesting();
  output->Play(tone.data(), size, 48000, 0, 1.0f);
  EXPECT_FALSE(AnySlotTaken(*output)) << "the sound took a voice";
  EXPECT_EQ(before, platform::AudioBlockCountForTesting());

  // The same sound with the output on reaches the port.
  (void)output->SetEnable(1);
  output->Play(tone.data(), size, 48000, 0, 1.0f);
  EXPECT_TRUE(AnySlotTaken(*output));
  EXPECT_TRUE(PortTookMoreThan(before));
  (void)output->SetEnable(0);
  // The main loop, asked to exit first, ends the plugins' loads and the
  // framework's work, so that the framework can go.
  framework->RequestExit();
  EXPECT_EQ(0, view->Operate());
  EXPECT_EQ(0, view->Finalize());
}

}  // namespace
}  // namespace updater
