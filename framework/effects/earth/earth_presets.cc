/*
 * Fills the presets of three parameter groups from constant tables. For each group the default
 * rows are written into the working set and stored, then the start-up rows are written over them
 * and stored under the second key. The working set is the only channel between table and preset,
 * so the order of writing and storing decides what each preset holds.
 */
#include "framework/effects/earth/earth_presets.h"

#include "framework/effects/params/psets/psets_preset_rows.h"

namespace qel {

namespace {

// Each row gives a name, the number of values and the values. The ground and sea pairs feed the
// renderer's stretch range: 0.579999 and 0.39 give a scale of about -1 and an offset of about
// 0.97.
constexpr PsetsPresetRow kEarthDefault[] = {
    {"edge_iris_fresnel_front", 1, {0}},
    {"edge_iris_fresnel_control", 1, {0.2f}},
    {"edge_iris_fresnel_coeff", 1, {1}},
    {"edge_iris_start", 1, {0.364085f}},
    {"radius", 1, {0.364085f}},
    {"translation", 3, {0.724838f, 0.449357f, -1.026731f}},
    {"rotation", 4, {0.092517f, 0.098645f, -0.02249f, 0.990557f}},
    {"inertial_w_mul", 1, {0.8f}},
    {"inertia_damp", 1, {0.97f}},
    {"inertia_thresh", 1, {1}},
    {"alpha", 1, {0}},
    {"env_fade_start", 1, {0.8f}},
    {"env_fade_end", 1, {1}},
    {"diffuse_ground", 1, {0.579999f}},
    {"diffuse_sea", 1, {0.39f}},
    {"specular_ground", 1, {0.579999f}},
    {"specular_sea", 1, {0.39f}},
    {"alpha_ground", 1, {0.579999f}},
    {"alpha_sea", 1, {0.39f}},
    {"ambiant_ground", 1, {0.579999f}},
    {"ambiant_sea", 1, {0.39f}},
};

// Lists the same names as the default table. A name left out here would carry the default value
// into this preset, because the working set is not cleared between the two. The inertia_thresh
// value is in degrees: 1.428571 is about 0.025 radians.
constexpr PsetsPresetRow kEarthIboot[] = {
    {"edge_iris_fresnel_front", 1, {0}},
    {"edge_iris_fresnel_control", 1, {0.016252f}},
    {"edge_iris_fresnel_coeff", 1, {0.54353f}},
    {"edge_iris_start", 1, {0.416962f}},
    {"radius", 1, {0.398738f}},
    {"translation", 3, {0.487608f, 0.107226f, -0.45f}},
    {"rotation", 4, {0.092517f, 0.098645f, -0.02249f, 0.990557f}},
    {"inertial_w_mul", 1, {0.032537f}},
    {"inertia_damp", 1, {0.901785f}},
    {"inertia_thresh", 1, {1.428571f}},
    {"alpha", 1, {0.946428f}},
    {"env_fade_start", 1, {0.848214f}},
    {"env_fade_end", 1, {1.107141f}},
    {"diffuse_ground", 1, {0.901785f}},
    {"diffuse_sea", 1, {0.553571f}},
    {"specular_ground", 1, {0.169642f}},
    {"specular_sea", 1, {0.857142f}},
    {"alpha_ground", 1, {0.526783f}},
    {"alpha_sea", 1, {0.107141f}},
    {"ambiant_ground", 1, {0.678571f}},
    {"ambiant_sea", 1, {0.535714f}},
};

// "second_reflection" is listed by neither key and stays as declared.
constexpr PsetsPresetRow kMaterialDefault[] = {
    {"color", 4, {1, 1, 1, 1}},
    {"diffuse_coeff", 1, {1}},
    {"specular_coeff", 1, {3.98738f}},
    {"specular_power", 1, {6.114284f}},
    {"fresnel_front", 1, {0}},
    {"fresnel_control", 1, {0.003373f}},
    {"fresnel_coeff", 1, {0.158879f}},
    {"refraction_coeff", 1, {1.608655f}},
    {"refraction_amount", 1, {-0.151785f}},
};

// Names match the default material rows, so here too nothing is carried over from the first
// preset.
constexpr PsetsPresetRow kMaterialIboot[] = {
    {"color", 4, {1, 1, 1, 1}},
    {"diffuse_coeff", 1, {1}},
    {"specular_coeff", 1, {0.501454f}},
    {"specular_power", 1, {11.428569f}},
    {"fresnel_front", 1, {0}},
    {"fresnel_control", 1, {0.03098f}},
    {"fresnel_coeff", 1, {1.667853f}},
    {"refraction_coeff", 1, {8}},
    {"refraction_amount", 1, {0.5f}},
};

constexpr PsetsPresetRow kLightDefault[] = {
    {"theta_phi", 2, {1.262246f, 0.504898f}},
    {"distance", 1, {11.962143f}},
    {"attn", 3, {0.517633f, 0.381115f, 0}},
    {"ambient_color", 3, {0.2f, 0.2f, 0.2f}},
    {"diffuse_color", 3, {1, 1, 1}},
    {"fade", 1, {1}},
};

constexpr PsetsPresetRow kLightIboot[] = {
    {"theta_phi", 2, {0.504898f, 1.178097f}},
    {"distance", 1, {14.885398f}},
    {"attn", 3, {0.517633f, 0.381115f, 0}},
    {"ambient_color", 3, {0.205357f, 0.2f, 0.205357f}},
    {"diffuse_color", 3, {0.276785f, 0.330357f, 0.616071f}},
    {"fade", 1, {1}},
};

// The group must be bound to its members before this runs, as the renderer's constructor does.
void BuildGroup(PsetsGroup* group, std::span<const PsetsPresetRow> by_default,
                std::span<const PsetsPresetRow> iboot) {
  // The index ties each table to a key: rows[0] goes with kEarthPresetKeys[0]. Reordering the keys
  // means reordering this array as well.
  const std::span<const PsetsPresetRow> rows[] = {by_default, iboot};
  for (int32_t k = 0; k < 2; ++k) {
    // Writing comes before storing, since the preset is a copy of the working set at that moment.
    WritePresetRows(group->GetDefaultValues(), rows[k]);
    StoreWorkingSetAsPreset(group, kEarthPresetKeys[k]);
  }
}

}  // namespace

void BuildEarthPresets(EarthGroup* earth, MaterialGroup* material, PointLightSphereGroup* light) {
  // Each group receives both keys, so applying either one finds values for the globe, its material
  // and its light.
  BuildGroup(earth, kEarthDefault, kEarthIboot);
  BuildGroup(material, kMaterialDefault, kMaterialIboot);
  BuildGroup(light, kLightDefault, kLightIboot);
}

}  // namespace qel
