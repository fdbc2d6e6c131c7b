// The UI layer: the free functions through which the framework object
// starts and stops what the widget environment stands on (graphics start
// and stop, the graphics utility with the surface and text pools, the
// default screen view over the display surface, the input manager and the
// device modes, the text-input singletons), the two per-frame calls of the
// main loop (UiSystemProcessInput, UiSystemFrameCheck), and
// LoadSurfaceFromFile. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/text_start_params.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/environment/display_mode_entry.h"
#include "framework/widget/widget_forward.h"

namespace qel {
class Surface;
}  // namespace qel

namespace qel::widget {

inline constexpr uint32_t kDefaultSurfacePoolSize = 8388608;
inline constexpr uint32_t kTextPoolSize = 1048576;
inline constexpr float kDefaultFieldOfView = 0.80285144f;  // 46 degrees

struct UiSystemParams {
  UiSystemParams() { systemSetting = -1; }

  void SetDisplay(const uint32_t display_size[3], int32_t width, int32_t height,
                  const DisplayModeEntry* table, int32_t count, int32_t selected_id);

  int32_t displayWidth = 0;
  int32_t displayHeight = 0;
  uint32_t displayWord = 0;
  uint32_t utilityWord0 = 0;
  uint32_t utilityWord1 = 0;
  void* defaultSurfacePoolMemory = nullptr;
  uint32_t defaultSurfacePoolSize = 0;
  void* textPoolMemory = nullptr;
  uint32_t textPoolSize = 0;
  // The text start-up's settings, handed on through the graphics utility:
  // the font heap's size (0: its default), the language read from the
  // system settings (-1: none given), the fonts in memory and the image
  // font in memory.
  uint32_t fontHeapSize = 0;
  int32_t systemSetting = -1;
  TextFontMemory fontMemory[4];
  const void* imageFontData = nullptr;
  uint32_t imageFontSize = 0;
  // Set: no text start-up.
  uint8_t utilityFlag = 0;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  int32_t layoutWidth = 0;
  int32_t layoutHeight = 0;
  float fieldOfView = 0.0f;
  int32_t modeCount = 0;
  int32_t selectedModeId = 0;
  const DisplayModeEntry* modeTable = nullptr;
  uint32_t inputMode = 0;
  uint32_t motionMode = 0;
  void* imeSession = nullptr;
  void* imeEventBridge = nullptr;
  // The application's web dialog handler (a WebDialogHandler's address).
  uintptr_t webViewParam = 0;
  void* webViewInterface = nullptr;
};

struct GraphicsSettings {
  void Init(int32_t width, int32_t height, const DisplayModeEntry* table, int32_t count,
            int32_t selected_id);

  int32_t displayWidth = 0;
  int32_t displayHeight = 0;
  uint32_t displayWord = 0;
  int32_t displayMode = 0;
  uint32_t memorySizes[5] = {};
};

// The text-input singletons belong to the text views' library, which
// installs how they are made and freed and the IME client's locks; without
// it they stay null.
struct TextInputHooks {
  void* (*create_copy_paste_menu)() = nullptr;
  void* (*create_ime_session)() = nullptr;
  void* (*create_ime_event_bridge)() = nullptr;
  // Frees a singleton that UiSystemInit made: kind 0 menu, 1 session,
  // 2 bridge.
  void (*destroy)(int32_t kind, void* object) = nullptr;
  void (*init_locks)() = nullptr;
  void (*term_locks)() = nullptr;
};
void InstallTextInputHooks(const TextInputHooks& hooks);

[[nodiscard]] int32_t UiSystemStartGraphics(const GraphicsSettings& settings);
void UiSystemStopGraphics();
void UiSystemFinalize();
// 0, or the negative result of the graphics utility's start or of the
// default screen view (the widgets' road to the display).
[[nodiscard]] int32_t UiSystemInit(UiSystemParams* params);
int32_t UiSystemTerm();
void UiSystemSetEnvironment(Environment* environment);
Environment* UiSystemGetEnvironment();
int32_t UiSystemFrameCheck();
void UiSystemProcessInput();
void* GetCopyPasteMenu();
void* GetImeSession();
void* GetImeEventBridge();
uintptr_t UiSystemGetWebViewParam();
void* UiSystemGetWebViewInterface();
// The projection distance of a layout width under a field of view, in
// single precision: (width / 2) / tan(fov / 2).
float ProjectionDistance(int32_t layout_width, float field_of_view);
// The display mode given to graphics start, and its display-mode-4 flag.
int32_t UiSystemDisplayMode();
uint8_t UiSystemDisplayMode4Flag();

// Decodes an image file into a surface of the default pool. 0; -1 when the
// file cannot be opened or read whole (empty, short read, or too large to
// buffer); else the decoder's result. `out` is left alone on failure.
[[nodiscard]] int32_t LoadSurfaceFromFile(const char* path, Surface** out);

}  // namespace qel::widget
