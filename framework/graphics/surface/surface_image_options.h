// What a caller asks of a surface made from an image, and what it is told
// back. Every field is optional: a default-constructed record (or none at all)
// keeps the image as it is, and the defaults are those the resource and file
// loaders use.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_types.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class HeapAllocator;
class Image;
class Surface;
class SurfacePool;

// Takes and gives back the block a file's encoded bytes are read into.
using SurfaceDataAllocate = void* (*)(uint32_t size, void* argument);
using SurfaceDataFree = void (*)(void* block, void* argument);
// Makes the surface in place of the default path; leaving `out` empty fails
// the creation with 0x80AF2200.
using SurfaceFactory = void (*)(RefPtr<Surface>* out, SurfacePool* pool,
                                const SharedRef<Image>& image, uint32_t page_count,
                                uint32_t mip_count, void* argument);
// Sees the final image before its surface is made; a negative answer ends
// the creation with that answer.
using SurfaceImageHook = int32_t (*)(const SharedRef<Image>& image, void* argument);

struct SurfaceImageOptions {
  // Where a file's encoded bytes are read (null: the allocator below, else
  // the framework heap).
  HeapAllocator* decode_heap = nullptr;
  // Alignment of the surface's pixel memory in bytes (0: the sizing rules').
  uint32_t pixel_alignment = 0;
  // Out: 0 or the failure code of the last creation.
  int32_t result = 0;
  // Out: the block that held a file's encoded bytes (already freed when the
  // call returns) and how many bytes were handed to the decoder.
  void* data_block = nullptr;
  uint32_t data_size = 0;
  // Colour tables come from this pool (null: the surface's pool).
  SurfacePool* clut_pool = nullptr;
  // Used when set and no decode heap is given.
  SurfaceDataAllocate allocate = nullptr;
  void* allocate_argument = nullptr;
  SurfaceDataFree free = nullptr;
  void* free_argument = nullptr;
  SurfaceFactory factory = nullptr;
  void* factory_argument = nullptr;
  SurfaceImageHook image_hook = nullptr;
  void* image_hook_argument = nullptr;
  // Encoded data larger than this many KiB fails with 0x80AF2208 (0: no
  // limit).
  uint32_t size_limit_kib = 0;
  // Handed to the image when the function is set.
  ImageCancelFunction cancel = nullptr;
  void* cancel_argument = nullptr;
  // Applied when the width and height are above 0. Coordinates below 0
  // count as 0; without an output size the surface takes the clipped size.
  int32_t clip_x = 0;
  int32_t clip_y = 0;
  int32_t clip_width = 0;
  int32_t clip_height = 0;
  // Applied when both are above 0; with keep_aspect the picture fits inside
  // this size at the clipped picture's aspect ratio.
  int32_t output_width = 0;
  int32_t output_height = 0;
  uint8_t keep_aspect = 1;
  int32_t scale_mode = ScaleMode::Nearest;
  // The part of a file to read (0: to the end; from the start).
  uint32_t read_length = 0;
  uint32_t read_offset = 0;
  // Non-zero: decode from the file itself instead of reading it into memory.
  uint32_t stream = 0;
  // Quarter turns clockwise; flip mode (1 mirrors rows, 2 reverses them);
  // a pixel format to convert to (-1: keep) with its conversion option; a
  // border of that many pixels.
  int32_t rotation = 0;
  int32_t flip = 0;
  int32_t target_format = -1;
  uint32_t target_option = 0;
  int32_t border = 0;
  // 3: a linear image is held in the tiled layout.
  int32_t layout_request = 0;
};

}  // namespace qel
