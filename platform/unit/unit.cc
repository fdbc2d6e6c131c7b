#include "platform/unit/unit.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/unit/unit_testing.h"

namespace platform {
namespace {

struct RootState {
  std::mutex mutex;
  std::string override_root;
};

// Never destroyed: stand-ins ask for the unit while static destructors run
// (a heap that frees its memory block at exit).
RootState& Root() {
  static RootState* const state = new RootState();
  return *state;
}

std::atomic<unsigned> g_generation{1};

}  // namespace

std::string UnitRoot() {
  RootState& state = Root();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.override_root.empty()) return state.override_root;
  const char* env = std::getenv("QRT_UNIT_ROOT");
  std::string root = (env != nullptr && *env != '\0') ? env : "./unit";
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(root, ec);
  return ec ? root : absolute.lexically_normal().string();
}

void SetUnitRootForTesting(const std::string& root) {
  RootState& state = Root();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::error_code ec;
  state.override_root =
      root.empty() ? std::string() : std::filesystem::absolute(root, ec).lexically_normal().string();
  g_generation.fetch_add(1);
}

std::string UnitPath(const std::string& relative) {
  return (std::filesystem::path(UnitRoot()) / relative).string();
}

unsigned UnitGeneration() { return g_generation.load(); }

}  // namespace platform
