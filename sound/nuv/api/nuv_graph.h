// Building and tearing down an instance's module graph (nuv_instance.h).
#pragma once

#include <cstdint>

#include "sound/nuv/api/nuv_instance.h"

namespace nuv {

struct NuvSettings {
  uint32_t numVoices;
  uint32_t numGrains;
  uint32_t numReverbs;
  bool isOrlanda;
};

// Parses the user configuration and checks its limits: kNuvErrorConfig for
// text that does not parse, an unknown key or voices or reverbs out of
// range; kNuvErrorGrain for a bad grain.
[[nodiscard]] int32_t NuvReadSettings(const char* config, NuvSettings* settings);

// Without memory, measures: the total bytes go to *total. With memory (of
// the measured size), builds and wires the graph and answers the instance.
// A module that cannot be made gives kNuvErrorModule, after the modules made
// so far are destroyed.
[[nodiscard]] int32_t NuvBuildGraph(const NuvSettings& settings, void* memory, uint32_t* total,
                                    NuvInstance** instance);

// Destroys the racks, then the BUSS, then the CORE, skipping nulls.
void NuvDestroyGraph(NuvInstance* instance);

// Bits 0 .. numReverbs: bus 0 and one bus per reverb.
inline uint32_t NuvBusMask(uint32_t num_reverbs) { return (2u << num_reverbs) - 1; }

}  // namespace nuv
