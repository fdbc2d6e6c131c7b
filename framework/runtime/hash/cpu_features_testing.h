// Tests: narrows the processor features the fast paths use, so that one
// test runs the portable fallbacks on a host that has the instructions.
#pragma once

#include "framework/runtime/hash/cpu_features.h"

namespace qel {

// Null: the host's features again.
void SetCpuFeaturesForTesting(const CpuFeatures* features);

// For one scope: the features given, then the host's again.
class ScopedCpuFeatures {
 public:
  explicit ScopedCpuFeatures(const CpuFeatures& features) : features_(features) {
    SetCpuFeaturesForTesting(&features_);
  }
  ~ScopedCpuFeatures() { SetCpuFeaturesForTesting(nullptr); }
  ScopedCpuFeatures(const ScopedCpuFeatures&) = delete;
  ScopedCpuFeatures& operator=(const ScopedCpuFeatures&) = delete;

 private:
  const CpuFeatures features_;
};

}  // namespace qel
