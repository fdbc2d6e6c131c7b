// ImageInfo: what an image is and what decoding it will produce.
//
// An image source fills it when it opens the data (a decoder's header read),
// the image core then adjusts the output size, the clip rectangle and the
// scale mode on request, and the buffers are sized from it. Every size figure
// is computed in 64 bits; a buffer whose figure does not fit 32 bits is
// refused where it would be allocated (kImageErrorNoMemory).
//
// Levels: with level layout 1 each level halves the previous width and height
// (rounding up), as a mipmap chain does; with any other layout every level has
// the output size.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_types.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class ImageInfo : public GlobalHeapObject {
 public:
  ImageInfo() = default;
  ImageInfo(const ImageInfo&) = default;
  ImageInfo& operator=(const ImageInfo&) = default;
  virtual ~ImageInfo() = default;

  // Format-specific properties. The image core never asks them; the base
  // answers false for all of them.
  virtual bool GetBoolProperty(uint32_t id, bool* value) const;
  virtual bool GetIntProperty(uint32_t id, int32_t* value) const;
  virtual bool GetUintProperty(uint32_t id, uint32_t* value) const;
  virtual bool GetFloatProperty(uint32_t id, float* value) const;

  // BitsPerPixel of the pixel format.
  int32_t GetBitsPerPixel() const;
  // Bytes of one palette entry: BitsPerPixel of the palette format / 8.
  int32_t GetPaletteEntryBytes() const;
  // Width and height of `level` (negative levels count as 0).
  void GetLevelSize(int32_t level, int32_t* width, int32_t* height) const;
  // The valid rectangle of `level`: with level layout 1 each of x, y, width
  // and height is halved per level, rounding up.
  ImageRect GetLevelRect(int32_t level) const;
  // A x ceil(ceil(bits x width / 8) / A), A the row alignment (0 counts as 1).
  uint64_t GetRowPitch(int32_t level) const;
  // Row pitch x (B x ceil(height / B)), B the row-count alignment (0 counts
  // as 1). A level of a DXT format holds at least its whole blocks: rows of
  // blocks at GetBlockRowPitch, ceil(height / 4) of them (a level below 4 x 4
  // pixels is still one block).
  uint64_t GetLevelByteSize(int32_t level) const;
  // DXT formats: bytes from one row of 4 x 4 blocks to the next, the larger
  // of 4 row pitches and ceil(width / 4) blocks. 0 for other formats.
  uint64_t GetBlockRowPitch(int32_t level) const;

  int32_t pixel_format = -1;
  int32_t palette_format = -1;  // -1 without palette
  // The memory layout of the pixels (MemoryLayout; 1 = linear rows).
  uint32_t pixel_order = 0;
  uint32_t palette_count = 0;
  int32_t source_width = 0;
  int32_t source_height = 0;
  int32_t output_width = 0;
  int32_t output_height = 0;
  // Where the picture lies in the decoded buffer; (0, 0, output size).
  ImageRect valid_rect;
  // The part of the source to decode.
  ImageRect clip_rect;
  uint32_t file_format = 0;  // ImageFileFormat
  // 1: a mipmap chain; other values: every level at the output size.
  uint32_t level_layout = 0;
  // 1 for GIF images and for PIK images whose frame type is 3 (the BMP
  // source also sets 1); the image core does not read it.
  uint32_t frame_type = 0;
  // Rows are padded to a multiple of this many bytes.
  uint16_t row_alignment = 0;
  // The row count of a level is padded to a multiple of this.
  uint16_t row_count_alignment = 0;
  // Resampling used when the output size differs from the clip size.
  int32_t scale_mode = 1;
};

// Bytes of a buffer of `width` x `height` pixels of `format` with the given
// alignments (0 counts as 1): the row pitch times the aligned row count, in
// 64 bits. Negative sizes count as 0.
uint64_t ComputeImageBufferSize(int32_t width, int32_t height, uint16_t row_alignment,
                                uint16_t row_count_alignment, int32_t format);

// Halves `value` `times` times, rounding up each time (a level's figure).
int32_t HalveRoundingUp(int32_t value, int32_t times);

}  // namespace qel
