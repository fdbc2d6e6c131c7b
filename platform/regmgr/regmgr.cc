// System settings from the simulated unit's unit.conf.
#include <optional>
#include <string_view>

#include "platform/kernel/tov_kernel.h"
#include "platform/regmgr/tov_regmgr.h"
#include "platform/unit/unit_calls.h"

namespace {

struct SettingKey {
  uint32_t key;
  std::string_view name;  // the unit.conf key
  uint32_t fallback;      // what a unit.conf that leaves it out answers
};

// Keys must differ, since FindSetting answers the first match. A new setting needs just a row here
// and its key constant in the header.
constexpr SettingKey kSettings[] = {
    {kTovRegKeyLanguage, "language", 1},
    {kTovRegKeyButtonAssign, "button_assign", 0},
    {kTovRegKeyDateFormat, "date_format", 0},
    {kTovRegKeyTimeFormat, "time_format", 0},
};

const SettingKey* FindSetting(uint32_t key) {
  for (const SettingKey& setting : kSettings) {
    if (setting.key == key) return &setting;
  }
  return nullptr;
}

}  // namespace

int32_t tovRegGetInt(uint32_t key, int32_t* value) {
  // An arranged fault wins over the argument checks, so it is answered even for a null value or an
  // unknown key.
  if (const std::optional<int32_t> fault = platform::UnitCallFault(platform::UnitCall::tovRegGetInt)) {
    return *fault;
  }
  if (value == nullptr) return kTovRegErrorInvalidArg;
  const SettingKey* setting = FindSetting(key);
  if (setting == nullptr) {
    tovKernelPrintf("tovRegGetInt: no setting 0x%x\n", key);
    return kTovRegErrorNotFound;
  }
  // Reached after every check has passed, so a failure leaves *value alone. With no `language`
  // line, key 0x37502 answers its fallback, 1.
  const platform::UnitConfig config = platform::LoadUnitConfig();
  *value = static_cast<int32_t>(config.GetNumber(setting->name, setting->fallback));
  return 0;
}

int32_t tovRegQueryA(int32_t argument) {
  const platform::UnitConfig config = platform::LoadUnitConfig();
  (void)argument;
  // Bypasses kSettings and the fault lookup: the number comes straight from the config, so a
  // caller can't tell an error from a configured value.
  return static_cast<int32_t>(config.GetNumber("reg_query_a", 0));
}
