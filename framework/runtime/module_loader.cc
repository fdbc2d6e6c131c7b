/*
 * Keeps one process-wide map from path to record, and every handle for a path points at the same
 * record. Load either shares a record it finds or makes one, puts it in the map and starts the
 * module after letting go of the mutex. Release counts down, and the last one takes the record out
 * of the map before destroying it outside the mutex. Platform failures are logged through Fail,
 * which also calls the abort hook and is run without the mutex held.
 */
#include "framework/runtime/module_loader.h"

#include "framework/runtime/heap/heap_allocator_abort_hook.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/memory/static_global.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/module/tov_module.h"

namespace qel {
namespace {

struct ModuleGlobals {
  ModuleGlobals() : mutex("TovQelModuleMutex") {}
  Mutex mutex;
  std::map<String, ModuleRecord*> records;  // byte-wise order of the paths
};

ModuleGlobals& Globals() { return StaticGlobal<ModuleGlobals>(); }

// Builds the globals during static initialisation, so the mutex normally exists before a first
// Load.
[[maybe_unused]] ModuleGlobals& g_globals_at_load = Globals();

void Fail(const char* what, const String& path, int32_t rc) {
  tovKernelPrintf("[ERROR]ModuleManager: %s \"%s\": %08x\n", what, path.CStr(),
                  static_cast<uint32_t>(rc));
  (void)CallAbortHook();
}

// Stops and unloads a record's module, then frees the record.
void Destroy(ModuleRecord* record) {
  if (record->id > 0) {
    int32_t result = 0;
    int32_t rc = kTovModuleOk;
    // A module whose start failed never ran: there is nothing to stop, and
    // it must still be unloaded.
    if (record->error != kModuleErrorStartFailed) {
      const TovModuleStartOptions options{};
      rc = tovModuleStart(record->id, 0, nullptr, &options, &result);
      if (rc < 0) Fail("stop of", record->path, rc);
    }
    if (rc >= 0) {
      rc = tovModuleQueryA(record->id, 0, &result);
      if (rc < 0) Fail("unload of", record->path, rc);
    }
  }
  delete record;
}

}  // namespace

ModuleHandle* ModuleManager::Load(ModuleHandle* handle, const char* path, uint32_t flags) {
  if (handle == nullptr) {
    tovKernelPrintf("[ERROR]ModuleManager::Load: no handle for \"%s\"\n",
                    path != nullptr ? path : "");
    return nullptr;
  }
  // The old reference must go first, since overwriting handle->record would leave its count one
  // too high for good.
  if (handle->record != nullptr) {
    tovKernelPrintf("[WARNING]ModuleManager::Load: handle still holds \"%s\"; released\n",
                    handle->record->path.CStr());
    Release(handle);
  }
  ModuleGlobals& globals = Globals();
  const String key(path);
  globals.mutex.Lock();
  auto found = globals.records.find(key);
  if (found != globals.records.end()) {
    // The flags of this call are ignored here: the module was already loaded with those of the
    // first Load.
    handle->record = found->second;
    ++found->second->references;
    globals.mutex.Unlock();
    return handle;
  }
  GlobalPtr<ModuleRecord> made = MakeGlobal<ModuleRecord>();
  // The handle stays without a record, so GetError answers kModuleOk for it and only an empty Find
  // shows the failure.
  if (!made) {
    globals.mutex.Unlock();
    Fail("no memory for", key, kModuleErrorLoadFailed);
    return handle;
  }
  ModuleRecord* record = made.Detach();
  record->path = key;
  record->flags = flags;
  const TovModuleLoadOptions load_options{sizeof(TovModuleLoadOptions)};
  const int32_t loaded = tovModuleLoad(
      key.CStr(), (flags & kModuleLoadOption16) != 0 ? kTovModuleLoadOption16 : 0, &load_options);
  if (loaded < 0) {
    record->error = kModuleErrorLoadFailed;
  } else {
    record->id = loaded;
  }
  // The handle must point at the record before the start, because Publish does nothing for a
  // handle without one.
  handle->record = record;
  globals.records.emplace(key, record);
  globals.mutex.Unlock();
  if (loaded < 0) {
    Fail("load of", key, loaded);
    return handle;
  }
  if (record->id > 0) {
    // The module gets the handle's address, through which it publishes.
    ModuleHandle* const argument = handle;
    const bool with_handle = (flags & kModuleStartWithHandle) != 0;
    const TovModuleStartOptions start_options{sizeof(TovModuleStartOptions), {}};
    int32_t result = 0;
    // The argument block is the handle's address itself, so its size is that of one pointer.
    // Publish takes the globals mutex, so holding it across this call would block a module that
    // publishes while it starts.
    const int32_t rc = tovModuleLoadStart(record->id, with_handle ? sizeof argument : 0,
                                          with_handle ? &argument : nullptr, &start_options,
                                          &result);
    if (rc < 0) {
      {
        // The inner scope drops the lock before Fail runs the abort hook.
        ScopedLock<Mutex> lock(globals.mutex);
        record->error = kModuleErrorStartFailed;
      }
      Fail("start of", key, rc);
    }
  }
  return handle;
}

void ModuleManager::Release(ModuleHandle* handle) {
  if (handle == nullptr || handle->record == nullptr) {
    tovKernelPrintf("[ERROR]ModuleManager::Release: handle holds no module\n");
    return;
  }
  ModuleGlobals& globals = Globals();
  globals.mutex.Lock();
  ModuleRecord* record = handle->record;
  // Emptying the handle makes a second Release of it a logged no-op instead of a second decrement.
  handle->record = nullptr;
  if (--record->references != 0) {
    globals.mutex.Unlock();
    return;
  }
  // Once the path is erased no Load can find this record, so Destroy may work on it without the
  // mutex. A Load of the same path from here on makes a new record.
  globals.records.erase(record->path);
  globals.mutex.Unlock();
  Destroy(record);
}

const void* ModuleManager::Find(const ModuleHandle* handle, int32_t id) {
  if (handle == nullptr || handle->record == nullptr) return nullptr;
  ScopedLock<Mutex> lock(Globals().mutex);
  const auto& entries = handle->record->entries;
  auto it = entries.find(id);
  return it != entries.end() ? it->second : nullptr;
}

void ModuleManager::Publish(const ModuleHandle* handle, int32_t id, const void* table) {
  if (handle == nullptr || handle->record == nullptr) return;
  ScopedLock<Mutex> lock(Globals().mutex);
  // Only the pointer is stored, so the table must stay in place for as long as users may look it
  // up.
  handle->record->entries[id] = table;
}

int32_t ModuleManager::GetError(const ModuleHandle* handle) {
  if (handle == nullptr || handle->record == nullptr) return kModuleOk;
  ScopedLock<Mutex> lock(Globals().mutex);
  return handle->record->error;
}

uint32_t ModuleManager::GetReferenceCount(const ModuleHandle* handle) {
  if (handle == nullptr || handle->record == nullptr) return 0;
  ScopedLock<Mutex> lock(Globals().mutex);
  return handle->record->references;
}

const char* ModuleResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_MODULE_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
