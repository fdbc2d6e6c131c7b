/*
 * Brings the UI layer up and down in a fixed order and keeps its process-wide state in one
 * function-local object. UiSystemStartGraphics has to run before UiSystemInit, because it records
 * the display mode with which the display surface is made. Init then starts the graphics utility,
 * the default view, the input devices and the text-input singletons, and UiSystemTerm undoes the
 * view, the utility, the input manager and the singletons. LoadSurfaceFromFile stands apart: it
 * reads a whole file into a temporary heap and has the backend decode it.
 */
#include "framework/widget/screen/ui_system.h"

#include <cmath>
#include <limits>
#include <memory>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/resource/file/file.h"
#include "framework/resource/file/file_open_params.h"
#include "framework/resource/file/local_file.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/input/motion_sensor.h"
#include "framework/runtime/input/pad.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/screen/graphics_backend.h"
#include "framework/widget/screen/screen_view.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

// Hooks, display mode and environment survive UiSystemTerm, so a later start finds them in place.
// The owned slots record which singletons were made through the hooks, as opposed to supplied by
// the caller, and are indexed by the kind passed to the destroy hook.
struct UiState {
  int32_t displayMode = 0;
  uint8_t displayMode4 = 0;
  void* copyPasteMenu = nullptr;
  void* imeSession = nullptr;
  void* imeEventBridge = nullptr;
  void* owned[3] = {nullptr, nullptr, nullptr};
  uintptr_t webViewParam = 0;
  void* webViewInterface = nullptr;
  Environment* environment = nullptr;
  TextInputHooks hooks;
};

UiState& State() {
  static UiState state;
  return state;
}

// Added to the file's size when its heap is made, so that an aligned block of the full size can
// fit beside what the heap needs for itself.
constexpr uint32_t kReadSlack = 1024;

// Prints the low 32 bits in hexadecimal, so -1 appears as ffffffff.
void LogError(const char* what, int64_t value) {
  tovKernelPrintf("[ERROR]%s: %08x\n", what, static_cast<uint32_t>(value));
}

}  // namespace

// Copies the whole table. It has to be in place before UiSystemInit for singletons to be made, and
// should stay the same until UiSystemTerm, which frees them through whatever table is then
// installed.
void InstallTextInputHooks(const TextInputHooks& hooks) { State().hooks = hooks; }

// The selected mode's screen size wins over the width and height passed in. If either side of the
// result is below 1, screen and layout both take the display's size. With no matching entry, a
// 3840x2160 display and 1920x1080 passed, screen and layout become 1920x1080; with a width of 0
// passed, both become 3840x2160.
void UiSystemParams::SetDisplay(const uint32_t display_size[3], int32_t width, int32_t height,
                                const DisplayModeEntry* table, int32_t count,
                                int32_t selected_id) {
  displayWidth = static_cast<int32_t>(display_size[0]);
  displayHeight = static_cast<int32_t>(display_size[1]);
  displayWord = display_size[2];
  modeTable = table;
  modeCount = count;
  selectedModeId = selected_id;
  int32_t w = width;
  int32_t h = height;
  const DisplayModeEntry* entry = Environment::FindEntryById(table, count, selected_id);
  if (entry != nullptr) {
    w = static_cast<int32_t>(entry->screenWidth);
    h = static_cast<int32_t>(entry->screenHeight);
  }
  if (w < 1 || h < 1) {
    screenWidth = layoutWidth = displayWidth;
    screenHeight = layoutHeight = displayHeight;
  } else {
    screenWidth = w;
    screenHeight = h;
    layoutWidth = entry != nullptr ? static_cast<int32_t>(entry->layoutWidth) : w;
    layoutHeight = entry != nullptr ? static_cast<int32_t>(entry->layoutHeight) : h;
  }
  // UiSystemInit divides by the tangent of half this angle, so the struct's initial 0 would give
  // no finite distance.
  fieldOfView = kDefaultFieldOfView;
}

// A matching table entry overrides the passed size. SetupDisplaySize fills a scratch parameter
// block, from which the display words are copied back.
void GraphicsSettings::Init(int32_t width, int32_t height, const DisplayModeEntry* table,
                            int32_t count, int32_t selected_id) {
  if (const DisplayModeEntry* entry = Environment::FindEntryById(table, count, selected_id)) {
    width = static_cast<int32_t>(entry->displayWidth);
    height = static_cast<int32_t>(entry->displayHeight);
  }
  GraphicsStartParams display;
  SetupDisplaySize(&display, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0);
  displayWidth = static_cast<int32_t>(display.display_width);
  displayHeight = static_cast<int32_t>(display.display_height);
  displayWord = display.display_word;
  displayMode = 0;
  // In the order UiSystemStartGraphics reads them: system heap 1 MiB, video heap 0, ring buffer 1
  // MiB, parameter buffer 2 MiB, reserved 0.
  const uint32_t sizes[5] = {1048576, 0, 1048576, 2097152, 0};
  for (int32_t i = 0; i < 5; ++i) memorySizes[i] = sizes[i];
}

