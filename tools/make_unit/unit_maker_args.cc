// The command line of make-unit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unit/unit_conf_rules.h"
#include "tools/common/tool_number.h"
#include "tools/make_unit/raw_devices.h"
#include "tools/make_unit/unit_maker.h"

namespace tools {
namespace {

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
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
  if (value.find('\n') != std::string::npos || value.find('#') != std::string::npos) {
    return Fail(error, "--set " + key + ": a value holds no line break or '#'");
  }
  if (const std::optional<std::string> refused = platform::CheckUnitConfValue(key, value)) {
    return Fail(error, "--set " + *refused);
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
  if (FindRawDevice(name) == nullptr) {
    return Fail(error, "--raw-size: unknown raw device " + name + " (make-unit --help lists them)");
  }
  // Files beyond 2^62 bytes are no unit's storage.
  const std::optional<uint64_t> size = ParseToolSize(size_text, uint64_t{1} << 62);
  if (!size) {
    return Fail(error, "--raw-size " + name + "=" + size_text +
                           ": bad size (bytes, 0x hex, or with K, M or G)");
  }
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
      "Makes the simulated unit in DIR, or completes the unit that DIR holds.\n"
      "A new unit's unit.conf is FILE, or a commented default, with every --set\n"
      "applied. An existing unit keeps what it has: unit.conf keeps the keys not\n"
      "given again (FILE's keys and the --set values go on top), raw devices keep\n"
      "their contents and sizes unless --raw-size names them, and installed/,\n"
      "service.log and the device folders stay. Every input is checked before\n"
      "anything is written, and a new unit appears whole or not at all.\n"
      "Every unit gets the globe's two effect images, uncompressed DDS, in\n"
      "vs0/data/internal/effects/earth/textures/ (earth_spec_01.dds, rainbow.dds),\n"
      "and the particles' iridescence ramp (an RGBA8 DDS file) at\n"
      "vs0/data/internal/effects/particles/textures/proc_iridescent.dds unless\n"
      "one is there.\n"
      "--package and --program copy FILE to ud0/QRT2UPDATE/QRT2UPDAT.ZEP and\n"
      "ud0/QRT2UPDATE/qrt2swu.self.\n"
      "--index writes the system index file vs0/kis/etc/index.dat, encrypted for\n"
      "the unit's index_key_seed: by default a release that names the unit's\n"
      "firmware_version and the six values the updater publishes; --index-file\n"
      "takes the \"key: value\" lines of FILE instead ('#' lines skipped);\n"
      "--index-set replaces or adds one line; --index-key-block picks the key\n"
      "block (default 0). Each of these options implies --index.\n"
      "--fonts writes the 18 system fonts into sa0:data/font/vyr/, subset from\n"
      "the free font packages that scripts/install-deps installs, and the emoji\n"
      "image font vs0:data/external/font/emoji/imagefont.bin (tools/make-image-font).\n"

      "Exit codes: 0 made, 1 the unit could not be made, 2 a bad command line.\n"
      "\n"
      "Raw devices, as --raw-size NAME=SIZE names them, and their default sizes\n"
      "(SIZE: bytes, 0x hex, or with K, M, G); each is sdstor0/NAME in the unit:\n";
  for (const RawDevice& device : RawDevices()) {
    text += "  " + std::string(device.name) + "  " + std::to_string(device.default_size >> 20) +
            "M\n";
  }
  text += "\n";
  text += platform::UnitConfHelp();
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
