// The host's stand-in for the console's module calls: load a module file,
// start it, stop it, unload it.
//
// The host has no module files. A module is built into the program and
// registered under its path with a start and a stop function
// (module_registry.h); loading that path makes a new loaded instance with
// its own positive id, as loading a file again would on the console.
//
// Every call answers 0 (tovModuleLoad: the id) on success and a negative
// 0x8002D0xx code on failure. A refused call changes no state.
#pragma once

#include <cstdint>

#define TOV_MODULE_RESULTS(X)                                                  \
  X(kTovModuleOk, 0x0)                                                         \
  /* A null path, an option record of the wrong size, unknown load flags. */   \
  X(kTovModuleErrorIllegalArg, 0x8002D001)                                     \
  /* No module is registered under the path. */                               \
  X(kTovModuleErrorNotFound, 0x8002D002)                                       \
  /* No loaded module has the id. */                                           \
  X(kTovModuleErrorIllegalId, 0x8002D003)                                      \
  X(kTovModuleErrorAlreadyStarted, 0x8002D004)                                 \
  X(kTovModuleErrorNotStarted, 0x8002D005)                                     \
  /* The module's start function answered a negative value. */                 \
  X(kTovModuleErrorStartFailed, 0x8002D006)                                    \
  /* The module's stop function answered a negative value. */                  \
  X(kTovModuleErrorStopFailed, 0x8002D007)                                     \
  /* The module is started (or being started or stopped): stop it first. */    \
  X(kTovModuleErrorBusy, 0x8002D008)                                           \
  /* A module is already registered under the path, or it is still loaded. */  \
  X(kTovModuleErrorExists, 0x8002D009)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_MODULE_RESULTS(X)
#undef X

// The load flag that selects the platform's alternative load (the only flag
// the host accepts; it changes nothing here).
inline constexpr uint32_t kTovModuleLoadOption16 = 16;

// The load call's option record: its size, 4.
struct TovModuleLoadOptions {
  uint32_t size;
};
// The start and stop calls' option record: its size (16, or 0 for a zeroed
// record) and three words that must be zero.
struct TovModuleStartOptions {
  uint32_t size;
  uint32_t reserved[3];
};

// Loads the module registered under `path`; answers its new id. `options`
// may be null.
[[nodiscard]] int32_t tovModuleLoad(const char* path, uint32_t flags,
                                    const TovModuleLoadOptions* options);
// Starts a loaded module: its start function gets the argument block (a copy
// that lives for the call). `result`, when given, gets what the function
// answered, also when it failed.
[[nodiscard]] int32_t tovModuleLoadStart(int32_t id, uint32_t arg_size, const void* args,
                                         const TovModuleStartOptions* options, int32_t* result);
// Stops a started module through its stop function, with the same rules.
[[nodiscard]] int32_t tovModuleStart(int32_t id, uint32_t arg_size, const void* args,
                                     const TovModuleStartOptions* options, int32_t* result);
// Unloads a module that is not started; its id is then unknown. `flags` must
// be 0; `result`, when given, gets 0.
[[nodiscard]] int32_t tovModuleQueryA(int32_t id, uint32_t flags, int32_t* result);

// The constant's name ("kTovModuleErrorNotFound"), or "unknown".
const char* TovModuleResultName(int32_t code);
