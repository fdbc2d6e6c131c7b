/*
 * Holds the values of five parameter groups as constant tables, one row per named value, and
 * writes two columns of a table into a group as its presets. The group's name picks the table;
 * each column then goes through the group's working set, which is copied into the preset of its
 * key. The working set is scratch space for both presets, so each copy has to follow its own write
 * before the next one starts.
 */
#include "framework/effects/particles/particle_presets.h"

#include <cstring>
#include <span>

#include "framework/effects/params/psets/psets_group.h"
#include "framework/effects/params/psets/psets_values.h"

namespace qel {
namespace {

// Has to match ParticlePresetColumn in count and order, since the enum's value is used directly as
// the column index.
constexpr int32_t kColumns = 5;

// One value of a group in the five columns; a float uses lane 0 only.
struct PresetRow {
  const char* name;
  int32_t lanes;
  float column[kColumns][3];
};

// The inner braces put each value in lane 0 of its own column and leave lanes 1 and 2 zero.
// Without them a, b and c would fill the three lanes of column 0, and d and e would run on into
// column 1.
#define F(a, b, c, d, e) {{a}, {b}, {c}, {d}, {e}}
#define ALL(v) F(v, v, v, v, v)

// The life box is given as centre and full size, and the particle system halves the size: in
// column 0, y spans 1.25 - 2.946 to 1.25 + 2.946, about -1.70 to 4.20.
constexpr PresetRow kEmit[] = {
    {"vel_min", 1, F(0.001f, 0.435806f, 0.0f, 0.000026f, 0.0f)},
    {"vel_mul", 1, F(0.062018f, 1.37581f, 0.000643f, 0.003556f, 0.0f)},
    {"vel_var", 1, F(0.049999f, 0.049999f, 0.049999f, 0.301605f, 0.033735f)},
    {"vel_zscale", 1, F(0.5f, 0.705357f, 1.0f, 0.5f, 0.5f)},
    {"wait_time", 1, F(0.108798f, 0.232492f, 0.005307f, 2.0f, 0.00525f)},
    {"wait_time_var", 1, ALL(0.15f)},
    {"aging_speed", 1, F(0.002602f, 0.002602f, 0.00576f, 0.018263f, 0.004209f)},
    {"aging_speed_var", 1, F(0.0f, 0.0f, 0.0f, 0.0f, 0.223213f)},
    {"lifebounds_center", 3,
     {{0, 1.25f, -4.821424f}, {0, 1.25f, -4.821424f}, {0, 3.75f, -3.035712f}, {0, 0, 0},
      {0, 0, 0}}},
    {"lifebounds_size", 3,
     {{9.375f, 5.892857f, 7.946428f},
      {9.375f, 5.892857f, 7.946428f},
      {8.75f, 7.232141f, 6.428571f},
      {5, 5, 5},
      {4.107141f, 3.660714f, 3.660714f}}},
};

constexpr PresetRow kMov[] = {
    {"friction", 1, F(0.022093f, 0.127626f, 0.010207f, 0.03055f, 0.03055f)},
    {"spin_time_scale", 1, F(2.74f, 3.542072f, 2.74f, 2.74f, 2.74f)},
    {"delta_time", 1, F(0.003333f, 0.00318f, 0.003333f, 0.029999f, 0.035232f)},
    {"gravity", 1, F(-0.000068f, -0.000037f, -0.000068f, -0.000068f, -0.000068f)},
    {"wind_dir", 3,
     {{0, 0, 0.464284f},
      {0, 0, 0.464284f},
      {0.008928f, -0.419642f, 0},
      {0.152f, 0, 0.35f},
      {0, 0, 0.35f}}},
    {"wind_scale", 1, F(0.014702f, 0.014702f, 0.016268f, 0.004f, 0.013251f)},
    {"wind_scale_10", 1, F(0.435805f, 0.435805f, 0.331743f, 0.0f, 0.0f)},
    {"brownian_scale", 1, F(3.473259f, 5.616289f, 0.351018f, 0.002499f, 0.012449f)},
    {"brownian_scale_shake", 1, ALL(6.0f)},
};

// The light position and attenuation are the same in all five columns but are written out, because
// ALL fills one lane only.
constexpr PresetRow kLit[] = {
    {"light_pos", 3,
     {{4.159996f, 2.63f, -7.599998f},
      {4.159996f, 2.63f, -7.599998f},
      {4.159996f, 2.63f, -7.599998f},
      {4.159996f, 2.63f, -7.599998f},
      {4.159996f, 2.63f, -7.599998f}}},
    {"light_attn", 3, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
    {"specular_power", 1, F(39.87383f, 39.87383f, 13.939993f, 13.939993f, 13.939993f)},
    {"specular_coeff", 1, F(74.74f, 74.74f, 74.74f, 74.74f, 10.601129f)},
    {"lambert_coeff", 1, F(15.245608f, 15.245608f, 8.0f, 8.0f, 8.0f)},
    {"exposure", 1, F(0.337359f, 0.77008f, 0.053694f, 0.053694f, 0.053694f)},
    {"fresnel", 1, ALL(1.24f)},
    {"color_control", 1, ALL(1.0f)},
    {"global_alpha", 1, F(0.93f, 0.875f, 0.93f, 0.93f, 0.93f)},
};

constexpr PresetRow kFocus[] = {
    {"size_middle", 1, F(0.06844f, 0.06844f, 0.01917f, 0.006476f, 0.012882f)},
    {"size_near", 1, F(0.500655f, 0.326166f, 0.047791f, 0.008062f, 0.10109f)},
    {"size_far", 1, F(0.056989f, 0.028761f, 1.127424f, 0.016708f, 0.158631f)},
    {"near_focus", 1, F(1.5f, 1.5f, 1.0625f, 3.88f, 0.9375f)},
    {"near_focus_dist", 1, F(6.785714f, 7.410714f, 4.464283f, 3.4f, 1.071428f)},
    {"near_focus_pow", 1, F(3.049999f, 3.049999f, 2.285712f, 3.049999f, 3.049999f)},
    {"near_darkness", 1, ALL(1.0f)},
    {"near_fuzziness", 1, F(4.961801f, 4.358062f, 3.79f, 3.79f, 3.79f)},
    {"far_focus", 1, F(6.696424f, 6.696424f, 6.696424f, 10.0f, 2.5f)},
    {"far_focus_dist", 1, F(2.678571f, 2.678571f, 2.678571f, 2.4f, 1.785713f)},
    {"far_focus_pow", 1, ALL(1.72f)},
    {"far_darkness", 1, ALL(13.899993f)},
    {"near_align", 1, F(0.722f, 1.0f, 0.722f, 0.722f, 0.722f)},
    {"size_align", 1, F(13.189991f, 15.357142f, 13.189991f, 13.189991f, 13.189991f)},
    {"global_align", 1, F(0.0f, 0.321428f, 0.0f, 0.0f, 1.0f)},
};

constexpr PresetRow kGlare[] = {
    {"glare", 1, F(0.830357f, 0.830357f, 1.0f, 1.0f, 0.258925f)},
    {"glare_scale", 1, F(6.214284f, 5.428571f, 4.159996f, 4.159996f, 4.357141f)},
    {"glare_p1", 1, F(0.569101f, 0.569101f, 0.99f, 0.99f, 0.99f)},
    {"glare_p2", 1, ALL(4.44f)},
};

#undef ALL
#undef F

struct GroupTable {
  const char* group;
  std::span<const PresetRow> rows;
};
constexpr GroupTable kTables[] = {
    {"Emit", kEmit}, {"Mov", kMov}, {"Lit", kLit}, {"Focus", kFocus}, {"Glare", kGlare},
};

void WriteColumn(PsetsValues* set, std::span<const PresetRow> rows, ParticlePresetColumn column) {
  const auto c = static_cast<int32_t>(column);
  for (const PresetRow& row : rows) {
    const float* v = row.column[c];
    if (row.lanes == 3) {
      set->SetVec3(row.name, v[0], v[1], v[2]);
    } else {
      set->SetFloat(row.name, v[0]);
    }
  }
}

void StorePreset(PsetsGroup* group, const char* key) {
  PsetsValues* working = group->GetDefaultValues();
  PsetsValues* preset = group->GetValues(String(key), true);
  // The copy goes from the working set to the preset, and is skipped when the key gave no set or
  // gave the working set itself.
  if (preset != nullptr && preset != working) working->CopyTo(*preset);
}

}  // namespace

void BuildParticleGroupPresets(PsetsGroup* group, ParticlePresetColumn default_column,
                               ParticlePresetColumn iboot_column) {
  if (group == nullptr) return;
  // Stays empty for a name that is not in the tables; both presets are then still stored, as
  // copies of the working set as it stands.
  std::span<const PresetRow> rows;
  for (const GroupTable& table : kTables) {
    if (std::strcmp(table.group, group->Name().CStr()) == 0) rows = table.rows;
  }
  PsetsValues* working = group->GetDefaultValues();
  WriteColumn(working, rows, default_column);
  StorePreset(group, kParticlePresetDefault);
  // Each row has a value in all five columns, so this overwrites everything the first write set
  // and none of it leaks into the second preset. For "Mov" with columns 0 and 1, friction ends as
  // 0.022093 under "default" and 0.127626 under "iboot".
  WriteColumn(working, rows, iboot_column);
  StorePreset(group, kParticlePresetIboot);
}

}  // namespace qel
