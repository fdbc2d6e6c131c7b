// A test whose display writes every shown frame as a numbered PNG file into
// a temporary folder of its own (emptied when the test starts), with the
// display's content marked ready so that frames are shown at all.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/graphics/surface/display_surface.h"
#include "platform/display/display_testing.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/support/temp_path.h"

namespace updater::gui::testing {

class PngFramesTest : public ::testing::Test {
 protected:
  explicit PngFramesTest(const char* folder) : name_(folder) {}
  void SetUp() override {
    folder_ = std::filesystem::path(qrt_test::ProcessTempPath(name_));
    std::filesystem::remove_all(folder_);
    platform::SetDisplaySinkForTesting("png:" + folder_.string());
    qel::DisplaySurface::SetContentReady(true);
  }
  void TearDown() override {
    qel::DisplaySurface::SetContentReady(false);
    platform::SetDisplaySinkForTesting("none");
  }

  std::string name_;
  std::filesystem::path folder_;
};

}  // namespace updater::gui::testing
