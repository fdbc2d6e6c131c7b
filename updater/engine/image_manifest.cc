#include "updater/engine/image_manifest.h"

#include <cstring>

#include "updater/engine/engine_result.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr uint32_t kSerialPrefixLength = sizeof(kManifestSerialPrefix) - 1;
constexpr uint32_t kMaxSerialDigits = 8;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each component between the slashes is non-empty and neither "." nor
// "..": a path can name nothing outside the partition's tree.
bool ComponentsAreSound(const char* path, uint32_t length, bool directory) {
  const uint32_t end = directory ? length - 1 : length;
  if (end < 2) return false;  // "/" names no entry
  uint32_t start = 1;
  while (start <= end) {
    uint32_t stop = start;
    while (stop < end && path[stop] != '/') ++stop;
    const uint32_t size = stop - start;
    if (size == 0) return false;
    if (size == 1 && path[start] == '.') return false;
    if (size == 2 && path[start] == '.' && path[start + 1] == '.') return false;
    start = stop + 1;
  }
  return true;
}

[[nodiscard]] int32_t BadLine(uint32_t position, int line) {
  LogFailure(kSourceImageWriter, line, " : %u\n", position);
  return kEngineErrorBadManifest;
}

}  // namespace

void ImageManifest::Reset(const char* text, uint32_t length) {
  text_ = text;
  length_ = text == nullptr ? 0 : static_cast<uint32_t>(strnlen(text, length));
  position_ = 0;
}

int32_t ImageManifest::ParseSerialNumber(uint32_t* timestamp) {
  if (length_ < kSerialPrefixLength ||
      std::memcmp(text_, kManifestSerialPrefix, kSerialPrefixLength) != 0) {
    return BadLine(0, 3301);
  }
  uint32_t value = 0;
  uint32_t digits = 0;
  uint32_t at = kSerialPrefixLength;
  for (; at < length_ && text_[at] != '\n'; ++at) {
    const int digit = HexValue(text_[at]);
    if (digit < 0 || digits == kMaxSerialDigits) return BadLine(at, 3309);
    value = value << 4 | static_cast<uint32_t>(digit);
    ++digits;
  }
  if (digits == 0 || at == length_) return BadLine(at, 3313);
  *timestamp = value;
  position_ = at + 1;
  return kEngineOk;
}

int32_t ImageManifest::NextEntry(ImageManifestEntry* out) {
  if (position_ >= length_) return 0;
  const uint32_t start = position_;
  uint32_t colon = start;
  while (colon < length_ && text_[colon] != ':' && text_[colon] != '\n') ++colon;
  if (colon == length_ || text_[colon] != ':') return BadLine(start, 3323);
  const uint32_t path_length = colon - start;
  if (path_length == 0 || text_[start] != '/' || path_length >= kManifestPathSize) {
    return BadLine(start, 3326);
  }
  // Three permission characters, a separator and the type.
  for (uint32_t i = 1; i <= 5; ++i) {
    if (colon + i >= length_ || text_[colon + i] == '\n') return BadLine(start, 3330);
  }
  const char type = text_[colon + 5];
  if (type != kKeep && type != kFile) return BadLine(start, 3333);
  // The line end: "\n", one further character and "\n", or the end of the text.
  uint32_t next = colon + 6;
  if (next < length_ && text_[next] != '\n') ++next;
  if (next < length_ && text_[next] != '\n') return BadLine(start, 3338);
  if (next < length_) ++next;

  std::memcpy(out->path, text_ + start, path_length);
  out->path[path_length] = '\0';
  out->directory = out->path[path_length - 1] == '/';
  if (!ComponentsAreSound(out->path, path_length, out->directory) ||
      (out->directory && type == kFile)) {
    return BadLine(start, 3346);
  }
  const uint32_t name_end = out->directory ? path_length - 1 : path_length;
  uint32_t name_start = name_end;
  while (name_start > 0 && out->path[name_start - 1] != '/') --name_start;
  std::memcpy(out->name, out->path + name_start, name_end - name_start);
  out->name[name_end - name_start] = '\0';
  out->permission = text_[colon + 3] == '5' ? kPermissionReadOnly : kPermissionPlain;
  out->type = type;
  position_ = next;
  return 1;
}

ManifestTime ManifestTimeOf(uint32_t timestamp) {
  ManifestTime time;
  time.year = static_cast<uint16_t>(1980 + (timestamp >> 25));
  time.month = static_cast<uint16_t>((timestamp >> 21) & 0x0F);
  time.day = static_cast<uint16_t>((timestamp >> 16) & 0x1F);
  time.hour = static_cast<uint16_t>((timestamp >> 11) & 0x1F);
  time.minute = static_cast<uint16_t>((timestamp >> 5) & 0x3F);
  time.second = static_cast<uint16_t>((timestamp & 0x1F) * 2);
  return time;
}

}  // namespace updater
