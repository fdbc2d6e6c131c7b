// Pixel transfer into surfaces: the level writers, the padding of a level
// and the building of mip levels.
//
// A level is seen as a grid of elements (texels, or 4 x 4 blocks for the
// block formats) of which the picture covers the top-left part: the
// surface's width and height halved per level, rounding up, as the image
// core sizes the levels of a chain. Writers copy only the picture, so that no
// source row or column past it is read; PadLevelEdges then fills the rest of
// the grid, in the surface's own layout, so that a filtered sample at the
// picture's edge never sees foreign texels.
#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/surface/pixel_copy.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/resample/image_resample.h"
#include "framework/runtime/heap/heap_allocator_abort_hook.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

struct SurfaceLevel {
  uint8_t* pixels = nullptr;  // null without pixel memory
  size_t bytes = 0;           // what the level takes in memory
  bool block = false;
  uint32_t element_bits = 0;  // a texel's bits, or a whole block's
  uint32_t pitch = 0;         // bytes from one texel row to the next (linear)
  uint32_t width = 0;         // the grid in texels
  uint32_t height = 0;
  uint32_t picture_width = 0;  // the part the picture covers, in texels
  uint32_t picture_height = 0;
  uint32_t columns = 0;  // the grid in elements
  uint32_t rows = 0;
  uint32_t picture_columns = 0;  // the picture in elements
  uint32_t picture_rows = 0;
};

