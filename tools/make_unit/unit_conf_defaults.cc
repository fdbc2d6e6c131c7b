#include "tools/make_unit/unit_conf_defaults.h"

#include <array>

namespace tools {
namespace {

struct KeyDefault {
  std::string_view key;
  std::string_view value;
  std::string_view comment;  // written above the key; empty for none
};

constexpr std::array<KeyDefault, 15> kKeys = {{
    {"firmware_version", "0x03600011", "System value 1: the installed firmware version."},
    {"sc_version", "0", "System value 8."},
    {"mfg_image_version", "0", "System value 23: the manufacturing image version."},
    {"update_mode", "0xFF",
     "The update-mode byte; the update service writes it back here when the\n"
     "# program sets it."},
    {"hw_model", "0", "Hardware information: the 16-bit field at byte 2 ..."},
    {"hw_device", "0", "... and the 32-bit word at byte 4."},
    {"bridge_mode", "0", "What the bridge's mode query answers (1 = the alternative update path)."},
    {"developer_flag", "0", "The developer flag (0 = not set)."},
    {"release_check", "0", "1 while the unit is in release check mode."},
    {"index_key_seed", "",
     "Hex bytes mixed into the index-file key (an even number of digits;\n"
     "# empty means no bytes)."},
    {"service_polls", "2", "How many status polls a service request stays unfinished."},
    {"language", "1", "System settings."},
    {"button_assign", "0", ""},
    {"date_format", "0", ""},
    {"time_format", "0", ""},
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
    "#   verify.<step id> = CODE         every verify request for that step answers CODE\n";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string DefaultUnitConf() {
  std::string text(kHeader);
  for (const KeyDefault& entry : kKeys) {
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

bool IsUnitConfKey(std::string_view key) {
  for (const KeyDefault& entry : kKeys) {
    if (entry.key == key) return true;
  }
  return StartsWith(key, "fault.") || StartsWith(key, "verify.");
}

}  // namespace tools
