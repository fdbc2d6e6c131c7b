// The presets "default" and "iboot" of the particle groups, written in code
// when a pattern builds its parameter sets.
//
// Each group's working set (its default values set) takes a column of
// values by name, unclamped, and is copied into the preset set of the key
// (created on first use, its values not declared); "default" first, then
// "iboot", so the working set ends on the "iboot" column.
#pragma once

#include <cstdint>

namespace qel {

class PsetsGroup;

// The value columns: the first pattern's plain groups under each key, its
// "up" groups (the same values under both keys), the second pattern's
// groups under each key.
enum class ParticlePresetColumn : int32_t {
  kFirstDefault = 0,
  kFirstIboot = 1,
  kFirstUp = 2,
  kSecondDefault = 3,
  kSecondIboot = 4,
};

inline constexpr char kParticlePresetDefault[] = "default";
inline constexpr char kParticlePresetIboot[] = "iboot";

// Writes the two presets of one of the five particle groups ("Emit", "Mov",
// "Lit", "Focus", "Glare", by the group's name) from the given columns. A
// group of another name gets no values written.
void BuildParticleGroupPresets(PsetsGroup* group, ParticlePresetColumn default_column,
                               ParticlePresetColumn iboot_column);

}  // namespace qel
