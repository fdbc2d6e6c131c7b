// What the image benchmarks share: a heap large enough for full-size
// pictures, and source buffers filled with a deterministic pattern.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace bench {

inline qel::HeapAllocator* BenchHeap() {
  static qel::HeapAllocator* heap = new qel::HeapAllocator(nullptr, size_t{512} << 20, "bench");
  return heap;
}

// A picture of `format` with linear rows packed at one byte alignment.
struct BenchPicture {
  BenchPicture(int32_t format, int32_t width, int32_t height) : pixels(BenchHeap()), palette(BenchHeap()) {
    info.pixel_format = format;
    info.pixel_order = 1;
    info.source_width = info.output_width = width;
    info.source_height = info.output_height = height;
    info.valid_rect = {0, 0, width, height};
    info.clip_rect = info.valid_rect;
    info.row_alignment = 1;
    info.row_count_alignment = 1;
    if (!pixels.Init(1, 1) || !pixels.SizeFromInfo(info) || !pixels.Allocate()) std::abort();
    Fill(pixels.GetEntry(0)->data, pixels.GetEntry(0)->size);
    if (!palette.Init(1, 1)) std::abort();
    if (format == 21 || format == 22) {
      info.palette_format = 4;
      info.palette_count = format == 21 ? 16 : 256;
      if (!palette.SizeForPalette(info) || !palette.Allocate()) std::abort();
      Fill(palette.GetEntry(0)->data, palette.GetEntry(0)->size);
    } else if (!palette.Allocate()) {
      std::abort();
    }
  }
  static void Fill(uint8_t* data, uint32_t size) {
    uint32_t x = 12345;
    for (uint32_t i = 0; i < size; ++i) {
      x = x * 1103515245u + 12345u;
      // Smooth gradients with a little noise, like real pictures.
      data[i] = static_cast<uint8_t>((i / 7 + (i >> 12)) ^ ((x >> 24) & 7));
    }
  }
  uint8_t* Data() const { return pixels.GetEntry(0)->data; }
  qel::ImageInfo info;
  qel::ImageBuffer pixels;
  qel::ImageBuffer palette;
};

}  // namespace bench