namespace {

void LogFailure(const char* operation, const char* what, int32_t code) {
  tovKernelPrintf("[ERROR]Surface::%s: %s: %08x\n", operation, what, static_cast<uint32_t>(code));
}

uint32_t Halved(uint32_t value, int32_t level) {
  return std::max<uint32_t>(1, value >> level);
}

// ceil(value / 2^level), at least 1.
uint32_t HalvedUp(int32_t value, int32_t level) {
  if (value <= 0) return 1;
  const uint64_t v = static_cast<uint64_t>(value);
  return std::max<uint32_t>(1, static_cast<uint32_t>((v + (uint64_t{1} << level) - 1) >> level));
}

size_t ElementRowBytes(const SurfaceLevel& level, uint32_t elements) {
  return (size_t{elements} * level.element_bits + 7) / 8;
}

// Where element (x, y) of a level lies in the surface's layout: its byte
// offset and, for 4-bit texels, its nibble (0 the low one, which holds the
// left texel of a pair). False where the layout has no place for it.
struct ElementPlace {
  size_t offset = 0;
  uint32_t nibble = 0;
};

bool Locate(const SurfaceLevel& v, int32_t layout, uint32_t x, uint32_t y,
            ElementPlace* place) {
  const uint32_t bits = v.element_bits;
  const size_t element_bytes = std::max<size_t>(1, bits / 8);
  switch (layout) {
    case MemoryLayout::Linear: {
      const size_t row_stride = v.block ? size_t{v.pitch} * 4 : v.pitch;
      place->offset = y * row_stride + size_t{x} * bits / 8;
      place->nibble = bits == 4 ? (x & 1) : 0;
      break;
    }
    case MemoryLayout::Swizzled:
      if (bits < 8) return false;  // texels below a byte are not swizzled
      place->offset = SwizzledElementIndex(x, y, v.columns, v.rows) * element_bytes;
      place->nibble = 0;
      break;
    case MemoryLayout::Tiled: {
      const size_t tile_row_bytes = v.block ? 8 * element_bytes : size_t{32} * bits / 8;
      const uint32_t tile_rows = v.block ? 8 : 32;
      const size_t tiles_across = ElementRowBytes(v, v.columns) / tile_row_bytes;
      if (tiles_across == 0 || y >= v.rows / tile_rows * tile_rows) return false;
      const size_t column = size_t{x} * bits / 8;
      if (column >= tiles_across * tile_row_bytes) return false;
      place->offset = ((y / tile_rows) * tiles_across + column / tile_row_bytes) *
                          tile_row_bytes * tile_rows +
                      (y % tile_rows) * tile_row_bytes + column % tile_row_bytes;
      place->nibble = bits == 4 ? (x & 1) : 0;
      break;
    }
    default:
      return false;
  }
  return place->offset + element_bytes <= v.bytes;
}

// One element's value: its bytes, or a nibble in the low bits of byte 0.
struct ElementValue {
  uint8_t bytes[16] = {};
};

bool ReadElement(const SurfaceLevel& v, int32_t layout, uint32_t x, uint32_t y,
                 ElementValue* value) {
  ElementPlace place;
  if (!Locate(v, layout, x, y, &place)) return false;
  const uint8_t* at = v.pixels + place.offset;
  if (v.element_bits == 4) {
    value->bytes[0] = place.nibble != 0 ? at[0] >> 4 : at[0] & 0x0F;
  } else {
    std::memcpy(value->bytes, at, v.element_bits / 8);
  }
  return true;
}

void WriteElement(const SurfaceLevel& v, int32_t layout, uint32_t x, uint32_t y,
                  const ElementValue& value) {
  ElementPlace place;
  if (!Locate(v, layout, x, y, &place)) return;
  uint8_t* at = v.pixels + place.offset;
  if (v.element_bits == 4) {
    const uint8_t nibble = value.bytes[0] & 0x0F;
    at[0] = place.nibble != 0 ? static_cast<uint8_t>((at[0] & 0x0F) | (nibble << 4))
                              : static_cast<uint8_t>((at[0] & 0xF0) | nibble);
  } else {
    std::memcpy(at, value.bytes, v.element_bits / 8);
  }
}

// Linear rows: the padding on the right of each picture row, then whole
// rows below the picture.
void PadLinear(const SurfaceLevel& v, const ElementValue* fill) {
  const size_t row_bytes = ElementRowBytes(v, v.picture_columns);
  const size_t pitch = v.pitch;
  if (row_bytes <= pitch && (row_bytes < pitch || v.picture_columns < v.columns)) {
    for (uint32_t y = 0; y < v.picture_rows; ++y) {
      uint8_t* row = v.pixels + y * pitch;
      if (v.element_bits == 4) {
        // The last texel, doubled into a byte, fills the other half of its
        // own byte (odd widths) and every padding byte.
        const uint32_t last = v.picture_columns - 1;
        const uint8_t texel = (last & 1) != 0 ? row[last / 2] >> 4 : row[last / 2] & 0x0F;
        const uint8_t doubled = fill != nullptr ? fill->bytes[0]
                                                : static_cast<uint8_t>(texel | (texel << 4));
        if ((v.picture_columns & 1) != 0) {
          row[last / 2] = static_cast<uint8_t>((row[last / 2] & 0x0F) | (doubled & 0xF0));
        }
        std::memset(row + row_bytes, doubled, pitch - row_bytes);
        continue;
      }
      const size_t element_bytes = v.element_bits / 8;
      const uint8_t* value = fill != nullptr ? fill->bytes : row + row_bytes - element_bytes;
      for (size_t at = row_bytes; at + element_bytes <= pitch; at += element_bytes) {
        std::memcpy(row + at, value, element_bytes);
      }
    }
  }
  if (v.picture_rows >= v.rows) return;
  const uint8_t* last_row = v.pixels + (v.picture_rows - 1) * pitch;
  std::vector<uint8_t> filled;
  if (fill != nullptr) {
    // A whole row of the fill value.
    filled.resize(pitch);
    const size_t element_bytes = std::max<size_t>(1, v.element_bits / 8);
    for (size_t at = 0; at < pitch; at += element_bytes) {
      std::memcpy(filled.data() + at, fill->bytes, std::min(element_bytes, pitch - at));
    }
    last_row = filled.data();
  }
  for (uint32_t y = v.picture_rows; y < v.rows; ++y) {
    std::memcpy(v.pixels + y * pitch, last_row, pitch);
  }
}

// Any layout, element by element.
void PadElements(const SurfaceLevel& v, int32_t layout, const ElementValue* fill) {
  ElementValue value;
  if (fill != nullptr) value = *fill;
  for (uint32_t y = 0; y < v.picture_rows; ++y) {
    if (fill == nullptr && !ReadElement(v, layout, v.picture_columns - 1, y, &value)) continue;
    for (uint32_t x = v.picture_columns; x < v.columns; ++x) WriteElement(v, layout, x, y, value);
  }
  for (uint32_t x = 0; x < v.columns; ++x) {
    if (fill == nullptr && !ReadElement(v, layout, x, v.picture_rows - 1, &value)) continue;
    for (uint32_t y = v.picture_rows; y < v.rows; ++y) WriteElement(v, layout, x, y, value);
  }
}

// The fill value of a format as one element, or false for a format that
// takes none.
bool FillElement(int32_t format, uint32_t fill, ElementValue* value) {
  switch (format) {
    case PixelFormat::Rgba8888:
    case PixelFormat::Bgra8888:
      std::memcpy(value->bytes, &fill, 4);
      return true;
    case PixelFormat::Alpha8:
    case PixelFormat::Luminance8:
    case PixelFormat::Index8:
      value->bytes[0] = static_cast<uint8_t>(fill);
      return true;
    case PixelFormat::Index4:
      value->bytes[0] = static_cast<uint8_t>((fill & 0x0F) | ((fill & 0x0F) << 4));
      return true;
    default:
      return false;
  }
}

// 2 x 2 averages of four-byte texels; a level one texel wide or high
// averages pairs along its other side.
void HalveRgba8(uint8_t* out, size_t out_pitch, const uint8_t* in, size_t in_pitch,
                uint32_t width, uint32_t height) {
  if (width >= 2 && height >= 2) {
    DownsampleHalfRgba8(out, in, out_pitch, in_pitch, static_cast<int32_t>(width),
                        static_cast<int32_t>(height));
    return;
  }
  const uint32_t out_width = std::max<uint32_t>(1, width / 2);
  const uint32_t out_height = std::max<uint32_t>(1, height / 2);
  for (uint32_t y = 0; y < out_height; ++y) {
    for (uint32_t x = 0; x < out_width; ++x) {
      const uint8_t* a = in + (height >= 2 ? 2 * y : y) * in_pitch + (width >= 2 ? 2 * x : x) * 4;
      const uint8_t* b = height >= 2 ? a + in_pitch : a + 4;
      if (width < 2 && height < 2) b = a;
      for (int c = 0; c < 4; ++c) out[y * out_pitch + x * 4 + c] = static_cast<uint8_t>((a[c] + b[c] + 1) / 2);
    }
  }
}

}  // namespace