int32_t UiSystemStartGraphics(const GraphicsSettings& settings) {
  GraphicsStartParams params;
  params.display_width = static_cast<uint32_t>(settings.displayWidth);
  params.display_height = static_cast<uint32_t>(settings.displayHeight);
  params.display_word = settings.displayWord;
  params.display_mode = settings.displayMode;
  params.system_heap_size = settings.memorySizes[0];
  params.video_heap_size = settings.memorySizes[1];
  params.ring_buffer_size = settings.memorySizes[2];
  params.parameter_buffer_size = settings.memorySizes[3];
  params.reserved = settings.memorySizes[4];
  // Recorded before the start and kept even if it fails; UiSystemInit passes it on when it creates
  // the display surface.
  State().displayMode = settings.displayMode;
  if (settings.displayMode == 4) State().displayMode4 = 1;
  return GraphicsBackend::Get().GraphicsStart(params);
}

void UiSystemStopGraphics() { GraphicsBackend::Get().GraphicsStop(); }

void UiSystemFinalize() {}

// The distance at which the layout width exactly fills the field of view, given in radians. A
// width of 1920 at the default angle gives 960 / 0.4245, about 2262.
float ProjectionDistance(int32_t layout_width, float field_of_view) {
  return (static_cast<float>(layout_width) / 2.0f) / std::tan(field_of_view / 2.0f);
}

// Writes back into the caller's parameters: pool sizes and blocks allocated here, and the display
// size of the selected mode. Graphics must already be started.
int32_t UiSystemInit(UiSystemParams* params) {
  GraphicsBackend& backend = GraphicsBackend::Get();
  // A size of 0 asks for a block to be allocated here. A caller that sets a size has to supply the
  // memory as well.
  if (params->defaultSurfacePoolSize == 0) {
    params->defaultSurfacePoolSize = kDefaultSurfacePoolSize;
    params->defaultSurfacePoolMemory =
        backend.AllocMemory(kDefaultSurfacePoolSize, "TovQelDefaultSurfacePool");
  }
  if (params->textPoolSize == 0) {
    params->textPoolSize = kTextPoolSize;
    params->textPoolMemory = backend.AllocMemory(kTextPoolSize, "TovQelTextPool");
  }
  GraphicsUtilityParams utility;
  utility.word0 = params->utilityWord0;
  utility.word1 = params->utilityWord1;
  utility.surface_pool_base = params->defaultSurfacePoolMemory;
  utility.surface_pool_size = params->defaultSurfacePoolSize;
  utility.text_pool_base = params->textPoolMemory;
  utility.text_pool_size = params->textPoolSize;
  utility.font_heap_size = params->fontHeapSize;
  utility.language = params->systemSetting;
  for (int32_t i = 0; i < 4; ++i) utility.font_memory[i] = params->fontMemory[i];
  utility.image_font_data = params->imageFontData;
  utility.image_font_size = params->imageFontSize;
  utility.skip_text = params->utilityFlag;
  utility.viewport_width = static_cast<uint32_t>(params->screenWidth);
  utility.viewport_height = static_cast<uint32_t>(params->screenHeight);
  utility.focal_length = ProjectionDistance(params->layoutWidth, params->fieldOfView);
  // A start that fails takes down what it set up: the caller will not stop
  // a UI layer that never started.
  const int32_t result = backend.GraphicsUtilityInit(utility);
  if (result < 0) {
    backend.GraphicsUtilityTerm();
    return result;
  }
  // The mode's screen size goes into these locals only, while its display size is written to the
  // parameters.
  int32_t screen_width = params->screenWidth;
  int32_t screen_height = params->screenHeight;
  if (const DisplayModeEntry* entry =
          Environment::FindEntryById(params->modeTable, params->modeCount, params->selectedModeId)) {
    params->displayWidth = static_cast<int32_t>(entry->displayWidth);
    params->displayHeight = static_cast<int32_t>(entry->displayHeight);
    screen_width = static_cast<int32_t>(entry->screenWidth);
    screen_height = static_cast<int32_t>(entry->screenHeight);
  }
  // Without its screen view nothing the widgets draw reaches the display.
  if (const int32_t rc =
          CreateDefaultScreenView(params->displayWidth, params->displayHeight,
                                  params->displayWord, screen_width, screen_height,
                                  State().displayMode);
      rc < 0) {
    // The utility is already up at this point, so it is taken down before the error is returned.
    backend.GraphicsUtilityTerm();
    return rc;
  }
  (void)InputManager::Init(InputManagerParams{static_cast<int32_t>(params->inputMode)});
  (void)Pad::SetMode(0);
  (void)TouchPanel::SetMode(0, 0);
  (void)TouchPanel::SetMode(1, 0);
  (void)MotionSensor::SetMode(static_cast<int32_t>(params->motionMode));
  UiState& state = State();
  // The caller's objects go in first, so that the loop below sees them and makes no replacement.
  state.imeSession = params->imeSession;
  state.imeEventBridge = params->imeEventBridge;
  // The locks come before the singletons are made, and UiSystemTerm ends them after the singletons
  // are destroyed.
  if (state.hooks.init_locks != nullptr) state.hooks.init_locks();
  // Addresses of the state's fields, in the same order as the makers and the destroy kinds, so one
  // index serves all three.
  void** singletons[3] = {&state.copyPasteMenu, &state.imeSession, &state.imeEventBridge};
  void* (*makers[3])() = {state.hooks.create_copy_paste_menu, state.hooks.create_ime_session,
                          state.hooks.create_ime_event_bridge};
  for (int32_t i = 0; i < 3; ++i) {
    // A supplied object stays out of the owned slots, and UiSystemTerm therefore never frees it.
    if (*singletons[i] != nullptr || makers[i] == nullptr) continue;
    *singletons[i] = makers[i]();
    state.owned[i] = *singletons[i];
  }
  state.webViewParam = params->webViewParam;
  state.webViewInterface = params->webViewInterface;
  return 0;
}

