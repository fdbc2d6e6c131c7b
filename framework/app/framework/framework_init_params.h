// FrameworkInitParams: what the application hands the framework object when
// it starts it. The record keeps the word order in which the application
// fills it; words that hold an address (the fonts, the display-mode table,
// the input-method objects) are pointer-sized here.
//
// The constructor fills the defaults and then reads two system settings:
// the language (kept only when it is 1 to 19, else 0) and the pad button
// assignment (1 only when the setting is exactly 1). A failed read leaves
// the default.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/text_start_params.h"
#include "framework/widget/environment/display_mode_entry.h"

namespace qel::app {

// Run modes (word 25).
inline constexpr uint32_t kRunModeNormal = 0;
inline constexpr uint32_t kRunModeBackground = 1;
inline constexpr uint32_t kRunModeDisplayState = 4;
inline constexpr uint32_t kRunModeSystem = 5;

// Option flags (word 26).
inline constexpr uint32_t kOptionFrameHandOver = 1u << 0;
inline constexpr uint32_t kOptionNoCallbackCheck = 1u << 1;
inline constexpr uint32_t kOptionNoTextRenderer = 1u << 2;

// Sound modes (word 36): anything else means no sound object.
inline constexpr uint32_t kSoundModeNormal = 0;
inline constexpr uint32_t kSoundModeExtended = 1;

// The record has this many words on the console.
inline constexpr int kFrameworkInitParamWords = 37;

// 1 to 19 is a language of the locale list; anything else is language 0.
int32_t LanguageFromSetting(int32_t value);

struct FrameworkInitParams {
  FrameworkInitParams();

  // Words 23 and 24 back to 960 x 544.
  void SetDefaultScreenSize();

  // Words 0..6: GPU memory sizes handed to graphics start and the two pool
  // sizes (0: the UI layer allocates its own pool).
  uint32_t gpuMemory6 = 1048576;
  uint32_t gpuMemory7 = 2097152;
  uint32_t gpuMemory8 = 0;
  uint32_t defaultSurfacePoolSize = 8388608;
  uint32_t gpuMemory4 = 1048576;
  uint32_t gpuMemory5 = 0;
  uint32_t textSurfacePoolSize = 1048576;
  // Words 7, 8: passed to the UI start-up record.
  uint32_t uiWord5 = 0;
  uint32_t uiWord6 = 0;
  // Words 9..16: four fonts held in memory.
  TextFontMemory fonts[4];
  // Words 17..19: passed to the text start-up.
  uint32_t textWord0 = 0;
  uint32_t textWord1 = 0;
  uint32_t textWord2 = 0;
  // Words 20, 21: 0 = no heap of that kind.
  uint32_t decodeHeapSize = 0;
  uint32_t defaultPluginHeapSize = 0;
  uint32_t unusedWord22 = 4;
  int32_t screenWidth = 960;
  int32_t screenHeight = 544;
  uint32_t runMode = kRunModeNormal;
  uint32_t options = 0;
  int32_t language = 0;
  int32_t buttonAssign = 0;
  // Words 29..31: null selects the built-in table (4 entries, mode id 1).
  const widget::DisplayModeEntry* displayModeTable = nullptr;
  int32_t displayModeCount = 0;
  int32_t selectedModeId = 0;
  // Words 32, 33: null = the UI layer makes its own.
  void* imeSession = nullptr;
  void* imeEventBridge = nullptr;
  // Words 34, 35: passed to the UI layer for the web views.
  uintptr_t webViewParam = 0;
  void* webViewInterface = nullptr;
  uint32_t soundMode = kSoundModeNormal;
};

}  // namespace qel::app