SurfaceLevel Surface::DescribeLevel(int32_t index, int32_t level) const {
  if (level < 0) level = 0;
  SurfaceLevel v;
  v.pixels = static_cast<uint8_t*>(GetLevelPixels(index, level));
  v.bytes = GetLevelBytes(level);
  v.block = pixel_format::IsBlock(format_);
  v.pitch = static_cast<uint32_t>(GetLevelPitch(level));
  v.width = Halved(static_cast<uint32_t>(std::max<int16_t>(padded_width_, 1)), level);
  v.height = Halved(static_cast<uint32_t>(std::max<int16_t>(padded_height_, 1)), level);
  v.picture_width = std::min(v.width, HalvedUp(width_, level));
  v.picture_height = std::min(v.height, HalvedUp(height_, level));
  if (v.block) {
    v.element_bits = format_ == pixel_format::kDxt1 ? 64 : 128;
    v.columns = Halved((static_cast<uint32_t>(std::max<int16_t>(padded_width_, 1)) + 3) / 4, level);
    v.rows = Halved((static_cast<uint32_t>(std::max<int16_t>(padded_height_, 1)) + 3) / 4, level);
    v.picture_columns = std::min(v.columns, (v.picture_width + 3) / 4);
    v.picture_rows = std::min(v.rows, (v.picture_height + 3) / 4);
  } else {
    v.element_bits = 1u << shift_;
    v.columns = v.width;
    v.rows = v.height;
    v.picture_columns = v.picture_width;
    v.picture_rows = v.picture_height;
  }
  return v;
}

int32_t Surface::WritePixels(int32_t buffer_index, const void* data, int32_t source_pitch,
                             int32_t source_layout, int32_t level) {
  return WriteLevel(buffer_index, data, SIZE_MAX, source_pitch, source_layout, level);
}

