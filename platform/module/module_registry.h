// The built-in modules that the host's module calls load (tov_module.h).
#pragma once

#include <cstdint>

namespace platform {

// A module's start or stop function. It gets the argument block of the call
// (null when the call gave none) and answers the module's result: negative
// for a failure.
using ModuleEntryFunction = int32_t (*)(uint32_t arg_size, const void* args);

// Registers a module under `path`; either function may be null (nothing to
// do, answers 0). kTovModuleErrorExists when the path is taken,
// kTovModuleErrorIllegalArg for a null or empty path.
[[nodiscard]] int32_t RegisterBuiltinModule(const char* path, ModuleEntryFunction start,
                              ModuleEntryFunction stop);
// Removes a registration; refused with kTovModuleErrorExists while an
// instance of it is loaded, kTovModuleErrorNotFound when there is none.
[[nodiscard]] int32_t UnregisterBuiltinModule(const char* path);

}  // namespace platform