// The default view goes first, since it holds a reference to the display surface, and the graphics
// utility after it.
int32_t UiSystemTerm() {
  const int32_t result = DestroyDefaultScreenView();
  GraphicsBackend::Get().GraphicsUtilityTerm();
  (void)InputManager::Term();
  UiState& state = State();
  for (int32_t i = 0; i < 3; ++i) {
    if (state.owned[i] != nullptr && state.hooks.destroy != nullptr) {
      state.hooks.destroy(i, state.owned[i]);
    }
    // Cleared even when no destroy hook is installed, so a later UiSystemTerm cannot free the same
    // object twice.
    state.owned[i] = nullptr;
  }
  if (state.hooks.term_locks != nullptr) state.hooks.term_locks();
  state.copyPasteMenu = nullptr;
  state.imeSession = nullptr;
  state.imeEventBridge = nullptr;
  state.webViewParam = 0;
  state.webViewInterface = nullptr;
  return result;
}

// Keeps a bare pointer without taking ownership. UiSystemTerm does not reset it, so the owner
// passes null before the environment goes away.
void UiSystemSetEnvironment(Environment* environment) { State().environment = environment; }
Environment* UiSystemGetEnvironment() { return State().environment; }
int32_t UiSystemFrameCheck() { return 0; }

// System events are handled before either group of listeners is served. Results are dropped, so a
// failing step does not hold back the next.
void UiSystemProcessInput() {
  (void)InputManager::HandleSystemEvents(0.0f);
  (void)InputManager::DispatchToListenersA();
  (void)InputManager::DispatchToListenersB(0);
}

// Null before UiSystemInit and after UiSystemTerm, and also in between when no hook made one.
void* GetCopyPasteMenu() { return State().copyPasteMenu; }
void* GetImeSession() { return State().imeSession; }
void* GetImeEventBridge() { return State().imeEventBridge; }
uintptr_t UiSystemGetWebViewParam() { return State().webViewParam; }
void* UiSystemGetWebViewInterface() { return State().webViewInterface; }
int32_t UiSystemDisplayMode() { return State().displayMode; }
uint8_t UiSystemDisplayMode4Flag() { return State().displayMode4; }

int32_t LoadSurfaceFromFile(const char* path, Surface** out) {
  int32_t status = 0;
  SharedRef<File> file = LocalFile::Open(path, kFileOpenRead, 0, &status);
  if (file.Get() == nullptr) return -1;
  const int64_t size = file->GetSize();
  // An empty file, or one whose buffer and slack overflow the heap's size,
  // cannot be buffered.
  if (size <= 0 || size > static_cast<int64_t>(std::numeric_limits<uint32_t>::max() - kReadSlack)) {
    LogError("LoadSurfaceFromFile: file cannot be buffered", static_cast<int32_t>(size));
    return -1;
  }
  // A heap just for this load, gone on return; each path that got a buffer frees it first.
  auto heap = std::make_unique<HeapAllocator>(nullptr, static_cast<size_t>(size) + kReadSlack,
                                              "TovQelHeap");
  auto* buffer = static_cast<uint8_t*>(heap->Memalign(16, static_cast<size_t>(size)));
  if (buffer == nullptr) return -1;
  const int32_t read = file->Read(buffer, static_cast<uint32_t>(size));
  // The count is a signed 32-bit number, so a file above 2147483647 bytes cannot match its size
  // and is turned away here.
  if (read < 0 || read != size) {
    // A short read would hand the decoder bytes that were never read.
    LogError("LoadSurfaceFromFile: short read", read);
    heap->Free(buffer);
    return -1;
  }
  int32_t result = 0;
  Surface* surface = GraphicsBackend::Get().CreateSurfaceFromImage(
      GetDefaultSurfacePool(), buffer, static_cast<uint32_t>(size), &result);
  // The file's bytes are released as soon as the decoder returns, whether or not it made a
  // surface.
  heap->Free(buffer);
  if (surface == nullptr) return result;
  *out = surface;
  return 0;
}

}  // namespace qel::widget
