// Fuzzes the manifest of an image segment: any bytes as its text, its
// serial-number line and every entry line after it. The parser may not read
// past the text, loop without moving on, or hand out a path that could name
// something outside the partition's tree.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "updater/engine/engine_result.h"
#include "updater/engine/image_manifest.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool HasBadComponent(const char* path) {
  const size_t length = std::strlen(path);
  if (length == 0 || path[0] != '/') return true;
  if (std::strstr(path, "//") != nullptr) return true;
  for (size_t i = 0; i < length; ++i) {
    if (path[i] != '/') continue;
    const char* next = path + i + 1;
    if ((next[0] == '.' && (next[1] == '/' || next[1] == '\0')) ||
        (next[0] == '.' && next[1] == '.' && (next[2] == '/' || next[2] == '\0'))) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // A copy of exactly the input's size with no NUL after it.
  std::vector<char> text(data, data + size);
  updater::ImageManifest manifest;
  manifest.Reset(text.data(), static_cast<uint32_t>(size));
  uint32_t timestamp = 0;
  const int32_t serial = manifest.ParseSerialNumber(&timestamp);
  Check(serial == 0 || serial == updater::kEngineErrorBadManifest);
  if (serial != 0) manifest.set_position(0);  // the entry lines on their own
  updater::ImageManifestEntry entry;
  for (;;) {
    const uint32_t before = manifest.position();
    const int32_t rc = manifest.NextEntry(&entry);
    if (rc <= 0) {
      Check(rc == 0 || rc == updater::kEngineErrorBadManifest);
      Check(manifest.position() == before);
      break;
    }
    Check(rc == 1 && manifest.position() > before && manifest.position() <= size);
    Check(!HasBadComponent(entry.path));
    Check(entry.name[0] != '\0' && std::strchr(entry.name, '/') == nullptr);
    Check(entry.type == 'K' || entry.type == 'F');
    Check(entry.permission == 6 || entry.permission == 262);
    Check(!(entry.directory && entry.type == 'F'));
  }
  return 0;
}
