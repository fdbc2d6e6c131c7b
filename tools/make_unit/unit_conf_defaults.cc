#include "tools/make_unit/unit_conf_defaults.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/unit/unit_call_table.h"
#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_config.h"

namespace tools {
namespace {

// How a key's value reads.
enum class ValueKind {
  kNumber,    // decimal or 0x hex, from 0 to `max`
  kHexBytes,  // an even number of hex digits, two a byte
};

struct KeyRule {
  std::string_view key;
  std::string_view value;  // the default
  std::string_view comment;  // written above the key; empty for none
  ValueKind kind;
  uint32_t max;
};

constexpr uint32_t kU8 = 0xFF;
constexpr uint32_t kU16 = 0xFFFF;
constexpr uint32_t kU32 = 0xFFFFFFFF;

constexpr std::array<KeyRule, 15> kKeys = {{
    {"firmware_version", "0x03600011", "System value 1: the installed firmware version.",
     ValueKind::kNumber, kU32},
    {"sc_version", "0", "System value 8.", ValueKind::kNumber, kU32},
    {"mfg_image_version", "0", "System value 23: the manufacturing image version.",
     ValueKind::kNumber, kU32},
    {"update_mode", "0xFF",
     "The update-mode byte; the update service writes it back here when the\n"
     "# program sets it.",
     ValueKind::kNumber, kU8},
    {"hw_model", "0", "Hardware information: the 16-bit field at byte 2 ...", ValueKind::kNumber,
     kU16},
    {"hw_device", "0", "... and the 32-bit word at byte 4.", ValueKind::kNumber, kU32},
    {"bridge_mode", "0", "What the bridge's mode query answers (1 = the alternative update path).",
     ValueKind::kNumber, kU32},
    {"developer_flag", "0", "The developer flag (0 = not set).", ValueKind::kNumber, kU32},
    {"release_check", "0", "1 while the unit is in release check mode.", ValueKind::kNumber, 1},
    {"index_key_seed", "",
     "Hex bytes mixed into the index-file key (an even number of digits;\n"
     "# empty means no bytes).",
     ValueKind::kHexBytes, 0},
    {"service_polls", "2", "How many status polls a service request stays unfinished.",
     ValueKind::kNumber, kU32},
    {"language", "1", "System settings.", ValueKind::kNumber, kU32},
    {"button_assign", "0", "", ValueKind::kNumber, kU32},
    {"date_format", "0", "", ValueKind::kNumber, kU32},
    {"time_format", "0", "", ValueKind::kNumber, kU32},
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
    "#   verify.<step id> = CODE         every verify request for that step answers CODE\n"
    "#   fault.exit = N                  the process ends at the Nth call that service.log\n"
    "#                                   records, before it acts (a crash point)\n";

constexpr std::string_view kFaultPrefix = "fault.";
constexpr std::string_view kVerifyPrefix = "verify.";

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), value > 9 ? "0x%X" : "%u", value);
  return text;
}

std::string Refused(std::string_view key, std::string_view value, std::string_view rule) {
  return std::string(key) + " = " + std::string(value) + ": " + std::string(rule);
}

std::optional<std::string> CheckRule(const KeyRule& rule, std::string_view value) {
  if (rule.kind == ValueKind::kHexBytes) {
    if (platform::ParseUnitHexBytes(value)) return std::nullopt;
    return Refused(rule.key, value, "an even number of hex digits");
  }
  const std::optional<uint32_t> number = platform::ParseUnitNumber(value);
  if (number && *number <= rule.max) return std::nullopt;
  return Refused(rule.key, value, "a number from 0 to " + Hex(rule.max));
}

}  // namespace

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

std::optional<std::string> CheckUnitConfValue(std::string_view key, std::string_view value) {
  for (const KeyRule& rule : kKeys) {
    if (rule.key == key) return CheckRule(rule, value);
  }
  if (key == platform::kUnitFaultExitKey) {
    if (platform::ParseUnitNumber(value)) return std::nullopt;
    return Refused(key, value, "the count of the logged call that ends the process (0: none)");
  }
  if (key.substr(0, kFaultPrefix.size()) == kFaultPrefix) {
    const std::string_view call = key.substr(kFaultPrefix.size());
    if (!platform::FindUnitCall(call)) {
      return std::string(key) + ": no faultable call or request kind is named \"" +
             std::string(call) + "\" (make-unit --help lists them)";
    }
    if (platform::IsFaultSpec(value)) return std::nullopt;
    return Refused(key, value, "N:CODE or N:CODE,N:CODE... (the Nth call, counted from 1)");
  }
  if (key.substr(0, kVerifyPrefix.size()) == kVerifyPrefix) {
    if (!platform::ParseUnitNumber(key.substr(kVerifyPrefix.size()))) {
      return std::string(key) + ": verify.<step id> needs a step number";
    }
    if (platform::ParseUnitNumber(value)) return std::nullopt;
    return Refused(key, value, "a result code (a number up to 0xFFFFFFFF)");
  }
  return "unknown unit.conf key: " + std::string(key) + " (make-unit --help lists the keys)";
}

std::optional<std::string> CheckUnitConfText(std::string_view text) {
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Each line is read exactly as the unit's platform reads it.
    const platform::UnitConfig config = platform::UnitConfig::Parse(line);
    const std::vector<std::string> keys = config.KeysWithPrefix("");
    const std::string_view content = line.substr(0, line.find('#'));
    const std::string where = "line " + std::to_string(number) + ": ";
    if (keys.empty()) {
      if (content.find_first_not_of(" \t\r") == std::string_view::npos) continue;
      return where + "not a \"key = value\" line";
    }
    if (std::optional<std::string> refused = CheckUnitConfValue(keys[0], *config.Get(keys[0]))) {
      return where + *refused;
    }
  }
  return std::nullopt;
}

std::string UnitConfHelp() {
  std::string text = "unit.conf keys (numbers in decimal or 0x hex):\n";
  for (const KeyRule& rule : kKeys) {
    text += "  " + std::string(rule.key) + "  ";
    text += rule.kind == ValueKind::kHexBytes ? "hex bytes"
                                              : "0 to " + Hex(rule.max);
    text += rule.value.empty() ? ", default none\n" : ", default " + std::string(rule.value) + "\n";
  }
  text +=
      "  fault.<call> = N:CODE[,N:CODE]  the Nth call of <call> answers CODE\n"
      "  verify.<step id> = CODE         every verify request of that step answers CODE\n"
      "  fault.exit = N                  the process ends at the Nth call service.log records\n"
      "Faultable calls (result.<kind>: the Nth accepted request of that kind\n"
      "finishes with CODE):\n";
  for (const platform::UnitCallInfo& info : platform::kUnitCallTable) {
    text += "  ";
    text += info.name;
    text += "\n";
  }
  return text;
}

}  // namespace tools
