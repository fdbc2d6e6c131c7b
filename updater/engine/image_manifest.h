// The manifest of an image segment: plain text that lists the partition's
// tree. Its first line is "### serialNumber: 0x" and one to eight
// hexadecimal digits, the timestamp of every entry (a FAT date in the high
// half, a FAT time in the low half). Then one line per entry, depth-first:
//
//   /etc/:755 K        a directory (trailing "/"), made anew
//   /etc/a.txt:644 F   a file taken from the package's archives
//   /etc/keep:644 K    a file kept from the partition as it is
//
// After the path and ":" come three permission characters (a third '5'
// gives permission 262, anything else 6), one separator, the type
// character, and the line end ("\n", or one further character and "\n").
//
// The parser never reads past the text's length or its first NUL. Paths
// must start with "/", hold no empty, "." or ".." component and fit the
// 512-byte path buffer.
#pragma once

#include <cstdint>

#include "updater/package_format/image_manifest_format.h"

namespace updater {

struct ImageManifestEntry {
  char path[kManifestPathSize];  // as the line has it
  char name[kManifestPathSize];  // the last component, without a trailing "/"
  uint32_t permission;           // 6 or 262
  char type;                     // 'K' or 'F'
  bool directory;                // the path ends in "/"
};

class ImageManifest {
 public:
  static constexpr char kKeep = kManifestTypeKeep;
  static constexpr char kFile = kManifestTypeFile;
  static constexpr uint32_t kPermissionPlain = 6;
  static constexpr uint32_t kPermissionReadOnly = 262;

  // The text is borrowed; `length` bounds it (a NUL ends it earlier).
  void Reset(const char* text, uint32_t length);

  // Reads the first line. 0, or 0x80180768 for a missing prefix, a
  // non-hexadecimal character, no digit or more than eight digits.
  [[nodiscard]] int32_t ParseSerialNumber(uint32_t* timestamp);
  // The next entry line: 1 with *out filled, 0 at the end of the text, or
  // 0x80180768 for a malformed line (the position then stays at its start).
  [[nodiscard]] int32_t NextEntry(ImageManifestEntry* out);

  uint32_t position() const { return position_; }
  void set_position(uint32_t position) { position_ = position; }

 private:
  const char* text_ = nullptr;
  uint32_t length_ = 0;
  uint32_t position_ = 0;
};

// The FAT date and time of a timestamp as the file calls take them.
struct ManifestTime {
  uint16_t year, month, day, hour, minute, second;
};
ManifestTime ManifestTimeOf(uint32_t timestamp);

}  // namespace updater
