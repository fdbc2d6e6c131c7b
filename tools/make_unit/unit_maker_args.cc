// The command line of make-unit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/make_unit/raw_devices.h"
#include "tools/make_unit/unit_conf_defaults.h"
#include "tools/make_unit/unit_maker.h"

namespace tools {
namespace {

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

// A size in bytes: decimal or 0x hex, optionally followed by K, M or G
// (binary units).
std::optional<uint64_t> ParseSize(std::string_view text) {
  uint64_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K': unit = uint64_t{1} << 10; break;
      case 'M': unit = uint64_t{1} << 20; break;
      case 'G': unit = uint64_t{1} << 30; break;
      default: break;
    }
    if (unit != 1) text.remove_suffix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    // Files beyond 2^62 bytes are no unit's storage.
    if (value > ((uint64_t{1} << 62) - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  if (value > (uint64_t{1} << 62) / unit) return std::nullopt;
  return value * unit;
}

bool SplitPair(std::string_view text, std::string* key, std::string* value) {
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  *key = std::string(text.substr(0, eq));
  *value = std::string(text.substr(eq + 1));
  return true;
}

bool AddSet(std::string_view text, UnitSpec* spec, std::string* error) {
  std::string key;
  std::string value;
  if (!SplitPair(text, &key, &value)) return Fail(error, "--set needs key=value: " + std::string(text));
  if (!IsUnitConfKey(key)) return Fail(error, "unknown unit.conf key: " + key);
  if (value.find('\n') != std::string::npos || value.find('#') != std::string::npos) {
    return Fail(error, "a value holds no line break or '#': " + key);
  }
  spec->sets.emplace_back(std::move(key), std::move(value));
  return true;
}

bool AddRawSize(std::string_view text, UnitSpec* spec, std::string* error) {
  std::string name;
  std::string size_text;
  if (!SplitPair(text, &name, &size_text)) {
    return Fail(error, "--raw-size needs NAME=SIZE: " + std::string(text));
  }
  if (FindRawDevice(name) == nullptr) return Fail(error, "unknown raw device: " + name);
  const std::optional<uint64_t> size = ParseSize(size_text);
  if (!size) return Fail(error, "bad size for " + name + ": " + size_text);
  spec->raw_sizes[name] = *size;
  return true;
}

bool AddIndexSet(std::string_view text, UnitSpec* spec, std::string* error) {
  std::string key;
  std::string value;
  if (!SplitPair(text, &key, &value)) {
    return Fail(error, "--index-set needs key=value: " + std::string(text));
  }
  const bool breaks_line = (key + value).find_first_of("\r\n") != std::string::npos;
  if (key.find(": ") != std::string::npos || breaks_line) {
    return Fail(error, "an index key holds no \": \", and no line holds a line break: " + key);
  }
  spec->index.sets.emplace_back(std::move(key), std::move(value));
  spec->index.write = true;
  return true;
}

bool SetIndexKeyBlock(std::string_view text, UnitSpec* spec, std::string* error) {
  if (text != "0" && text != "1") {
    return Fail(error, "--index-key-block is 0 or 1: " + std::string(text));
  }
  spec->index.key_block = text == "1" ? 1 : 0;
  spec->index.write = true;
  return true;
}

}  // namespace

std::string MakeUnitUsage() {
  std::string text =
      "usage: make-unit DIR [--conf FILE] [--set key=value ...] [--package FILE]\n"
      "                 [--program FILE] [--raw-size NAME=SIZE ...]\n"
      "                 [--index] [--index-file FILE] [--index-set key=value ...]\n"
      "                 [--index-key-block 0|1] [--fonts]\n"
      "Makes (or completes) the simulated unit in DIR. unit.conf is FILE, or a\n"
      "commented default, with every --set applied.\n"
      "--index writes the system index file vs0/kis/etc/index.dat, encrypted for\n"
      "the unit's index_key_seed: by default a release that names the unit's\n"
      "firmware_version and the six values the updater publishes; --index-file\n"
      "takes the \"key: value\" lines of FILE instead ('#' lines skipped);\n"
      "--index-set replaces or adds one line; --index-key-block picks the key\n"
      "block (default 0). Each of these options implies --index.\n"
      "--fonts writes the 18 system fonts into sa0:data/font/vyr/, subset from\n"
      "the free font packages that scripts/install-deps installs.\n"
      "Raw devices and their default sizes (SIZE: bytes, 0x hex, or with K, M, G):\n";
  for (const RawDevice& device : RawDevices()) {
    text += "  sdstor0:" + std::string(device.name) + "  " +
            std::to_string(device.default_size >> 20) + "M\n";
  }
  return text;
}

bool ParseMakeUnitArgs(int argc, const char* const* argv, UnitSpec* spec, std::string* error) {
  *spec = UnitSpec();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--index") {
      spec->index.write = true;
    } else if (arg == "--fonts") {
      spec->fonts = true;
    } else if (arg == "--index-file" || arg == "--index-set" || arg == "--index-key-block") {
      if (!has_value) return Fail(error, std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (arg == "--index-file") {
        spec->index.file = std::string(value);
        spec->index.write = true;
      } else if (arg == "--index-set") {
        if (!AddIndexSet(value, spec, error)) return false;
      } else if (!SetIndexKeyBlock(value, spec, error)) {
        return false;
      }
    } else if (arg == "--conf" || arg == "--set" || arg == "--package" || arg == "--program" ||
               arg == "--raw-size") {
      if (!has_value) return Fail(error, std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (arg == "--conf") {
        spec->conf_file = std::string(value);
      } else if (arg == "--set") {
        if (!AddSet(value, spec, error)) return false;
      } else if (arg == "--package") {
        spec->package = std::string(value);
      } else if (arg == "--program") {
        spec->program = std::string(value);
      } else if (!AddRawSize(value, spec, error)) {
        return false;
      }
    } else if (arg.size() > 1 && arg.front() == '-') {
      return Fail(error, "unknown option " + std::string(arg));
    } else if (spec->dir.empty()) {
      spec->dir = std::string(arg);
    } else {
      return Fail(error, "more than one folder: " + std::string(arg));
    }
  }
  if (spec->dir.empty()) return Fail(error, "no unit folder given");
  return true;
}

}  // namespace tools
