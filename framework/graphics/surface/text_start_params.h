// The text start-up record that graphics start-up fills and hands to the
// text system (through the text seam of graphics_seams.h).
#pragma once

#include <cstdint>

namespace qel {

struct TextFontMemory {
  const void* data = nullptr;
  uint32_t size = 0;
};

struct TextStartParams {
  void* surface_memory = nullptr;  // the block all text surfaces are made in
  uint32_t surface_memory_size = 0;
  uint32_t font_heap_size = 0;  // 0: 1048576
  int32_t language = -1;        // the framework's language number for the fonts
  TextFontMemory font_memory[4];
  const char* font_paths[4] = {};
  const void* image_font_data = nullptr;  // the emoji image font in memory
  uint32_t image_font_size = 0;
  const char* image_font_path = nullptr;  // null or empty: the default path
};

}  // namespace qel
