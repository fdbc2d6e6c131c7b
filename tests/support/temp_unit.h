// A simulated unit folder of its own for one test: every device folder and
// sdstor0/ made in a fresh temporary folder, the folder made
// the current unit, and everything removed at the end. A sibling folder
// "outside" lets tests aim links out of the unit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unit/unit_testing.h"

namespace qrt_test {

class TempUnit {
 public:
  explicit TempUnit(std::string_view conf = "") {
    std::string pattern = (std::filesystem::temp_directory_path() / "qrt_unit_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    base_ = std::filesystem::canonical(pattern);
    std::filesystem::create_directories(base_ / "outside");
    for (const char* device : {"ud0", "os0", "vs0", "pd0", "sa0", "app0", "host0", "sdstor0"}) {
      std::filesystem::create_directories(root() / device);
    }
    WriteConf(conf);
    platform::SetUnitRootForTesting(root().string());
  }
  ~TempUnit() {
    platform::SetUnitRootForTesting("");
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  TempUnit(const TempUnit&) = delete;
  TempUnit& operator=(const TempUnit&) = delete;

  std::filesystem::path root() const { return base_ / "unit"; }
  std::filesystem::path outside() const { return base_ / "outside"; }
  std::string Path(std::string_view relative) const { return (root() / relative).string(); }

  // Also tells the platform, whose file and input calls keep the last reading.
  void WriteConf(std::string_view text) const {
    WriteFile("unit.conf", text);
    platform::NoteUnitConfigWrittenForTesting();
  }

  void WriteFile(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path path = root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The file's bytes; empty when it does not exist.
  std::string ReadFile(std::string_view relative) const {
    std::ifstream in(root() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool Exists(std::string_view relative) const { return std::filesystem::exists(root() / relative); }

  // The lines of service.log, without their line ends.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile("service.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string LastLogLine() const {
    const std::vector<std::string> lines = LogLines();
    return lines.empty() ? std::string() : lines.back();
  }

 private:
  std::filesystem::path base_;
};

}  // namespace qrt_test
