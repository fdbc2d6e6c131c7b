// Device paths come from packages and resource files: any text must map into
// its device folder or be refused, never escape the unit.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/iofile/device_path.h"
#include "platform/kernel/debug_capture.h"
#include "platform/unit/unit_testing.h"

namespace {

std::string g_scratch;

void RemoveScratch() {
  std::error_code ec;
  std::filesystem::remove_all(g_scratch, ec);
}

std::string MakeUnit() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qrt_fuzz_unit_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  g_scratch = pattern;
  std::atexit(RemoveScratch);
  const std::filesystem::path root = std::filesystem::canonical(pattern) / "unit";
  for (const char* device : {"ud0", "os0", "vs0", "sa0", "app0", "host0", "sdstor0"}) {
    std::filesystem::create_directories(root / device / "dir");
  }
  // One link that points out of the unit and one that stays inside.
  std::error_code ec;
  std::filesystem::create_symlink("/etc", root / "ud0" / "out", ec);
  std::filesystem::create_symlink("dir", root / "ud0" / "in", ec);
  platform::SetUnitRootForTesting(root.string());
  return root.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = MakeUnit();
  static platform::DebugCapture quiet;  // refusals log a line each
  quiet.Clear();
  const std::string path(reinterpret_cast<const char*>(data), size);
  std::string host;
  if (platform::ResolveDevicePath(path.c_str(), &host) == 0) {
    // Whatever was accepted lies inside the unit folder, also where the host
    // takes it once it has followed every link on the way.
    if (host.compare(0, root.size(), root) != 0 ||
        (host.size() > root.size() && host[root.size()] != '/')) {
      std::abort();
    }
    std::error_code ec;
    const std::string real = std::filesystem::weakly_canonical(host, ec).string();
    if (!ec && (real.compare(0, root.size(), root) != 0 ||
                (real.size() > root.size() && real[root.size()] != '/'))) {
      std::abort();
    }
  }
  return 0;
}
