// Reader and writer of a unit's settings file, unit.conf.
//
// The file holds "key = value" lines; '#' starts a comment; numbers are
// decimal or 0x hex. Writing keeps every other line (comments and order)
// as it was, and replaces the file atomically, so a crash never leaves half
// a file behind. Reading is lenient (a line that is no "key = value" is
// passed over, a value that is no number answers the fallback); which keys
// and values a unit.conf may hold is for unit_conf_rules.h to say.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UnitConfig {
 public:
  // A missing file reads as an empty configuration.
  static UnitConfig Load(const std::string& path);
  static UnitConfig Parse(std::string_view text);

  std::optional<std::string> Get(std::string_view key) const;
  // The value as a number (decimal or 0x hex), or the fallback when the key
  // is absent or not a number.
  uint32_t GetNumber(std::string_view key, uint32_t fallback) const;
  // Keys that start with the prefix, in file order.
  std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;

  // Replaces the value in place (keeping the line's position), or appends a
  // new line when the key is not there yet.
  void Set(std::string_view key, std::string_view value);

  std::string Text() const;
  // Writes through a temporary file and a rename. Answers false on failure,
  // with errno saying why.
  bool Save(const std::string& path) const;

 private:
  struct Line {
    std::string text;  // the line as it stands in the file
    std::string key;   // empty for comments and blank lines
    std::string value;
  };
  std::vector<Line> lines_;
};

// Parses "123" or "0x7B"; nullopt when it is neither.
std::optional<uint32_t> ParseUnitNumber(std::string_view text);

// The bytes of a value written as hex digits, two a byte ("0aFF" gives 0x0A,
// 0xFF; "" gives none), as index_key_seed is; nullopt for an odd number of
// digits or anything else in the text.
std::optional<std::vector<uint8_t>> ParseUnitHexBytes(std::string_view text);

// Four decimal numbers separated by commas, with spaces around them
// ("0, 304, 960, 240"), as a rectangle X,Y,W,H is written (ime_panel);
// nullopt for anything else, a number past 0xFFFFFFFF too.
std::optional<std::array<uint32_t, 4>> ParseUnitRectangle(std::string_view text);

}  // namespace platform