int32_t Surface::WriteLevel(int32_t buffer_index, const void* data, size_t data_bytes,
                            int32_t source_pitch, int32_t source_layout, int32_t level) {
  if (buffer_index < 0 || buffer_index >= buffer_count_ || data == nullptr ||
      level >= mip_count_ || source_pitch < 0) {
    return kSurfaceErrorInvalidArgument;
  }
  if (pixel_format::IsYuv(format_)) {
    return WriteYuv(buffer_index, data, data_bytes, source_pitch, source_layout, level);
  }
  const SurfaceLevel v = DescribeLevel(buffer_index, level);
  if (v.pixels == nullptr) return kSurfaceErrorNoMemory;
  if (shift_ == 0) return kSurfaceErrorBadState;
  const auto* source = static_cast<const uint8_t*>(data);

  int32_t result = kSurfaceOk;
  if (source_layout == MemoryLayout::Swizzled && layout_ == MemoryLayout::Swizzled) {
    // Already in the surface's order: the level as it stands.
    std::memcpy(v.pixels, source, std::min(v.bytes, data_bytes));
  } else if (source_layout == MemoryLayout::Linear &&
             (layout_ == MemoryLayout::Linear || layout_ == MemoryLayout::Swizzled ||
              layout_ == MemoryLayout::Tiled)) {
    // Rows of the picture: texel rows, or rows of blocks for the block
    // formats (four texel rows of the source pitch each).
    const size_t row_bytes = ElementRowBytes(v, v.picture_columns);
    // A row of blocks narrower than 4 texels still takes one block.
    const size_t stride = source_pitch == 0 ? row_bytes
                          : v.block ? std::max(size_t{4} * static_cast<size_t>(source_pitch), row_bytes)
                                    : static_cast<size_t>(source_pitch);
    if (stride < row_bytes) {
      LogFailure("WritePixels", "the source pitch is shorter than a row",
                 kSurfaceErrorInvalidArgument);
      return kSurfaceErrorInvalidArgument;
    }
    const size_t needed = (size_t{v.picture_rows} - 1) * stride + row_bytes;
    std::vector<uint8_t> staged;
    if (needed > data_bytes && v.block) {
      // The image core counts a level below 4 x 4 texels in texel bytes,
      // fewer than its one block holds: what the source has is taken and the
      // rest of the block is zero.
      staged.assign(needed, 0);
      std::memcpy(staged.data(), source, data_bytes);
      source = staged.data();
    } else if (needed > data_bytes) {
      LogFailure("WritePixels", "the source is smaller than the level's picture",
                 kSurfaceErrorInvalidArgument);
      return kSurfaceErrorInvalidArgument;
    }
    if (layout_ == MemoryLayout::Linear) {
      const size_t copied = std::min<size_t>(row_bytes, v.pitch);
      if (stride == v.pitch && !v.block) {
        std::memcpy(v.pixels, source, (size_t{v.picture_rows} - 1) * v.pitch + copied);
      } else {
        const size_t destination_stride = v.block ? size_t{4} * v.pitch : v.pitch;
        for (uint32_t y = 0; y < v.picture_rows; ++y) {
          std::memcpy(v.pixels + y * destination_stride, source + y * stride, copied);
        }
      }
    } else {
      const auto pitch = static_cast<int32_t>(stride);
      const auto w = static_cast<int32_t>(v.width);
      const auto h = static_cast<int32_t>(v.height);
      const auto pw = static_cast<int32_t>(v.picture_width);
      const auto ph = static_cast<int32_t>(v.picture_height);
      result = layout_ == MemoryLayout::Tiled
                   ? CopyPartToTiled(*this, v.pixels, source, w, h, pw, ph, pitch)
                   : CopyPartToSwizzled(*this, v.pixels, source, w, h, pw, ph, pitch);
      if (result < 0) {
        LogFailure("WritePixels", "the layout cannot take the format", result);
        return result;
      }
    }
  } else {
    LogFailure("WritePixels", "no writer for this pairing of layouts", kSurfaceErrorBadState);
    return kSurfaceErrorBadState;
  }
  Gpu().NotifyCpuWrite(v.pixels, v.bytes);
  if (mip_count_ > 1 && level < 0) return BuildMipLevelsOf(buffer_index);
  return kSurfaceOk;
}

int32_t Surface::WriteYuv(int32_t buffer_index, const void* data, size_t data_bytes,
                          int32_t source_pitch, int32_t source_layout, int32_t level) {
  if (source_layout != MemoryLayout::Linear || level >= 0 ||
      (source_pitch != 0 && source_pitch != pitch_)) {
    (void)CallAbortHook();
    LogFailure("WritePixels", "a YUV source must be linear, whole and at the surface's pitch",
               kSurfaceErrorBadPointer);
    return kSurfaceErrorBadPointer;
  }
  if (records_ == nullptr) return kSurfaceOk;
  auto* out = static_cast<uint8_t*>(GetBufferPixels(buffer_index));
  if (out == nullptr) return kSurfaceErrorNoMemory;
  const auto width = static_cast<size_t>(std::max<int16_t>(width_, 0));
  const auto height = static_cast<size_t>(std::max<int16_t>(height_, 0));
  const size_t luma_pitch = source_pitch != 0 ? static_cast<size_t>(source_pitch) : width;
  const size_t chroma_bytes = width / 2;
  const size_t chroma_rows = format_ == pixel_format::kYuv420P2 ? height : 2 * (height / 2);
  const size_t chroma_stride = ((static_cast<size_t>(padded_width_) / 2) + 7) & ~size_t{7};
  const size_t luma_bytes = height * luma_pitch;
  if (luma_bytes + chroma_rows * chroma_bytes > data_bytes ||
      height > static_cast<size_t>(padded_height_)) {
    return kSurfaceErrorInvalidArgument;
  }
  const auto* in = static_cast<const uint8_t*>(data);
  const auto pitch = static_cast<size_t>(pitch_);
  if (static_cast<size_t>(padded_width_) == width && chroma_stride == chroma_bytes &&
      luma_pitch == pitch) {
    std::memcpy(out, in, luma_bytes);
    std::memcpy(out + static_cast<size_t>(padded_height_) * pitch, in + luma_bytes,
                chroma_rows * chroma_bytes);
  } else {
    for (size_t y = 0; y < height; ++y) std::memcpy(out + y * pitch, in + y * luma_pitch, width);
    uint8_t* chroma = out + static_cast<size_t>(padded_height_) * pitch;
    for (size_t y = 0; y < chroma_rows; ++y) {
      std::memcpy(chroma + y * chroma_stride, in + luma_bytes + y * chroma_bytes, chroma_bytes);
    }
  }
  Gpu().NotifyCpuWrite(out, static_cast<size_t>(buffer_size_));
  return kSurfaceOk;
}

