/*
 * Scales pixels by picking one source pixel for each destination pixel, with no blending. The
 * public functions all end in ResizeNearestRows, which builds one table of source columns, walks
 * the destination rows from the top and calls a row sampler only when the source row changes. The
 * sampler turns table entries into byte or nibble positions, so the table does not depend on the
 * pixel size.
 */
#include <cstring>

#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/resample/image_resample.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace qel {
namespace {

// trunc((i + 0.5) x ratio) in single precision, kept inside the source
// (rounding can carry the last position onto the size itself).
inline int32_t SampleIndex(int32_t i, float ratio, int32_t source_size) {
  // The added half samples at pixel centres. With 2 source and 4 destination positions the ratio
  // is 0.5, so 0 to 3 give 0.25, 0.75, 1.25 and 1.75, truncated to 0, 0, 1 and 1.
  const auto index = static_cast<int32_t>((static_cast<float>(i) + 0.5f) * ratio);
  return index < source_size ? index : source_size - 1;
}

uint32_t* ColumnTable(int32_t source_width, int32_t destination_width, uint32_t scale,
                      HeapAllocator* heap) {
  // The product is taken in 64 bits and a size that does not fit 32 bits is refused before an
  // allocator sees it: a width of 1073741824 needs 4294967296 bytes and takes the same no-memory
  // path as a failed allocation.
  const uint64_t bytes = uint64_t{4} * static_cast<uint64_t>(destination_width);
  void* block = bytes > UINT32_MAX ? nullptr
                                   : (heap != nullptr ? heap->Alloc(bytes) : GlobalAlloc(bytes));
  auto* table = static_cast<uint32_t*>(block);
  if (table == nullptr) {
    static_cast<void>(FailImage("ResizeNearest", "no memory for the column table",
                                kImageErrorNoMemory));
    return nullptr;
  }
  const float rx = static_cast<float>(source_width) / static_cast<float>(destination_width);
  for (int32_t x = 0; x < destination_width; ++x) {
    // Entries are source pixel indexes times `scale`; ResizeNearestRows passes 1, and the samplers
    // do their own conversion to bytes.
    table[x] = static_cast<uint32_t>(SampleIndex(x, rx, source_width)) * scale;
  }
  return table;
}

// The row walk every kernel shares: destination row y samples source row
// trunc((y + 0.5) x ry); a repeated source row is copied from the row above
// (`row_bytes` bytes); `sample_row` fills a fresh one from the column table.
template <typename SampleRow>
bool ResizeNearestRows(uint8_t* destination, const uint8_t* source, uint64_t destination_pitch,
                       uint64_t source_pitch, int32_t source_width, int32_t source_height,
                       int32_t destination_width, int32_t destination_height, size_t row_bytes,
                       HeapAllocator* heap, SampleRow sample_row) {
  // An empty destination succeeds before the source is looked at. The two tests also keep the
  // ratios clear of a division by zero and the sampled index from becoming -1.
  if (destination_width <= 0 || destination_height <= 0) return true;
  if (source_width <= 0 || source_height <= 0) {
    return FailImage("ResizeNearest", "a source below 1 x 1", kImageErrorUnsupported);
  }
  uint32_t* columns = ColumnTable(source_width, destination_width, 1, heap);
  if (columns == nullptr) return false;
  const float ry = static_cast<float>(source_height) / static_cast<float>(destination_height);
  // No sampled row is -1, so row 0 is always sampled and the copy below never reaches above the
  // destination. Sampled rows never decrease as y grows, so comparing with the last one finds
  // every repeat.
  int32_t previous = -1;
  for (int32_t y = 0; y < destination_height; ++y) {
    const int32_t sy = SampleIndex(y, ry, source_height);
    uint8_t* out = destination + static_cast<uint64_t>(y) * destination_pitch;
    if (sy == previous) {
      // Scaling 2 rows to 4 samples source rows 0, 0, 1, 1, so rows 1 and 3 are copies. The pitch
      // must be at least `row_bytes`, since memcpy does not allow the two rows to overlap.
      std::memcpy(out, out - destination_pitch, row_bytes);
      continue;
    }
    previous = sy;
    sample_row(out, source + static_cast<uint64_t>(sy) * source_pitch, columns);
  }
  GlobalFree(columns);
  return true;
}

// Moves pixels whole, by size alone, without regard to their channels.
template <typename Pixel>
bool ResizeNearest(uint8_t* destination, const uint8_t* source, uint64_t destination_pitch,
                   uint64_t source_pitch, int32_t source_width, int32_t source_height,
                   int32_t destination_width, int32_t destination_height, HeapAllocator* heap) {
  const auto sample_row = [destination_width](uint8_t* out, const uint8_t* in,
                                              const uint32_t* columns) {
    // memcpy keeps pixels of rows at any pitch well-defined; it compiles to
    // plain moves. Four loads go ahead of their stores, so that the loads
    // of the source row overlap.
    int32_t x = 0;
    for (; x + 4 <= destination_width; x += 4) {
      Pixel p[4];
      for (int32_t k = 0; k < 4; ++k) {
        std::memcpy(&p[k], in + sizeof(Pixel) * columns[x + k], sizeof(Pixel));
      }
      std::memcpy(out + sizeof(Pixel) * x, p, sizeof(p));
    }
    for (; x < destination_width; ++x) {
      std::memcpy(out + sizeof(Pixel) * x, in + sizeof(Pixel) * columns[x], sizeof(Pixel));
    }
  };
  return ResizeNearestRows(destination, source, destination_pitch, source_pitch, source_width,
                           source_height, destination_width, destination_height,
                           sizeof(Pixel) * static_cast<size_t>(destination_width), heap,
                           sample_row);
}

}  // namespace

