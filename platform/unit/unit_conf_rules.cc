#include "platform/unit/unit_conf_rules.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/unit/unit_call_table.h"
#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_config.h"

namespace platform {
namespace {

// How a key's value reads.
enum class ValueKind {
  kNumber,     // decimal or 0x hex, from `min` to `max`
  kHexBytes,   // an even number of hex digits, two a byte
  kRectangle,  // X,Y,W,H: four decimal numbers (ParseUnitRectangle)
};

struct KeyRule {
  std::string_view key;
  std::string_view value;    // the default
  std::string_view comment;  // written above the key; empty for none
  ValueKind kind;
  uint32_t min;
  uint32_t max;
};

constexpr uint32_t kU8 = 0xFF;
constexpr uint32_t kU16 = 0xFFFF;
constexpr uint32_t kU32 = 0xFFFFFFFF;

// Each default is the one its stand-in answers when the key is left out.
constexpr std::array<KeyRule, 18> kKeys = {{
    {"firmware_version", "0x03600011", "System value 1: the installed firmware version.",
     ValueKind::kNumber, 0, kU32},
    {"sc_version", "0", "System value 8.", ValueKind::kNumber, 0, kU32},
    {"mfg_image_version", "0", "System value 23: the manufacturing image version.",
     ValueKind::kNumber, 0, kU32},
    {"update_mode", "0xFF",
     "The update-mode byte; the update service writes it back here when the\n"
     "# program sets it.",
     ValueKind::kNumber, 0, kU8},
    {"hw_model", "0", "Hardware information: the 16-bit field at byte 2 ...", ValueKind::kNumber,
     0, kU16},
    {"hw_device", "0", "... and the 32-bit word at byte 4.", ValueKind::kNumber, 0, kU32},
    {"bridge_mode", "0", "What the bridge's mode query answers (1 = the alternative update path).",
     ValueKind::kNumber, 0, kU32},
    {"developer_flag", "0", "The developer flag (0 = not set).", ValueKind::kNumber, 0, kU32},
    {"release_check", "0", "1 while the unit is in release check mode.", ValueKind::kNumber, 0, 1},
    {"index_key_seed", "",
     "Hex bytes mixed into the index-file key (an even number of digits;\n"
     "# empty means no bytes).",
     ValueKind::kHexBytes, 0, 0},
    {"service_polls", "2", "How many status polls a service request stays unfinished.",
     ValueKind::kNumber, 0, kU32},
    {"language", "1", "System settings.", ValueKind::kNumber, 0, kU32},
    {"button_assign", "0", "", ValueKind::kNumber, 0, kU32},
    {"date_format", "0", "", ValueKind::kNumber, 0, kU32},
    {"time_format", "0", "", ValueKind::kNumber, 0, kU32},
    {"reg_query_a", "0", "What the settings registry's one-word query answers.",
     ValueKind::kNumber, 0, kU32},
    {"ime_polls", "1",
     "The keyboard service: the fetch (counted from 1) that answers a receive\n"
     "# of events ...",
     ValueKind::kNumber, 1, kU32},
    {"ime_panel", "0,304,960,240", "... and the keyboard panel it reports, X,Y,W,H.",
     ValueKind::kRectangle, 0, kU32},
}};

constexpr std::string_view kHeader =
    "# Settings of a simulated unit: what its platform answers.\n"
    "# \"key = value\" lines; '#' starts a comment; numbers in decimal or 0x hex.\n";

constexpr std::string_view kFooter =
    "\n"
    "# Faults, none by default:\n"
    "#   fault.<call name> = N:CODE      the Nth call of that platform call answers CODE\n"
    "#   fault.result.<kind> = N:CODE    the Nth accepted write, verify or unpack request\n"
    "#                                   finishes with CODE\n"
    "#   verify.<step id> = CODE         every verify request for that step (in decimal)\n"
    "#                                   answers CODE\n"
    "#   fault.exit = N                  the process ends at the Nth call that service.log\n"
    "#                                   records, before it acts (a crash point)\n";

constexpr std::string_view kFaultPrefix = "fault.";
constexpr std::string_view kVerifyPrefix = "verify.";
constexpr size_t kShownBytes = 60;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), value > 9 ? "0x%X" : "%u", value);
  return text;
}

// A key, value or line as a refusal shows it: bytes that are no printable
// ASCII as \xNN (a file of any bytes is refused in one readable line), and
// cut short past kShownBytes.
std::string Shown(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size() && i < kShownBytes; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
      shown += escaped;
    }
  }
  if (text.size() > kShownBytes) shown += "...";
  return shown;
}

std::string Refused(std::string_view key, std::string_view value, std::string_view rule) {
  return Shown(key) + " = " + Shown(value) + ": " + std::string(rule);
}

const KeyRule* FindRule(std::string_view key) {
  for (const KeyRule& rule : kKeys) {
    if (rule.key == key) return &rule;
  }
  return nullptr;
}

std::string Describe(const KeyRule& rule) {
  switch (rule.kind) {
    case ValueKind::kHexBytes:
      return "an even number of hex digits";
    case ValueKind::kRectangle:
      return "four decimal numbers X,Y,W,H";
    case ValueKind::kNumber:
      break;
  }
  return "a number from " + Hex(rule.min) + " to " + Hex(rule.max);
}

std::optional<std::string> CheckRule(const KeyRule& rule, std::string_view value) {
  bool holds = false;
  switch (rule.kind) {
    case ValueKind::kHexBytes:
      holds = ParseUnitHexBytes(value).has_value();
      break;
    case ValueKind::kRectangle:
      holds = ParseUnitRectangle(value).has_value();
      break;
    case ValueKind::kNumber: {
      const std::optional<uint32_t> number = ParseUnitNumber(value);
      holds = number && *number >= rule.min && *number <= rule.max;
      break;
    }
  }
  if (holds) return std::nullopt;
  return Refused(rule.key, value, Describe(rule));
}

