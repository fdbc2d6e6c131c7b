#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/module/module_registry.h"
#include "platform/module/module_testing.h"
#include "platform/module/tov_module.h"

namespace {

struct Registration {
  platform::ModuleEntryFunction start = nullptr;
  platform::ModuleEntryFunction stop = nullptr;
  platform::BuiltinModuleStats stats;
};

enum class InstanceState { kLoaded, kStarting, kStarted, kStopping };

struct Instance {
  std::string path;
  InstanceState state = InstanceState::kLoaded;
};

// Module functions run without the lock, so a module may load or start
// other modules from its start function; the in-between states keep a
// second call off the instance meanwhile.
struct ModuleTable {
  std::mutex mutex;
  std::map<std::string, Registration> registrations;
  std::map<int32_t, Instance> instances;
  int32_t next_id = 0x1001;
};

ModuleTable& Table() {
  static ModuleTable* const table = new ModuleTable();  // lives for the process
  return *table;
}

bool StartOptionsValid(const TovModuleStartOptions* options) {
  if (options == nullptr) return true;
  if (options->size != 0 && options->size != sizeof(TovModuleStartOptions)) return false;
  for (uint32_t word : options->reserved) {
    if (word != 0) return false;
  }
  return true;
}

// Runs the start (or stop) function of a started (or stopped) module.
int32_t Transition(int32_t id, uint32_t arg_size, const void* args,
                   const TovModuleStartOptions* options, int32_t* result, bool starting) {
  if (!StartOptionsValid(options) || (arg_size != 0 && args == nullptr)) {
    return kTovModuleErrorIllegalArg;
  }
  ModuleTable& table = Table();
  platform::ModuleEntryFunction function = nullptr;
  std::string path;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.instances.find(id);
    if (it == table.instances.end()) return kTovModuleErrorIllegalId;
    Instance& instance = it->second;
    const InstanceState from = starting ? InstanceState::kLoaded : InstanceState::kStarted;
    if (instance.state != from) {
      if (instance.state == InstanceState::kStarting || instance.state == InstanceState::kStopping) {
        return kTovModuleErrorBusy;
      }
      return starting ? kTovModuleErrorAlreadyStarted : kTovModuleErrorNotStarted;
    }
    instance.state = starting ? InstanceState::kStarting : InstanceState::kStopping;
    path = instance.path;
    Registration& registration = table.registrations[path];
    function = starting ? registration.start : registration.stop;
    (starting ? registration.stats.starts : registration.stats.stops) += 1;
  }
  // The module gets its own copy of the block, as from another address space.
  std::vector<unsigned char> block(static_cast<const unsigned char*>(args),
                                   static_cast<const unsigned char*>(args) + arg_size);
  const int32_t answer =
      function != nullptr ? function(arg_size, arg_size != 0 ? block.data() : nullptr) : 0;
  if (result != nullptr) *result = answer;
  std::lock_guard<std::mutex> lock(table.mutex);
  Instance& instance = table.instances[id];
  const bool ok = answer >= 0;
  if (starting) {
    instance.state = ok ? InstanceState::kStarted : InstanceState::kLoaded;
    return ok ? kTovModuleOk : kTovModuleErrorStartFailed;
  }
  instance.state = ok ? InstanceState::kLoaded : InstanceState::kStarted;
  return ok ? kTovModuleOk : kTovModuleErrorStopFailed;
}

}  // namespace

int32_t tovModuleLoad(const char* path, uint32_t flags, const TovModuleLoadOptions* options) {
  if (path == nullptr || (flags & ~kTovModuleLoadOption16) != 0 ||
      (options != nullptr && options->size != sizeof(TovModuleLoadOptions))) {
    return kTovModuleErrorIllegalArg;
  }
  ModuleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.registrations.find(path);
  if (it == table.registrations.end()) return kTovModuleErrorNotFound;
  const int32_t id = table.next_id++;
  table.instances[id] = Instance{path, InstanceState::kLoaded};
  it->second.stats.loads += 1;
  it->second.stats.loaded += 1;
  return id;
}

int32_t tovModuleLoadStart(int32_t id, uint32_t arg_size, const void* args,
                           const TovModuleStartOptions* options, int32_t* result) {
  return Transition(id, arg_size, args, options, result, /*starting=*/true);
}

int32_t tovModuleStart(int32_t id, uint32_t arg_size, const void* args,
                       const TovModuleStartOptions* options, int32_t* result) {
  return Transition(id, arg_size, args, options, result, /*starting=*/false);
}

int32_t tovModuleQueryA(int32_t id, uint32_t flags, int32_t* result) {
  if (flags != 0) return kTovModuleErrorIllegalArg;
  ModuleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.instances.find(id);
  if (it == table.instances.end()) return kTovModuleErrorIllegalId;
  if (it->second.state != InstanceState::kLoaded) return kTovModuleErrorBusy;
  platform::BuiltinModuleStats& stats = table.registrations[it->second.path].stats;
  stats.unloads += 1;
  stats.loaded -= 1;
  table.instances.erase(it);
  if (result != nullptr) *result = 0;
  return kTovModuleOk;
}

const char* TovModuleResultName(int32_t code) {
  switch (code) {
#define X(name, value) \
  case name:           \
    return #name;
    TOV_MODULE_RESULTS(X)
#undef X
  }
  return "unknown";
}

namespace platform {

int32_t RegisterBuiltinModule(const char* path, ModuleEntryFunction start,
                              ModuleEntryFunction stop) {
  if (path == nullptr || path[0] == '\0') return kTovModuleErrorIllegalArg;
  ModuleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto [it, inserted] = table.registrations.try_emplace(path);
  if (!inserted) return kTovModuleErrorExists;
  it->second.start = start;
  it->second.stop = stop;
  return kTovModuleOk;
}

int32_t UnregisterBuiltinModule(const char* path) {
  if (path == nullptr) return kTovModuleErrorIllegalArg;
  ModuleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.registrations.find(path);
  if (it == table.registrations.end()) return kTovModuleErrorNotFound;
  if (it->second.stats.loaded != 0) return kTovModuleErrorExists;
  table.registrations.erase(it);
  return kTovModuleOk;
}

BuiltinModuleStats GetBuiltinModuleStats(const char* path) {
  if (path == nullptr) return {};
  ModuleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.registrations.find(path);
  return it != table.registrations.end() ? it->second.stats : BuiltinModuleStats{};
}

}  // namespace platform
