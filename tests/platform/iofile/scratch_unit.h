// A unit folder of its own for each file test: every device folder and
// sdstor0/ made in a fresh temporary folder, the folder made the current
// unit, and everything removed at the end. A sibling folder "outside" lets
// tests aim links out of the unit.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/iofile/device_path.h"
#include "platform/unit/unit.h"

namespace platform::test {

class ScratchUnit {
 public:
  ScratchUnit() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qrt_io_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    base_ = std::filesystem::canonical(pattern);
    std::filesystem::create_directories(base_ / "outside");
    for (std::string_view device : UnitFolderDevices()) {
      std::filesystem::create_directories(root() / device);
    }
    std::filesystem::create_directories(root() / kRawStorageDevice);
    SetUnitRootForTesting(root().string());
  }
  ~ScratchUnit() {
    SetUnitRootForTesting("");
    std::error_code ec;
    // Tests leave read-only files behind; removal needs no write bit on files.
    std::filesystem::remove_all(base_, ec);
  }
  ScratchUnit(const ScratchUnit&) = delete;
  ScratchUnit& operator=(const ScratchUnit&) = delete;

  std::filesystem::path root() const { return base_ / "unit"; }
  std::filesystem::path outside() const { return base_ / "outside"; }
  std::string Host(std::string_view relative) const { return (root() / relative).string(); }

  void WriteFile(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path path = root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string ReadFile(std::string_view relative) const {
    std::ifstream in(root() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path base_;
};

}  // namespace platform::test
