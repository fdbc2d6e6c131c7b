// The sample package of samples/ (what scripts/run-updater installs), built
// in memory from its description for the tests that run the whole program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/make_package/zep_description.h"

namespace qrt_test {

inline std::filesystem::path SamplesFolder() {
  return std::filesystem::path(QRT_SOURCE_DIR) / "samples";
}

// The package's bytes; a description that does not read fails the test.
inline std::string SamplePackage() {
  std::ifstream description(SamplesFolder() / "sample-package.txt");
  std::ostringstream text;
  text << description.rdbuf();
  tools::ZepBuilder builder;
  std::string error;
  EXPECT_TRUE(tools::ParseZepDescription(text.str(), SamplesFolder().string(), &builder, &error))
      << error;
  const std::vector<uint8_t> bytes = builder.Build();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace qrt_test