// A step id as the update service looks its verify line up: in decimal, with
// no leading zero, up to 0xFFFFFFFF ("verify.0x300" or "verify.0768" would
// never be found, and that verify would compare as if the line were not there).
bool IsDecimalStep(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  uint32_t step = 0;
  const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), step);
  return ec == std::errc() && next == text.data() + text.size();
}

std::optional<std::string> CheckFamily(std::string_view key, std::string_view value) {
  if (key == kUnitFaultExitKey) {
    if (ParseUnitNumber(value)) return std::nullopt;
    return Refused(key, value, "the count of the logged call that ends the process (0: none)");
  }
  if (key.substr(0, kFaultPrefix.size()) == kFaultPrefix) {
    const std::string_view call = key.substr(kFaultPrefix.size());
    if (!FindUnitCall(call)) {
      return Shown(key) + ": no faultable call or request kind is named \"" + Shown(call) +
             "\" (make-unit --help lists them)";
    }
    if (IsFaultSpec(value)) return std::nullopt;
    return Refused(key, value, "N:CODE or N:CODE,N:CODE... (the Nth call, counted from 1)");
  }
  if (key.substr(0, kVerifyPrefix.size()) == kVerifyPrefix) {
    if (!IsDecimalStep(key.substr(kVerifyPrefix.size()))) {
      return Shown(key) +
             ": verify.<step id> needs a step number in decimal, as the service looks it up "
             "(verify.8)";
    }
    if (ParseUnitNumber(value)) return std::nullopt;
    return Refused(key, value, "a result code (a number up to 0xFFFFFFFF)");
  }
  return "unknown unit.conf key: " + Shown(key) + " (make-unit --help lists the keys)";
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

}  // namespace

std::optional<std::string> CheckUnitConfValue(std::string_view key, std::string_view value) {
  if (const KeyRule* rule = FindRule(key)) return CheckRule(*rule, value);
  return CheckFamily(key, value);
}

std::optional<UnitConfRefusal> CheckUnitConfText(std::string_view text) {
  std::map<std::string, int, std::less<>> first_lines;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Each line is split exactly as the unit's platform reads it.
    const UnitConfig config = UnitConfig::Parse(line);
    const std::vector<std::string> keys = config.KeysWithPrefix("");
    if (keys.empty()) {
      const std::string_view content = Trim(line.substr(0, line.find('#')));
      if (content.empty()) continue;
      return UnitConfRefusal{number, "not a \"key = value\" line: " + Shown(content)};
    }
    const std::string& key = keys.front();
    if (std::optional<std::string> refused = CheckUnitConfValue(key, *config.Get(key))) {
      return UnitConfRefusal{number, std::move(*refused)};
    }
    // The reader would take the last line of a key and pass over the first
    // in silence; a key stands once.
    const auto [at, first] = first_lines.emplace(key, number);
    if (!first) {
      return UnitConfRefusal{number, Shown(key) + " is set a second time (line " +
                                         std::to_string(at->second) + " sets it first)"};
    }
  }
  if (first_lines.empty()) {
    return UnitConfRefusal{std::max(number, 1),
                           "no \"key = value\" line: the file sets nothing (make-unit writes a "
                           "unit.conf with every key)"};
  }
  return std::nullopt;
}

std::string UnitConfRefusalText(const std::string& path, const UnitConfRefusal& refusal) {
  return path + ":" + std::to_string(refusal.line) + ": " + refusal.reason;
}

std::optional<std::string> CheckUnitConfFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return path + ": cannot read: " + std::strerror(errno);
  std::string text;
  char block[4096];
  size_t got;
  while ((got = std::fread(block, 1, sizeof(block), file)) > 0) text.append(block, got);
  const int saved = errno;
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return path + ": cannot read: " + std::strerror(saved);
  if (const std::optional<UnitConfRefusal> refusal = CheckUnitConfText(text)) {
    return UnitConfRefusalText(path, *refusal);
  }
  return std::nullopt;
}

std::optional<std::string_view> UnitConfDefault(std::string_view key) {
  if (const KeyRule* rule = FindRule(key)) return rule->value;
  return std::nullopt;
}

std::string DefaultUnitConf() {
  std::string text(kHeader);
  for (const KeyRule& entry : kKeys) {
    if (!entry.comment.empty()) {
      text += "\n# ";
      text += entry.comment;
      text += "\n";
    }
    text += entry.key;
    text += entry.value.empty() ? " =" : " = ";
    text += entry.value;
    text += "\n";
  }
  text += kFooter;
  return text;
}

std::string UnitConfHelp() {
  std::string text = "unit.conf keys (numbers in decimal or 0x hex):\n";
  for (const KeyRule& rule : kKeys) {
    text += "  " + std::string(rule.key) + "  " + Describe(rule);
    text += rule.value.empty() ? ", default none\n" : ", default " + std::string(rule.value) + "\n";
  }
  text +=
      "  fault.<call> = N:CODE[,N:CODE]  the Nth call of <call> answers CODE\n"
      "  verify.<step id> = CODE         every verify request of that step (in decimal)\n"
      "                                  answers CODE\n"
      "  fault.exit = N                  the process ends at the Nth call service.log records\n"
      "A key stands once; a file with no key at all is refused.\n"
      "Faultable calls (result.<kind>: the Nth accepted request of that kind\n"
      "finishes with CODE):\n";
  for (const UnitCallInfo& info : kUnitCallTable) {
    text += "  ";
    text += info.name;
    text += "\n";
  }
  return text;
}

}  // namespace platform
