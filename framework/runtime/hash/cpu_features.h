// What the processor offers the digests and ciphers beyond plain C++. The
// host's features are read once (from CPUID on x86 hosts, none elsewhere);
// every fast path asks UsableCpuFeatures() and keeps the portable code as
// its fallback.
#pragma once

namespace qel {

struct CpuFeatures {
  bool aes = false;  // AES-NI (with SSE2)
  bool sha = false;  // the SHA extensions (with SSSE3 and SSE4.1)
};

// The host processor's, read at the first call.
const CpuFeatures& HostCpuFeatures();
// What the fast paths may use: the host's, unless a test narrowed them
// (cpu_features_testing.h).
CpuFeatures UsableCpuFeatures();

}  // namespace qel
