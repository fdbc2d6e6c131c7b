/*
 * Fills the start-up record from two system settings, turning an out-of-range value into 0:
 * language 20 becomes 0.
 */
#include "framework/app/framework/framework_init_params.h"

#include "platform/regmgr/tov_regmgr.h"

namespace qel::app {

int32_t LanguageFromSetting(int32_t value) { return value >= 1 && value <= 19 ? value : 0; }

FrameworkInitParams::FrameworkInitParams() {
  int32_t value = 0;
  if (tovRegGetInt(kTovRegKeyLanguage, &value) >= 0) language = LanguageFromSetting(value);
  value = 0;
  if (tovRegGetInt(kTovRegKeyButtonAssign, &value) >= 0) buttonAssign = value == 1 ? 1 : 0;
}

// Changes only the size; language and button assignment keep what the constructor read.
void FrameworkInitParams::SetDefaultScreenSize() {
  screenWidth = 960;
  screenHeight = 544;
}

}  // namespace qel::app
