// The fixed registry of module classes, searched in order by exact name:
// "CORE", "BUSS", "SYNTH", "MASTER", "PVERB", "MIXER".
#pragma once

#include "sound/nuv/core/as_handle.h"

namespace nuv {

// The class record of that name, or null.
const ModuleClass* AsFindModuleClass(const char* name);

// The registry as a null-terminated table, in search order.
const ModuleClass* const* AsModuleClasses();

}  // namespace nuv
