// GraphicsBackend: what the UI layer and the environment ask of graphics
// start-up, the graphics utility and the display surface, behind one small
// interface so that the widget core runs with or without a display.
//
// Until a backend is installed the default one answers every start-up with
// 0 and has no display surface: frames are then never drawn (frameActive
// stays 0), while input, updates and the view stack run as usual. Installed
// once at start-up (or by a test), on the main-loop thread.
#pragma once

#include <cstdint>

namespace qel {
class Surface;
class SurfacePool;
}  // namespace qel

namespace qel::widget {

struct GraphicsStartParams {
  int32_t width = 0;
  int32_t height = 0;
  int32_t displayMode = 0;
  uint32_t memorySizes[5] = {};
};

struct GraphicsUtilityParams {
  uint32_t word0 = 0;
  uint32_t word1 = 0;
  void* defaultSurfacePoolMemory = nullptr;
  uint32_t defaultSurfacePoolSize = 0;
  void* textPoolMemory = nullptr;
  uint32_t textPoolSize = 0;
  uint32_t word2 = 0;
  int32_t systemSetting = -1;
  uint32_t words3to12[10] = {};
  uint8_t flag = 0;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  float projectionDistance = 0.0f;
};

class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;

  // The installed backend (never null: the default one until another is
  // installed). Install(nullptr) puts the default back.
  static GraphicsBackend& Get();
  static void Install(GraphicsBackend* backend);

  [[nodiscard]] virtual int32_t GraphicsStart(const GraphicsStartParams& params) { return 0; }
  virtual void GraphicsStop() {}
  [[nodiscard]] virtual int32_t GraphicsUtilityInit(const GraphicsUtilityParams& params) {
    return 0;
  }
  virtual void GraphicsUtilityTerm() {}
  // A named graphics memory block of kind 0 (sizes rounded to 4 KiB), or
  // null; freed with FreeMemory.
  virtual void* AllocMemory(uint32_t size, const char* name);
  virtual void FreeMemory(void* block);

  // The surface over the display's frame buffers, with one reference for
  // the caller; null when there is no display.
  virtual Surface* CreateDisplaySurface(int32_t width, int32_t height, int32_t display_mode) {
    return nullptr;
  }
  // The display surface's words: its mode state (0..4) and display state
  // (1: a frame may be drawn).
  virtual int32_t ModeState(Surface* display) { return 0; }
  virtual int32_t DisplayState(Surface* display) { return 0; }
  virtual void BeginFrameLocked(Surface* display) {}
  virtual void FlipLocked(Surface* display) {}
  virtual void EndFrame(Surface* display) {}
  virtual void WaitFlip() {}
  // Marks the surface so that its next clear does nothing.
  virtual void SkipNextClear(Surface* surface);
  [[nodiscard]] virtual int32_t GraphicsFrame(int32_t width, int32_t height, uint32_t word) {
    return 0;
  }
  virtual void GraphicsBeginFrame() {}
  virtual void CallRenderHooks() {}

  // Decodes an image file's bytes into a surface of the pool (one reference
  // for the caller); null with *result set when it does not decode.
  virtual Surface* CreateSurfaceFromImage(SurfacePool* pool, const uint8_t* data, uint32_t size,
                                          int32_t* result);
};

}  // namespace qel::widget
