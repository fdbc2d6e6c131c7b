// The features of an x86 processor, from CPUID.
#include <cpuid.h>

#include "framework/runtime/hash/cpu_features.h"

namespace qel {
namespace {

CpuFeatures ReadCpuid() {
  CpuFeatures features;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return features;
  const bool sse2 = (d & bit_SSE2) != 0;
  const bool ssse3 = (c & bit_SSSE3) != 0;
  const bool sse41 = (c & bit_SSE4_1) != 0;
  features.aes = sse2 && (c & bit_AES) != 0;
  // The SHA bit is in leaf 7, and this call overwrites all four registers, so the leaf 1 bits are
  // taken out before it.
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
    features.sha = ssse3 && sse41 && (b & bit_SHA) != 0;
  }
  return features;
}

}  // namespace

const CpuFeatures& HostCpuFeatures() {
  // Built on the first call, once even when threads race.
  static const CpuFeatures features = ReadCpuid();
  return features;
}

}  // namespace qel
