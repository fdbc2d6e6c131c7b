#include "platform/unit/unit.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {
namespace {

std::mutex g_root_mutex;
std::string g_root_override;
std::atomic<unsigned> g_generation{1};

}  // namespace

std::string UnitRoot() {
  std::lock_guard<std::mutex> lock(g_root_mutex);
  if (!g_root_override.empty()) return g_root_override;
  const char* env = std::getenv("QRT_UNIT_ROOT");
  std::string root = (env != nullptr && *env != '\0') ? env : "./unit";
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(root, ec);
  return ec ? root : absolute.lexically_normal().string();
}

void SetUnitRootForTesting(const std::string& root) {
  std::lock_guard<std::mutex> lock(g_root_mutex);
  std::error_code ec;
  g_root_override =
      root.empty() ? std::string() : std::filesystem::absolute(root, ec).lexically_normal().string();
  g_generation.fetch_add(1);
}

std::string UnitPath(const std::string& relative) {
  return (std::filesystem::path(UnitRoot()) / relative).string();
}

unsigned UnitGeneration() { return g_generation.load(); }

}  // namespace platform
