// What the frame tests of the text views share: the graphical updater's
// slot fonts read into memory for the text system, and the last frame the
// display wrote kept under a name beside the others and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/graphics/surface/text_start_params.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"

namespace qel::widget::testing {

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// The four slot fonts (QRT_TEST_SLOT_FONTS) into `fonts`, described by
// `memory` for the text system.
inline void LoadSlotFonts(std::vector<uint8_t> (&fonts)[4], TextFontMemory (&memory)[4]) {
  const std::filesystem::path slots(QRT_TEST_SLOT_FONTS);
  const char* names[4] = {"slot0.otf", "slot1.otf", "slot2.otf", "slot3.ttf"};
  for (int i = 0; i < 4; ++i) {
    fonts[i] = ReadFileBytes(slots / names[i]);
    ASSERT_FALSE(fonts[i].empty()) << names[i];
    memory[i] = {fonts[i].data(), static_cast<uint32_t>(fonts[i].size())};
  }
}

// The newest "frame-*.png" of the folder, copied to "<name>.png" there.
inline qel::test::PngPixels SnapshotLastFrame(const std::filesystem::path& folder,
                                              const char* name) {
  std::filesystem::path last;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("frame-", 0) == 0 && (last.empty() || entry.path() > last)) last = entry.path();
  }
  EXPECT_FALSE(last.empty());
  std::filesystem::copy_file(last, folder / (std::string(name) + ".png"),
                             std::filesystem::copy_options::overwrite_existing);
  qel::test::PngPixels png = qel::test::ReadPng(last.string());
  EXPECT_TRUE(png.ok);
  return png;
}

// A page drawn on llvmpipe with the text system started on the slot fonts;
// each test's frames go to a folder of its own ("<prefix><test name>"), so
// that they stay to be looked at.
class SlotFontPageFixture : public PageGlFixture {
 protected:
  explicit SlotFontPageFixture(const char* prefix) : PageGlFixture(FolderName(prefix)) {}
  static const char* FolderName(const char* prefix) {
    static std::string name;
    name = std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return name.c_str();
  }
  void StartWithSlotFonts() {
    LoadSlotFonts(fonts_, font_memory_);
    if (::testing::Test::HasFatalFailure()) return;
    Start(1, font_memory_);
  }
  qel::test::PngPixels Snapshot(const char* name) { return SnapshotLastFrame(folder_, name); }

  std::vector<uint8_t> fonts_[4];
  TextFontMemory font_memory_[4];
};

}  // namespace qel::widget::testing
