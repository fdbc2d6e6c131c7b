// make-unit --conf FILE starts a unit's settings from a hand-written file and
// applies its --set lines: any text must give a unit.conf that reads back
// with the set values and with every other key as the file had it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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
  spec.dir = folder.path;
  spec.conf_file = conf;
  spec.sets = {{"update_mode", "0x30"}, {"service_polls", "0"}};
  std::string error;
  if (!tools::WriteUnitConf(spec, &error)) std::abort();

  const platform::UnitConfig given =
      platform::UnitConfig::Parse(std::string(reinterpret_cast<const char*>(data), size));
  const platform::UnitConfig made = platform::UnitConfig::Load(folder.path + "/unit.conf");
  for (const auto& [key, value] : spec.sets) {
    if (made.Get(key) != std::optional<std::string>(value)) std::abort();
  }
  for (const std::string& key : given.KeysWithPrefix("")) {
    if (key == "update_mode" || key == "service_polls") continue;
    if (made.Get(key) != given.Get(key)) std::abort();
  }
  return 0;
}
