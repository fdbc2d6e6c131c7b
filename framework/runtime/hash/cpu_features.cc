/*
 * Chooses the feature set for the fast paths: the installed override, or the host's when that
 * pointer is null.
 */
#include "framework/runtime/hash/cpu_features.h"

#include <atomic>

#include "framework/runtime/hash/cpu_features_testing.h"

namespace qel {
namespace {

std::atomic<const CpuFeatures*> g_override{nullptr};

}  // namespace

CpuFeatures UsableCpuFeatures() {
  const CpuFeatures* narrowed = g_override.load(std::memory_order_acquire);
  return narrowed != nullptr ? *narrowed : HostCpuFeatures();
}

void SetCpuFeaturesForTesting(const CpuFeatures* features) {
  // Only the pointer is stored, so the object must outlive the override.
  g_override.store(features, std::memory_order_release);
}

}  // namespace qel
