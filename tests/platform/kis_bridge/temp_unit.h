// A fresh simulated unit folder for one test: made in the temporary folder,
// made the current unit, removed again at the end. Shared by the tests of the
// unit's service side (update service, bridge, flag manager).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unit/unit.h"

namespace platform::test {

class TempUnit {
 public:
  explicit TempUnit(std::string_view conf = "") {
    std::string pattern = (std::filesystem::temp_directory_path() / "qrt_unit_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    WriteConf(conf);
    SetUnitRootForTesting(root_.string());
  }
  ~TempUnit() {
    SetUnitRootForTesting("");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempUnit(const TempUnit&) = delete;
  TempUnit& operator=(const TempUnit&) = delete;

  std::string Path(std::string_view relative) const { return (root_ / relative).string(); }

  void WriteConf(std::string_view text) const { WriteFile("unit.conf", text); }

  void WriteFile(std::string_view relative, std::string_view bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
    std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The file's bytes; empty when it does not exist.
  std::string ReadFile(std::string_view relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool Exists(std::string_view relative) const { return std::filesystem::exists(Path(relative)); }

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
  std::filesystem::path root_;
};

}  // namespace platform::test
