// A path under the test temporary folder that is this process's own: the
// same test run from two build trees at once (or twice side by side) must
// not write, read or remove each other's files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace qrt_test {

inline std::string ProcessTempPath(std::string_view name) {
  return ::testing::TempDir() + std::string(name) + "." + std::to_string(::getpid());
}

}  // namespace qrt_test
