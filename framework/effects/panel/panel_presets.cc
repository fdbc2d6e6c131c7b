/*
 * Keeps the preset keys and the per-theme fresnel values, and derives the build order from the key
 * list. Keys are matched by their characters, so callers may pass any equal string. The key list
 * and the fresnel table must name the same presets, because a key without a row silently gets the
 * start theme's values.
 */
#include "framework/effects/panel/panel_presets.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qel {

const char* const kPanelPresetKeys[kPanelPresetKeyCount] = {
    "effects_default_0512_01", "iboot",
    "effects_0406_ruby",       "effects_0407_purple_01",
    "effects_0408_01_orange",  "effects_0411_purple_02",
    "effects_0415_A5",         "effects_0518_dalia",
    "effects_0518_gray_FLAT",  "effects_0518_ruby",
    "effects_A1",              "effects_black",
    "effects_blue_FLAT",       "effects_blueTB_0513_01",
    "effects_bluewhite_05",    "effects_casis",
    "effects_green_0512_01",   "effects_koiao_0512_01",
    "effects_maintosh",        "effects_marrygold",
    "effects_peach_0512_001",  "effects_purple_01",
    "effects_purplered",       "effects_yellow_0512_01",
    "effects_redTB_0513_01",   "effects_limegreen_0513_02",
    "effects_turquoise_0513_01",
};

namespace {

constexpr char kIbootKey[] = "iboot";

struct Fresnel {
  const char* key;
  float control, coeff;
};
// Rows are found by a linear scan, so their order doesn't affect the result. The row for
// kPanelStartPreset must stay, since the fallback reads through it.
constexpr Fresnel kOpaqueBubbleFresnel[] = {
    {"effects_0406_ruby", 0.517115f, 0.804327f},
    {"effects_0407_purple_01", 0.474925f, 0.721903f},
    {"effects_0408_01_orange", 0.398339f, 0.893615f},
    {"effects_0411_purple_02", 0.273296f, 1.206423f},
    {"effects_0415_A5", 0.416545f, 0.893615f},
    {"effects_0518_dalia", 0.474925f, 0.893615f},
    {"effects_0518_gray_FLAT", 0.260046f, 1.821123f},
    {"effects_0518_ruby", 0.43537f, 0.804327f},
    {"effects_A1", 0.539229f, 0.512249f},
    {"effects_black", 0.585595f, 0.512249f},
    {"effects_blueTB_0513_01", 0.474925f, 0.893615f},
    {"effects_blue_FLAT", 0.495684f, 0.76228f},
    {"effects_bluewhite_05", 0.495684f, 0.683152f},
    {"effects_casis", 0.363721f, 0.610351f},
    {"effects_default_0512_01", 0.609865f, 0.940949f},
    {"effects_green_0512_01", 0.539229f, 0.482351f},
    {"effects_koiao_0512_01", 0.161334f, 1.524467f},
    {"effects_limegreen_0513_02", 0.585595f, 0.804327f},
    {"effects_maintosh", 0.495684f, 0.893615f},
    {"effects_marrygold", 0.539233f, 0.54353f},
    {"effects_peach_0512_001", 0.585595f, 1.094278f},
    {"effects_purple_01", 0.517115f, 0.683152f},
    {"effects_purplered", 0.43537f, 0.54353f},
    {"effects_redTB_0513_01", 0.301304f, 0.645983f},
    {"effects_turquoise_0513_01", 0.495684f, 0.610351f},
    {"effects_yellow_0512_01", 0.517115f, 0.54353f},
    {"iboot", 0.771703f, 0.576211f},
};

// Relies on the key list being full and holding "iboot" exactly once: 26 themes fill slots 0 to 25
// and slot 26 is left for it. Without that entry the last write would run past the array.
std::array<const char*, kPanelPresetKeyCount> MakeBuildOrder() {
  std::array<const char*, kPanelPresetKeyCount> order{};
  int32_t n = 0;
  for (const char* key : kPanelPresetKeys) {
    if (std::strcmp(key, kIbootKey) != 0) order[n++] = key;
  }
  // Compares characters, as plain pointer order would follow addresses. Upper case sorts before
  // the underscore, so "effects_blueTB_0513_01" precedes "effects_blue_FLAT".
  std::sort(order.begin(), order.begin() + n,
            [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  order[n] = kIbootKey;
  return order;
}

}  // namespace

const char* const* PanelPresetBuildOrder() {
  // Built on the first call and kept, so the returned pointer stays valid for later callers.
  static const std::array<const char*, kPanelPresetKeyCount> order = MakeBuildOrder();
  return order.data();
}

// Writes both outputs on every path; `key` must not be null. For example, "effects_black" yields
// 0.585595 and 0.512249, and an unknown key yields 0.609865 and 0.940949.
void OpaqueBubbleFresnel(const char* key, float* control, float* coeff) {
  const Fresnel* start = nullptr;
  for (const Fresnel& f : kOpaqueBubbleFresnel) {
    if (std::strcmp(f.key, key) == 0) {
      *control = f.control;
      *coeff = f.coeff;
      return;
    }
    // Remembered during the same scan; the fallback runs only after all rows were visited, so the
    // start row is found wherever it stands.
    if (std::strcmp(f.key, kPanelStartPreset) == 0) start = &f;
  }
  *control = start->control;
  *coeff = start->coeff;
}

}  // namespace qel