bool ResizeNearest8(uint8_t* destination, const uint8_t* source, uint64_t destination_pitch,
                    uint64_t source_pitch, int32_t source_width, int32_t source_height, int32_t,
                    int32_t destination_width, int32_t destination_height, HeapAllocator* heap) {
  return ResizeNearest<uint8_t>(destination, source, destination_pitch, source_pitch,
                                source_width, source_height, destination_width,
                                destination_height, heap);
}

bool ResizeNearest16(uint8_t* destination, const uint8_t* source, uint64_t destination_pitch,
                     uint64_t source_pitch, int32_t source_width, int32_t source_height, int32_t,
                     int32_t destination_width, int32_t destination_height, HeapAllocator* heap) {
  return ResizeNearest<uint16_t>(destination, source, destination_pitch, source_pitch,
                                 source_width, source_height, destination_width,
                                 destination_height, heap);
}

bool ResizeNearest32(uint8_t* destination, const uint8_t* source, uint64_t destination_pitch,
                     uint64_t source_pitch, int32_t source_width, int32_t source_height, int32_t,
                     int32_t destination_width, int32_t destination_height, HeapAllocator* heap) {
  return ResizeNearest<uint32_t>(destination, source, destination_pitch, source_pitch,
                                 source_width, source_height, destination_width,
                                 destination_height, heap);
}

bool ResizeNearest4(uint8_t* destination, const uint8_t* source, uint64_t destination_pitch,
                    uint64_t source_pitch, int32_t source_width, int32_t source_height,
                    int32_t destination_width, int32_t destination_height, HeapAllocator* heap) {
  const auto sample_row = [destination_width](uint8_t* out, const uint8_t* in,
                                              const uint32_t* columns) {
    for (int32_t x = 0; x < destination_width; ++x) {
      const uint32_t column = columns[x];
      // Column 5 lies in byte 2; 5 & 1 is 1, so a shift by 4 brings down its high nibble. Column 4
      // uses the same byte unshifted.
      const uint8_t nibble = (in[column / 2] >> ((column & 1) * 4)) & 0x0F;
      uint8_t& byte = out[x / 2];
      // Each write keeps the other nibble of the byte, since two neighbouring pixels share it.
      byte = (x & 1) != 0 ? static_cast<uint8_t>((byte & 0x0F) | (nibble << 4))
                          : static_cast<uint8_t>((byte & 0xF0) | nibble);
    }
  };
  // Rounds up to whole bytes: a width of 5 copies 3 bytes for a repeated row.
  return ResizeNearestRows(destination, source, destination_pitch, source_pitch, source_width,
                           source_height, destination_width, destination_height,
                           (static_cast<size_t>(destination_width) + 1) / 2, heap, sample_row);
}

}  // namespace qel
