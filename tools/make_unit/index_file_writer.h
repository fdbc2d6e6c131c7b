// The system index file of a simulated unit, vs0/kis/etc/index.dat, written
// as the unit's installed system carries it: "key: value" lines ending in
// "\r\n", behind their SHA-256 digest, the whole encrypted with AES-256-CBC
// under the key the unit's bridge derives, SHA-256(index_key_seed bytes, the
// 16-byte chaining value, the 32-byte key block).
//
// The cipher and the digest here are OpenSSL's, not the program's own, so a
// unit made with this tool checks the program's reader independently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/unit/unit_config.h"

namespace tools {

// The chaining value and the two key blocks the program uses: the bytes
// 0x00..0x0F, 0x10..0x2F and 0x30..0x4F.
std::vector<uint8_t> IndexChainingValue();
std::vector<uint8_t> IndexKeyBlock(int key_block);

// Lines of the file without their line ends, e.g. "release: 0x03600011".
using IndexLines = std::vector<std::string>;

// What make-unit writes when asked for an index file.
struct IndexSpec {
  bool write = false;
  // A file of lines to start from ('#' lines and a last empty line are
  // skipped); empty: the default lines.
  std::string file;
  // key, value: replaces the first line of that key, or adds "key: value".
  std::vector<std::pair<std::string, std::string>> sets;
  int key_block = 0;  // 0 or 1
};

// "release" naming `firmware_version` ("0x%08x", ten characters), then the
// six values the program publishes.
IndexLines DefaultIndexLines(uint32_t firmware_version);
// The text of the lines: each followed by "\r\n".
std::string IndexText(const IndexLines& lines);
// Sets the line of `key` (the text before its first ": ") to "key: value",
// or appends one.
void SetIndexLine(IndexLines* lines, std::string_view key, std::string_view value);
// Lines of a "key: value" file (LF or CRLF line ends).
IndexLines ParseIndexLines(std::string_view file_text);

enum class IndexPadding {
  // Zero bytes after the text up to a whole number of cipher blocks; they are
  // covered by the digest and end no line, so the reader ignores them.
  kZeroFill,
  // None: a last partial block stays unencrypted, as the file format allows.
  kNone,
};

// The file's bytes: the digest of `text` (with its fill), then the text,
// encrypted under the key of (seed, chaining value, key block). False with a
// message when OpenSSL fails.
[[nodiscard]] bool EncryptIndexFile(std::string_view text, const std::vector<uint8_t>& seed,
                                    int key_block, IndexPadding padding,
                                    std::vector<uint8_t>* file, std::string* error);

// index_key_seed as unit.conf writes it: an even number of hex digits.
[[nodiscard]] bool ParseIndexKeySeed(std::string_view hex, std::vector<uint8_t>* seed);

// The bytes of the index file for a unit whose settings are `config` (its
// firmware version and key seed).
[[nodiscard]] bool BuildIndexFile(const platform::UnitConfig& config, const IndexSpec& spec,
                                  std::vector<uint8_t>* bytes, std::string* error);

// Writes <unit>/vs0/kis/etc/index.dat for the unit whose unit.conf (already
// written) names the firmware version and the key seed.
[[nodiscard]] bool WriteIndexFile(const std::string& unit_dir, const IndexSpec& spec,
                                  std::string* error);

}  // namespace tools
