// A unit's settings file is written by hand: any text must read as a
// configuration, every fault line must give a clean answer, and writing a
// value back must change that value only. The unit.conf rules refuse a text
// at one line or take it, and a text they take sets each key once, each to
// a value the rules take, and still holds once the service wrote its mode back.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_conf_rules.h"
#include "platform/unit/unit_config.h"

namespace {

// Every key of the text, as the reader takes it (last line of a key wins).
std::vector<std::string> Keys(const platform::UnitConfig& config) {
  return config.KeysWithPrefix("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::UnitConfig config = platform::UnitConfig::Parse(text);
  const std::vector<std::string> keys = Keys(config);
  for (const std::string& key : keys) {
    const std::optional<std::string> value = config.Get(key);
    if (!value) std::abort();
    (void)config.GetNumber(key, 0);
    (void)platform::ParseUnitHexBytes(*value);
    for (uint32_t n = 1; n <= 3; ++n) (void)platform::FaultForCount(*value, n);
  }

  const std::optional<platform::UnitConfRefusal> refusal = platform::CheckUnitConfText(text);
  if (refusal) {
    if (refusal->line < 1 || refusal->reason.empty()) std::abort();
    if (refusal->reason.find('\n') != std::string::npos) std::abort();
  } else {
    if (keys.empty()) std::abort();
    for (size_t i = 0; i < keys.size(); ++i) {
      for (size_t j = i + 1; j < keys.size(); ++j) {
        if (keys[i] == keys[j]) std::abort();
      }
      if (platform::CheckUnitConfValue(keys[i], *config.Get(keys[i]))) std::abort();
    }
  }

  // The service writes the update-mode byte back in place.
  config.Set("update_mode", "0x21");
  const platform::UnitConfig again = platform::UnitConfig::Parse(config.Text());
  if (again.Get("update_mode") != std::optional<std::string>("0x21")) std::abort();
  for (const std::string& key : keys) {
    if (key != "update_mode" && again.Get(key) != config.Get(key)) std::abort();
  }
  if (!refusal && platform::CheckUnitConfText(config.Text())) std::abort();
  return 0;
}
