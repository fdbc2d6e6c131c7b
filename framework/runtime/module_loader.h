// The module loader: loads each module file once, starts it, and shares it
// among its users by reference count; the last release stops and unloads it.
// A started module publishes tables of entry points under integer ids, which
// its users look up.
//
// Failures reach the caller only as an empty Find: the record keeps its
// error (kModuleErrorLoadFailed, kModuleErrorStartFailed) and the abort hook
// is called. A record whose load failed stays shared like any other until its
// last release; a later load of the same path does not retry.
//
// The mutex "TovQelModuleMutex" guards the map of records, the reference
// counts and the entry tables. A module is started outside it, so a second
// user may share a record whose start is still running.
#pragma once

#include <cstdint>
#include <map>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"

namespace qel {

#define QEL_MODULE_RESULTS(X)              \
  X(kModuleOk, 0x0)                        \
  X(kModuleErrorLoadFailed, 0x80AF5B00)    \
  X(kModuleErrorStartFailed, 0x80AF5B01)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_MODULE_RESULTS(X)
#undef X

// The constant's name ("kModuleErrorLoadFailed"), or "unknown".
const char* ModuleResultName(int32_t code);

// Flags of the first load of a path.
inline constexpr uint32_t kModuleStartWithHandle = 1;  // the start gets the handle's address
inline constexpr uint32_t kModuleLoadOption16 = 2;     // load with the platform's option 16

// One loaded module file.
struct ModuleRecord : GlobalHeapObject {
  String path;
  int32_t id = 0;  // the platform's module id; 0 when the load failed
  std::map<int32_t, const void*> entries;
  uint32_t references = 1;
  uint32_t flags = 0;
  int32_t error = kModuleOk;
};

// What a user holds: the record of its module (null before Load and after
// Release).
struct ModuleHandle {
  ModuleRecord* record = nullptr;
};

class ModuleManager {
 public:
  // Points the handle at the module's record, loading and starting the module
  // on the first load of its path. A handle that still holds a record
  // releases it first. Answers the handle (null for a null handle).
  static ModuleHandle* Load(ModuleHandle* handle, const char* path, uint32_t flags);
  // Drops the handle's reference; the last one stops and unloads the module.
  // A handle without a record is ignored (logged).
  static void Release(ModuleHandle* handle);
  // The entry table the module published under `id`, or null.
  static const void* Find(const ModuleHandle* handle, int32_t id);

  // For a started module: publishes `table` under `id` in the record of the
  // handle it was given (replacing an earlier table of that id).
  static void Publish(const ModuleHandle* handle, int32_t id, const void* table);

  // The record's error and reference count, read under the mutex (0 without
  // a record).
  [[nodiscard]] static int32_t GetError(const ModuleHandle* handle);
  static uint32_t GetReferenceCount(const ModuleHandle* handle);
};

}  // namespace qel
