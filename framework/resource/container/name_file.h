// The development name file of a container: a text file beside the
// container file whose lines give, for item ids, the names they were made
// from.
//
// A line ends with a line feed (the end of the data ends a last line too).
// A line whose first byte is 'k' and that holds at least 16 bytes holds an id
// as eight hexadecimal digits in bytes 4 to 11 and a text from byte 16 to the
// line's end; bytes 1 to 3 and 12 to 15 are not read and other lines are
// ignored. The text is a comma-separated list of "id:" + item name, "src:" +
// source file and "type:" + kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "framework/runtime/string/string.h"

namespace qel {

class NameFile {
 public:
  static constexpr uint32_t kMaxText = 511;

  NameFile() = delete;

  // The path of the name file of a container path: the path without its last
  // three characters, plus "rcd". Empty for a path shorter than three
  // characters, which has no name file.
  static String PathFor(const char* container_path);
  // Enters every id line of `bytes` into `map` (a later line for an id
  // replaces the text; texts keep at most 511 bytes).
  static void Parse(const uint8_t* bytes, size_t size, std::map<uint32_t, String>* map);
  // Part kind 0 takes the first part of `text` beginning with "id:", 1 with
  // "src:", 2 with "type:" (empty parts dropped) and sets `out` to the rest
  // of it: 0. No such part, or another kind: -1.
  [[nodiscard]] static int32_t ResolvePart(const String& text, int32_t part_kind, String* out);
};

}  // namespace qel
