// GraphicsBackend: what the UI layer and the environment ask of graphics
// start-up, the graphics utility and the display surface, behind one small
// interface.
//
// The backend in place unless another is installed is the graphics layer
// itself: GraphicsStart and GraphicsStop, the utility's start and end, the
// display surface (begin-frame, flip, the end of its frame, WaitFlip), the
// per-frame step, the render hooks, and surfaces decoded from images into a
// pool. A test installs its own to watch or replace a step. Installed once
// at start-up (or by a test), on the main-loop thread.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/graphics_start.h"

namespace qel {
class Surface;
class SurfacePool;
}  // namespace qel

namespace qel::widget {

class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;

  // The installed backend (never null: the graphics layer's until another
  // is installed). Install(nullptr) puts the graphics layer's back.
  static GraphicsBackend& Get();
  static void Install(GraphicsBackend* backend);

  [[nodiscard]] virtual int32_t GraphicsStart(const GraphicsStartParams& params);
  virtual void GraphicsStop();
  [[nodiscard]] virtual int32_t GraphicsUtilityInit(const GraphicsUtilityParams& params);
  virtual void GraphicsUtilityTerm();
  // A named graphics memory block of kind 0 (sizes rounded to 4 KiB), or
  // null; freed with FreeMemory.
  virtual void* AllocMemory(uint32_t size, const char* name);
  virtual void FreeMemory(void* block);

  // The surface over the display's frame buffers (two buffers of the given
  // size, format 4, linear, a 32-bit float depth buffer), with one reference
  // for the caller; null when it cannot be made, its frame memory or its GPU
  // objects included.
  virtual Surface* CreateDisplaySurface(int32_t width, int32_t height, int32_t display_mode);
  // The display surface's words: its mode state (0..4) and display state
  // (1: a frame is begun and may be drawn).
  virtual int32_t ModeState(Surface* display);
  virtual int32_t DisplayState(Surface* display);
  virtual void BeginFrameLocked(Surface* display);
  virtual void FlipLocked(Surface* display);
  // The display surface's end of frame by its mode: the next buffer becomes
  // the one drawn into.
  virtual void EndFrame(Surface* display);
  // Waits until the display has taken the last flipped frame.
  virtual void WaitFlip(Surface* display);
  // Marks the surface so that its next clear does nothing.
  virtual void SkipNextClear(Surface* surface);
  // The per-frame graphics step. The display words are those of the default
  // screen view; the graphics layer reads its own.
  [[nodiscard]] virtual int32_t GraphicsFrame(int32_t width, int32_t height, uint32_t word);
  [[nodiscard]] virtual int32_t GraphicsBeginFrame();
  virtual void CallRenderHooks();

  // Decodes an image file's bytes into a surface of the pool (one reference
  // for the caller); null with *result set to the decoder's code when it
  // does not decode.
  virtual Surface* CreateSurfaceFromImage(SurfacePool* pool, const uint8_t* data, uint32_t size,
                                          int32_t* result);
};

}  // namespace qel::widget
