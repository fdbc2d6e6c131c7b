// Graphics start-up, the per-frame graphics step and shut-down: the entry
// points of the framework's user-interface layer.
//
// A run goes SetupDisplaySize, GraphicsStart (the GPU library, the graphics
// heaps, the GPU context), GraphicsUtilityInit (the viewport, the effect
// world's cameras, the default surface pool, the global draw context, text),
// the display surface (display_surface.h), frames (GraphicsBeginFrame,
// GraphicsFrame, the render hooks, begin-frame, drawing, flip), then
// GraphicsUtilityTerm and GraphicsStop. Everything runs on the thread of the
// framework main loop. Steps that belong to libraries above graphics go
// through graphics_seams.h.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/text_start_params.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class BasicDrawer;

// Nine words.
struct GraphicsStartParams {
  uint32_t display_width = 0;
  uint32_t display_height = 0;
  uint32_t display_word = 0;
  int32_t display_mode = 0;            // display_surface.h; 4 needs no GPU library
  uint32_t system_heap_size = 0;       // the framework passes 1048576
  uint32_t video_heap_size = 0;        // 0
  uint32_t ring_buffer_size = 0;       // 1048576
  uint32_t parameter_buffer_size = 0;  // 2097152
  uint32_t reserved = 0;
};

// Twenty-two words; addresses are pointer-sized here.
struct GraphicsUtilityParams {
  uint32_t word0 = 0;  // handed on unchanged
  uint32_t word1 = 0;
  void* surface_pool_base = nullptr;
  uint32_t surface_pool_size = 0;  // 0: the current default pool stays
  void* text_pool_base = nullptr;
  uint32_t text_pool_size = 0;
  // Text settings, handed to the text start-up.
  uint32_t font_heap_size = 0;
  int32_t language = -1;
  TextFontMemory font_memory[4];
  const void* image_font_data = nullptr;
  uint32_t image_font_size = 0;
  uint8_t skip_text = 0;  // non-zero: no text start-up
  uint32_t viewport_width = 0;
  uint32_t viewport_height = 0;
  float focal_length = 0.0f;  // (height / 2) / tan(field of view / 2), by the caller
};

// Fills the display-size words of the record.
void SetupDisplaySize(GraphicsStartParams* out, uint32_t width, uint32_t height, uint32_t word);

// 0, or kQglErrorNoMemory when a graphics heap that was asked for could not
// be built (everything is stopped again then), or the GPU context's failure
// code (the GPU library and the heaps are stopped again too).
[[nodiscard]] int32_t GraphicsStart(const GraphicsStartParams& params);
void GraphicsStop();

// 0, or the first failure's code (each named in a log line) when the effect
// world, the default surface pool, the draw context or the text start-up
// could not be made; the rest is still set up, and GraphicsUtilityTerm
// takes down what was. Needs a started GPU context for the viewport and
// the drawer's programs; without one the viewport is skipped with a log
// line.
[[nodiscard]] int32_t GraphicsUtilityInit(const GraphicsUtilityParams& params);
void GraphicsUtilityTerm();

// The per-frame step: the context's frame time (which counts the frame),
// then, once per new frame-counter value, the input snapshot and the
// viewport size in its pointer record. Returns 0.
[[nodiscard]] int32_t GraphicsFrame();
// The environment's begin-frame hook: nothing to do. Returns 0.
[[nodiscard]] int32_t GraphicsBeginFrame();

// The global draw context: every draw object takes a counted copy.
SharedRef<BasicDrawer>* GetDrawContext();

// What the last GraphicsStart and GraphicsUtilityInit were given.
const GraphicsStartParams& GetGraphicsStartParams();
const GraphicsUtilityParams& GetGraphicsUtilityParams();

}  // namespace qel
