// Resampling of decoded pixel data.
//
// ResizeImage scales one image level: scale mode 1 samples the nearest pixel
// (any fixed pixel size: 4, 8, 16 and 32 bits), modes 2 to 8 resample four-byte
// pixels with a separable filter (triangle, box, bell, Hermite, cubic B-spline,
// Mitchell-Netravali, Lanczos-3) in two passes over fixed-point weights.
// DownsampleHalfRgba8 halves a four-byte-per-pixel picture with a 2 x 2 box,
// for mipmap levels.
//
// Filtered arithmetic, for each byte of a pixel and each contributor in order:
// term := (c x w x 256 + 32768) >> 16 (c the source byte, w the weight in
// units of 1/16384 held as a signed 16-bit value), the terms summed in 16-bit
// arithmetic, the result (sum >> 6) clamped to 0..255. A weight of 16384
// reproduces a byte exactly.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_types.h"

namespace qel {

class HeapAllocator;

// A filter of a scale mode: the weight at distance x.
using ResampleFilter = float (*)(float x);

// The filter and support radius of modes 1 to 8 (mode 1: the box); false for
// any other mode.
[[nodiscard]] bool GetResampleFilter(int32_t mode, ResampleFilter* filter, float* radius);

// One source pixel's share of an output pixel.
struct ResampleContributor {
  uint32_t offset;  // byte offset of the source pixel in its line (index x 4)
  int32_t weight;   // units of 1/16384
};

// The contributors of one output position.
struct ResampleWeight {
  uint32_t count;
  ResampleContributor* contributors;
};

// The weight table of `destination_size` positions resampling
// `source_size` pixels with the filter of `mode`; null, with
// kImageErrorNoMemory, when memory runs out (also for sizes below 1 or an
// unknown mode, with kImageErrorUnsupported). Memory comes from `heap`, or the
// global heap when null.
ResampleWeight* BuildResampleWeights(int32_t source_size, int32_t destination_size, int32_t mode,
                                     HeapAllocator* heap);
void FreeResampleWeights(ResampleWeight* table, int32_t count, HeapAllocator* heap);

// Scales one level. False with kImageErrorUnsupported when the destination
// has no data or is smaller than its rows need, or for a format or mode the
// routine does not take (mode 1: formats 0, 1, 2, 4, 6, 21, 22, 23, 24; modes
// 2 to 8: formats 4 and 6), and with kImageErrorNoMemory when memory runs out.
[[nodiscard]] bool ResizeImage(ImageEntry* destination, const uint8_t* source,
                               uint64_t destination_pitch, uint64_t source_pitch,
                               int32_t source_width, int32_t source_height, int32_t format,
                               int32_t destination_width, int32_t destination_height,
                               int32_t scale_mode, HeapAllocator* heap);

// The two filtered passes over four-byte pixels; false with the weight
// table's code (kImageErrorNoMemory, or kImageErrorUnsupported for a mode
// without a filter or a source below 1 x 1).
[[nodiscard]] bool ResizeImageFiltered(uint8_t* destination, const uint8_t* source,
                                       uint64_t destination_pitch, uint64_t source_pitch,
                                       int32_t source_width, int32_t source_height,
                                       int32_t destination_width, int32_t destination_height,
                                       int32_t mode, HeapAllocator* heap);

// Writes source height / 2 rows of source width / 2 pixels, each byte the
// average of the same byte of a 2 x 2 block. Nothing for a null pointer.
// With the width a multiple of 4 the averages round up in two steps (rows,
// then columns); otherwise each byte is the sum of the four >> 2.
void DownsampleHalfRgba8(uint8_t* destination, const uint8_t* source,
                         uint64_t destination_pitch, uint64_t source_pitch,
                         int32_t source_width, int32_t source_height);

// Nearest-neighbour sampling of 8-, 16- and 32-bit pixels: column x takes
// source column trunc((x + 0.5) x source width / destination width), rows
// likewise; a destination row whose source row repeats is copied from the row
// above. False, with kImageErrorNoMemory, when the column table cannot be
// allocated. Pitches are in bytes.
[[nodiscard]] bool ResizeNearest8(uint8_t* destination, const uint8_t* source,
                                  uint64_t destination_pitch, uint64_t source_pitch,
                                  int32_t source_width, int32_t source_height, int32_t format,
                                  int32_t destination_width, int32_t destination_height,
                                  HeapAllocator* heap);
[[nodiscard]] bool ResizeNearest16(uint8_t* destination, const uint8_t* source,
                                   uint64_t destination_pitch, uint64_t source_pitch,
                                   int32_t source_width, int32_t source_height, int32_t format,
                                   int32_t destination_width, int32_t destination_height,
                                   HeapAllocator* heap);
[[nodiscard]] bool ResizeNearest32(uint8_t* destination, const uint8_t* source,
                                   uint64_t destination_pitch, uint64_t source_pitch,
                                   int32_t source_width, int32_t source_height, int32_t format,
                                   int32_t destination_width, int32_t destination_height,
                                   HeapAllocator* heap);
// The same for 4-bit pixels (two a byte, the left one in the low nibble).
[[nodiscard]] bool ResizeNearest4(uint8_t* destination, const uint8_t* source,
                                  uint64_t destination_pitch, uint64_t source_pitch,
                                  int32_t source_width, int32_t source_height,
                                  int32_t destination_width, int32_t destination_height,
                                  HeapAllocator* heap);

}  // namespace qel
