// make-unit --conf FILE starts a unit's settings from a hand-written file and
// applies its --set lines: any text is either refused with one message that
// names the file and the line, or gives a unit.conf that reads back with the
// set values, with every other key as the file had it, and with every value
// one the unit's rules take.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_conf_rules.h"
#include "platform/unit/unit_config.h"
#include "tools/make_unit/unit_maker.h"

namespace {

struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_unit_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  const std::string conf = folder.path + "/given.conf";
  {
    std::ofstream out(conf, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tools::UnitSpec spec;
  spec.dir = folder.path + "/unit";  // a new unit: planned, never written
  spec.conf_file = conf;
  spec.sets = {{"update_mode", "0x30"}, {"service_polls", "0"}};
  tools::UnitPlan plan;
  std::string error;
  if (!tools::PlanUnit(spec, &plan, &error)) {
    if (error.rfind(conf + ":", 0) != 0) std::abort();
    return 0;
  }

  const platform::UnitConfig given =
      platform::UnitConfig::Parse(std::string(reinterpret_cast<const char*>(data), size));
  const platform::UnitConfig made = platform::UnitConfig::Parse(plan.conf_text);
  for (const auto& [key, value] : spec.sets) {
    if (made.Get(key) != std::optional<std::string>(value)) std::abort();
  }
  for (const std::string& key : made.KeysWithPrefix("")) {
    const std::optional<std::string> value = made.Get(key);
    if (!value || platform::CheckUnitConfValue(key, *value)) std::abort();
    if (key == "update_mode" || key == "service_polls") continue;
    if (value != given.Get(key)) std::abort();
    // A fault line that passes names its first count, which the unit then fails.
    if (key.rfind("fault.", 0) == 0) {
      const std::optional<uint32_t> count =
          platform::ParseUnitNumber(value->substr(0, value->find(':')));
      if (!count || !platform::FaultForCount(*value, *count)) std::abort();
    }
  }
  return 0;
}
