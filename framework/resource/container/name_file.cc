/*
 * Derives the name file's path, parses its lines into a map from item id to text, and cuts single
 * parts out of such a text. Parse skips malformed lines instead of failing, and ResolvePart later
 * works on the texts it stored. The class keeps no state of its own; the caller owns the map.
 */
#include "framework/resource/container/name_file.h"

#include <cstring>

namespace qel {
namespace {

constexpr uint32_t kIdStart = 4;
constexpr uint32_t kIdDigits = 8;
constexpr uint32_t kTextStart = 16;

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

String NameFile::PathFor(const char* container_path) {
  const size_t length = container_path != nullptr ? std::strlen(container_path) : 0;
  // Without three characters to replace there is no name file; cutting them
  // anyway would run before the path's first byte.
  if (length < 3) return String();
  // The cut counts characters and does not look for a dot: "app0:ui.rco" gives "app0:ui.rcd".
  String path(container_path, static_cast<uint32_t>(length - 3));
  (void)path.Insert(path.Length(), "rcd", 3);
  return path;
}

void NameFile::Parse(const uint8_t* bytes, size_t size, std::map<uint32_t, String>* map) {
  size_t start = 0;
  while (start < size) {
    const void* feed = std::memchr(bytes + start, '\n', size - start);
    const size_t end = feed != nullptr ? static_cast<const uint8_t*>(feed) - bytes : size;
    const uint8_t* line = bytes + start;
    const size_t length = end - start;
    // Advancing before the checks lets each `continue` below go on to the next line; after a last
    // line without a feed, start is size + 1 and the loop ends.
    start = end + 1;
    // The length test comes first: it keeps line[0] and the digits in bytes 4 to 11 inside the
    // line.
    if (length < kTextStart || line[0] != 'k') continue;
    uint32_t id = 0;
    bool hex = true;
    for (uint32_t i = 0; i < kIdDigits; ++i) {
      const int digit = HexValue(line[kIdStart + i]);
      if (digit < 0) {
        hex = false;
        break;
      }
      // Each digit shifts the earlier ones up by four bits, so "0000001f" gives 31; eight digits
      // exactly fill the 32 bits.
      id = id << 4 | static_cast<uint32_t>(digit);
    }
    if (!hex) continue;
    size_t text_length = length - kTextStart;
    if (text_length > kMaxText) text_length = kMaxText;
    (*map)[id] = String(reinterpret_cast<const char*>(line + kTextStart),
                        static_cast<uint32_t>(text_length));
  }
}

int32_t NameFile::ResolvePart(const String& text, int32_t part_kind, String* out) {
  static constexpr const char* kPrefixes[] = {"id:", "src:", "type:"};
  if (part_kind < 0 || part_kind > 2) return -1;
  const char* prefix = kPrefixes[part_kind];
  const uint32_t prefix_length = static_cast<uint32_t>(std::strlen(prefix));
  const char* data = text.CStr();
  const uint32_t length = text.Length();
  uint32_t begin = 0;
  // For "id:menu,src:menu.png" and kind 1, the first part (0 to 7) does not match; the second
  // begins at 8, is 12 long, and gives "menu.png" after its 4-byte prefix.
  while (begin <= length) {
    uint32_t end = begin;
    while (end < length && data[end] != ',') ++end;
    const uint32_t part_length = end - begin;
    if (part_length >= prefix_length && std::memcmp(data + begin, prefix, prefix_length) == 0) {
      *out = String(data + begin + prefix_length, part_length - prefix_length);
      return 0;
    }
    // Steps over the comma; after the last part begin becomes length + 1, which ends the loop.
    begin = end + 1;
  }
  return -1;
}

}  // namespace qel