int32_t Surface::PadLevelEdges(int32_t buffer_index, const uint32_t* fill, int32_t level) {
  if (buffer_index < 0 || buffer_index >= buffer_count_ || level >= mip_count_) {
    return kSurfaceErrorInvalidArgument;
  }
  ElementValue fill_value;
  if (fill != nullptr && !FillElement(format_, *fill, &fill_value)) {
    return kSurfaceErrorBadState;
  }
  const SurfaceLevel v = DescribeLevel(buffer_index, level);
  if (v.pixels == nullptr) return kSurfaceErrorNoMemory;
  if (shift_ == 0) return kSurfaceErrorBadState;
  if (v.picture_columns >= v.columns && v.picture_rows >= v.rows &&
      (layout_ != MemoryLayout::Linear || ElementRowBytes(v, v.picture_columns) >= v.pitch)) {
    return kSurfaceOk;
  }
  // YUV surfaces are linear: only their luma rows are padded.
  if (layout_ == MemoryLayout::Linear) {
    PadLinear(v, fill != nullptr ? &fill_value : nullptr);
  } else {
    PadElements(v, layout_, fill != nullptr ? &fill_value : nullptr);
  }
  Gpu().NotifyCpuWrite(v.pixels, v.bytes);
  return kSurfaceOk;
}

int32_t Surface::BuildMipLevels() { return BuildMipLevelsOf(current_buffer_); }

int32_t Surface::BuildMipLevelsOf(int32_t buffer_index) {
  if (shift_ != 5) return kSurfaceErrorBadState;
  if (pixels_ == nullptr) return buffer_size_ == 0 ? kSurfaceOk : kSurfaceErrorNoMemory;
  if (buffer_index < 0 || buffer_index >= buffer_count_) return kSurfaceErrorInvalidArgument;
  uint8_t* first = nullptr;
  uint8_t* end = nullptr;
  std::vector<uint8_t> from_rows;
  std::vector<uint8_t> to_rows;
  for (int32_t k = 0; k + 1 < mip_count_; ++k) {
    const SurfaceLevel from = DescribeLevel(buffer_index, k);
    const SurfaceLevel to = DescribeLevel(buffer_index, k + 1);
    // A level whose rows cannot hold its texels (a very narrow chain) has
    // no place to be written.
    if (size_t{to.pitch} < size_t{to.width} * 4) break;
    if (layout_ == MemoryLayout::Linear) {
      HalveRgba8(to.pixels, to.pitch, from.pixels, from.pitch, from.width, from.height);
    } else {
      // Out of the surface's order into rows, halved, and back.
      from_rows.assign(size_t{from.width} * from.height * 4, 0);
      ElementValue value;
      for (uint32_t y = 0; y < from.height; ++y) {
        for (uint32_t x = 0; x < from.width; ++x) {
          if (ReadElement(from, layout_, x, y, &value)) {
            std::memcpy(&from_rows[(size_t{y} * from.width + x) * 4], value.bytes, 4);
          }
        }
      }
      to_rows.assign(size_t{to.width} * to.height * 4, 0);
      HalveRgba8(to_rows.data(), size_t{to.width} * 4, from_rows.data(), size_t{from.width} * 4,
                 from.width, from.height);
      for (uint32_t y = 0; y < to.height; ++y) {
        for (uint32_t x = 0; x < to.width; ++x) {
          std::memcpy(value.bytes, &to_rows[(size_t{y} * to.width + x) * 4], 4);
          WriteElement(to, layout_, x, y, value);
        }
      }
    }
    if (first == nullptr) first = to.pixels;
    end = to.pixels + to.bytes;
  }
  if (first != nullptr) Gpu().NotifyCpuWrite(first, static_cast<size_t>(end - first));
  return kSurfaceOk;
}

}  // namespace qel
