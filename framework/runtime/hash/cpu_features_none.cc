// A host the build has no instruction units for: the portable paths only.
#include "framework/runtime/hash/cpu_features.h"

namespace qel {

const CpuFeatures& HostCpuFeatures() {
  static const CpuFeatures features;
  return features;
}

}  // namespace qel
