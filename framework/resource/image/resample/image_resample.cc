/*
 * Scales images by nearest sampling or by separable filters, and halves four-byte pixels with a 2
 * x 2 average. ResizeImage checks the destination, then picks a nearest routine by pixel format or
 * hands over to ResizeImageFiltered. That one builds a weight table for each axis from the filter
 * functions and runs two passes through a transposed intermediate picture. Tables and intermediate
 * are temporary and are released on failure as well as on success.
 */
#include "framework/resource/image/resample/image_resample.h"

#include <cmath>
#include <cstring>

#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/resample/resample_lines.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace qel {
namespace {

constexpr float kPi = 3.14159265358979f;

// The filters take a distance in pixels and give an unnormalised weight; BuildResampleWeights
// divides by the sum. This one falls off linearly: 0.25 away weighs 0.75.
float Triangle(float x) {
  x = std::fabs(x);
  return x < 1.0f ? 1.0f - x : 0.0f;
}
// Half open, so a point midway between two pixels counts one of them: 0.5 weighs 1 and -0.5 weighs
// 0.
float Box(float x) { return x > -0.5f && x <= 0.5f ? 1.0f : 0.0f; }
// Two parabolas that meet at 0.5, where both give 0.5.
float Bell(float x) {
  x = std::fabs(x);
  if (x < 0.5f) return 0.75f - x * x;
  if (x < 1.5f) {
    const float t = x - 1.5f;
    return 0.5f * t * t;
  }
  return 0.0f;
}
// A smooth step from 1 at the centre to 0 at distance 1, with no negative weights; 0.5 away weighs
// 0.5.
float Hermite(float x) {
  x = std::fabs(x);
  return x < 1.0f ? (2.0f * x - 3.0f) * x * x + 1.0f : 0.0f;
}
// Weighs 2/3 at the centre and 1/6 at distance 1, so it softens the picture even when the size
// stays the same.
float BSpline(float x) {
  x = std::fabs(x);
  if (x < 1.0f) return x * x * x / 2.0f - x * x + 2.0f / 3.0f;
  if (x < 2.0f) {
    const float t = 2.0f - x;
    return t * t * t / 6.0f;
  }
  return 0.0f;
}
// Weighs 8/9 at the centre and 1/18 at distance 1, where the pieces meet. It dips below zero
// further out (about -0.035 at 1.5), which sharpens edges and can push results beyond the byte
// range.
float Mitchell(float x) {
  x = std::fabs(x);
  if (x < 1.0f) return (7.0f * x * x * x - 12.0f * x * x + 16.0f / 3.0f) / 6.0f;
  if (x < 2.0f) {
    return (-7.0f / 3.0f * x * x * x + 12.0f * x * x - 20.0f * x + 32.0f / 3.0f) / 6.0f;
  }
  return 0.0f;
}
float Sinc(float x) {
  // The limit at zero; the division below would give 0 / 0.
  if (x == 0.0f) return 1.0f;
  x *= kPi;
  return std::sin(x) / x;
}
// A sinc windowed by a wider sinc: 1 at the centre, 0 at other whole distances, with negative
// weights between 1 and 2.
float Lanczos3(float x) { return std::fabs(x) < 3.0f ? Sinc(x) * Sinc(x / 3.0f) : 0.0f; }

void* HeapAlloc(HeapAllocator* heap, uint64_t size) {
  // Sizes beyond 32 bits are refused here and look like a full heap to the callers.
  if (size > UINT32_MAX) return nullptr;
  return heap != nullptr ? heap->Alloc(size) : GlobalAlloc(size);
}

bool NoMemory(const char* where) { return FailImage(where, "no memory", kImageErrorNoMemory); }

// A request the resampler does not take (a format, a scale mode, a size).
bool Unsupported(const char* what) {
  return FailImage("ResizeImage", what, kImageErrorUnsupported);
}

bool DestinationHolds(const ImageEntry* destination, uint64_t pitch, int32_t width,
                      int32_t height, int32_t format) {
  if (destination == nullptr || destination->data == nullptr) return false;
  const uint64_t packed = ComputeImageBufferSize(width, height, 1, 1, format);
  // Rows at the pitch need not fill the last pitch: 100 x 10 pixels of 4 bytes at a pitch of 512
  // need 512 * 9 + 400 = 5008 bytes. An empty picture has no rows to measure and passes.
  if (destination->size < packed) return false;
  if (width <= 0 || height <= 0) return true;
  // Rows are written at the pitch, so the last one must end inside too.
  const uint64_t row = ComputeImageBufferSize(width, 1, 1, 1, format);
  if (pitch < row) return false;
  return uint64_t{destination->size} >= pitch * static_cast<uint64_t>(height - 1) + row;
}

}  // namespace

// The radius is the half width of the window in source pixels before any widening for shrinking.
// Either output may be null, and neither is written when the mode has no filter.
bool GetResampleFilter(int32_t mode, ResampleFilter* filter, float* radius) {
  ResampleFilter f = nullptr;
  float r = 0.0f;
  switch (mode) {
    case ScaleMode::Nearest:
    case ScaleMode::Box:
      f = &Box;
      r = 0.5f;
      break;
    case ScaleMode::Triangle:
      f = &Triangle;
      r = 1.0f;
      break;
    case ScaleMode::Bell:
      f = &Bell;
      r = 1.0f;
      break;
    case ScaleMode::Hermite:
      f = &Hermite;
      r = 1.0f;
      break;
    case ScaleMode::BSpline:
      f = &BSpline;
      r = 2.0f;
      break;
    case ScaleMode::Mitchell:
      f = &Mitchell;
      r = 2.0f;
      break;
    case ScaleMode::Lanczos3:
      f = &Lanczos3;
      r = 3.0f;
      break;
    default:
      return false;
  }
  if (filter != nullptr) *filter = f;
  if (radius != nullptr) *radius = r;
  return true;
}

// Gives every destination pixel its list of source pixels and 14-bit fixed-point weights. Halving
// 4 pixels to 2 with the triangle: pixel 0 has its centre at 0.5 and a half width of 2, so it
// takes positions -1 to 2. The weights 0.125, 0.375, 0.375, 0.125 become 2048, 6144, 6144, 2048.
// The caller owns the table and returns it through FreeResampleWeights.
ResampleWeight* BuildResampleWeights(int32_t source_size, int32_t destination_size, int32_t mode,
                                     HeapAllocator* heap) {
  ResampleFilter filter = nullptr;
  float radius = 0.0f;
  if (source_size < 1 || destination_size < 1 || !GetResampleFilter(mode, &filter, &radius)) {
    static_cast<void>(Unsupported("a size below 1 or a scale mode without a filter"));
    return nullptr;
  }
  auto* table = static_cast<ResampleWeight*>(
      HeapAlloc(heap, uint64_t{sizeof(ResampleWeight)} * static_cast<uint64_t>(destination_size)));
  if (table == nullptr) {
    NoMemory("BuildResampleWeights");
    return nullptr;
  }
  // If a later allocation fails, the whole table is freed; entries not reached yet must then hold
  // null rather than leftover bytes.
  std::memset(table, 0, sizeof(ResampleWeight) * static_cast<size_t>(destination_size));
  const float scale = static_cast<float>(destination_size) / static_cast<float>(source_size);
  const bool shrinking = scale < 1.0f;
  // Shrinking stretches the filter over the source so that no pixels are skipped: at a quarter of
  // the size, a radius of 1 reaches 4 source pixels each way.
  const float width = shrinking ? radius / scale : radius;
  float* raw = nullptr;
  for (int32_t i = 0; i < destination_size; ++i) {
    // Maps pixel centres, not corners. Doubling 2 pixels to 4 puts destination pixel 0 at (0 +
    // 0.5) / 2 - 0.5 = -0.25, a quarter pixel before the first source centre.
    const float center = (static_cast<float>(i) + 0.5f) / scale - 0.5f;
    const double left = std::ceil(center - width);
    const double right = std::floor(center + width);
    const int64_t count = right >= left ? static_cast<int64_t>(right - left) + 1 : 0;
    if (count > int64_t{UINT32_MAX / sizeof(ResampleContributor)}) {
      GlobalFree(raw);
      FreeResampleWeights(table, destination_size, heap);
      NoMemory("BuildResampleWeights");
      return nullptr;
    }
    // The extra byte keeps the request above zero for an empty window, so null can be taken to
    // mean no memory.
    auto* contributors = static_cast<ResampleContributor*>(
        HeapAlloc(heap, static_cast<uint64_t>(count) * sizeof(ResampleContributor) + 1));
    if (contributors == nullptr) {
      FreeResampleWeights(table, destination_size, heap);
      NoMemory("BuildResampleWeights");
      return nullptr;
    }
    table[i].contributors = contributors;
    table[i].count = static_cast<uint32_t>(count);
    float sum = 0.0f;
    // The float weights are kept in the weight slots' bits until the sum is
    // known.
    for (int64_t k = 0; k < count; ++k) {
      const int64_t j = static_cast<int64_t>(left) + k;
      const float distance = center - static_cast<float>(j);
      const float weight = shrinking ? filter(distance * scale) * scale : filter(distance);
      sum += weight;
      // Positions outside the picture repeat the edge pixel, so one pixel may appear several times
      // in a list.
      const int64_t index = j < 0 ? 0 : (j >= source_size ? source_size - 1 : j);
      // A byte offset along a line of four-byte pixels, which ties these tables to 32-bit formats.
      contributors[k].offset = static_cast<uint32_t>(index) * 4;
      // Copied as bytes, since reading an integer slot through a float pointer would break the
      // aliasing rules.
      std::memcpy(&contributors[k].weight, &weight, sizeof(float));
    }
    for (int64_t k = 0; k < count; ++k) {
      float weight = 0.0f;
      std::memcpy(&weight, &contributors[k].weight, sizeof(float));
      // Dividing by the sum keeps flat areas at their brightness; 16384 stands for 1. The
      // conversion cuts towards zero, so a total can fall slightly short: 1/6, 2/3, 1/6 become
      // 2730, 10922, 2730, together 16382.
      const float fixed = sum != 0.0f ? weight * 16384.0f / sum : 0.0f;
      // Out-of-range floats cannot be converted; no filter comes near.
      contributors[k].weight = std::isfinite(fixed) && std::fabs(fixed) < 2.0e9f
                                   ? static_cast<int32_t>(fixed)
                                   : 0;
    }
  }
  return table;
}

// `count` must be the destination size the table was built with, as the table does not store its
// length.
void FreeResampleWeights(ResampleWeight* table, int32_t count, HeapAllocator* heap) {
  if (table == nullptr) return;
  for (int32_t i = 0; i < count; ++i) GlobalFree(table[i].contributors);
  GlobalFree(table);
}

// Takes four-byte pixels and no format, so checking the format is up to the caller. The work runs
// along rows first, then along columns.
bool ResizeImageFiltered(uint8_t* destination, const uint8_t* source, uint64_t destination_pitch,
                         uint64_t source_pitch, int32_t source_width, int32_t source_height,
                         int32_t destination_width, int32_t destination_height, int32_t mode,
                         HeapAllocator* heap) {
  // Tested before the source, so an empty destination succeeds whatever the source size is.
  if (destination_width < 1 || destination_height < 1) return true;
  if (source_width < 1 || source_height < 1) return Unsupported("a source below 1 x 1");
  // A table that could not be built left its code (no memory, or a mode
  // without a filter).
  ResampleWeight* horizontal =
      BuildResampleWeights(source_width, destination_width, mode, heap);
  if (horizontal == nullptr) return false;
  // The intermediate holds the horizontally scaled picture transposed, its
  // columns in reverse order, so that both passes read their lines in order.
  const uint64_t temp_size = uint64_t{4} * static_cast<uint64_t>(destination_width) *
                             static_cast<uint64_t>(source_height);
  auto* temp = static_cast<uint8_t*>(HeapAlloc(heap, temp_size));
  if (temp == nullptr) {
    FreeResampleWeights(horizontal, destination_width, heap);
    return NoMemory("ResizeImageFiltered");
  }
  const int64_t temp_line = int64_t{4} * source_height;
  internal::ResampleLinesFast({source, static_cast<int64_t>(source_pitch), source_height,
                               horizontal, destination_width,
                               temp + (destination_width - 1) * temp_line, -temp_line, 4});
  // Freed before the vertical table is built, so the two do not take up heap at the same time.
  FreeResampleWeights(horizontal, destination_width, heap);
  ResampleWeight* vertical = BuildResampleWeights(source_height, destination_height, mode, heap);
  if (vertical == nullptr) {
    GlobalFree(temp);
    return false;
  }
  internal::ResampleLinesFast({temp, temp_line, destination_width, vertical, destination_height,
                               destination + int64_t{4} * (destination_width - 1),
                               static_cast<int64_t>(destination_pitch), -4});
  FreeResampleWeights(vertical, destination_height, heap);
  GlobalFree(temp);
  return true;
}

// Measures the destination before anything is written; the caller must see to it that the source
// holds its rows at its pitch.
bool ResizeImage(ImageEntry* destination, const uint8_t* source, uint64_t destination_pitch,
                 uint64_t source_pitch, int32_t source_width, int32_t source_height,
                 int32_t format, int32_t destination_width, int32_t destination_height,
                 int32_t scale_mode, HeapAllocator* heap) {
  if (!DestinationHolds(destination, destination_pitch, destination_width, destination_height,
                        format)) {
    return Unsupported("a destination that does not hold its rows");
  }
  uint8_t* out = destination->data;
  if (scale_mode == ScaleMode::Nearest) {
    switch (format) {
      case PixelFormat::Rgb565:
      case PixelFormat::Rgba5551:
      case PixelFormat::Rgba4444:
      case PixelFormat::Index16:
        return ResizeNearest16(out, source, destination_pitch, source_pitch, source_width,
                               source_height, format, destination_width, destination_height,
                               heap);
      case PixelFormat::Rgba8888:
      case PixelFormat::Bgra8888:
      case PixelFormat::Index32:
        return ResizeNearest32(out, source, destination_pitch, source_pitch, source_width,
                               source_height, format, destination_width, destination_height,
                               heap);
      case PixelFormat::Index8:
        return ResizeNearest8(out, source, destination_pitch, source_pitch, source_width,
                              source_height, format, destination_width, destination_height,
                              heap);
      case PixelFormat::Index4:
        return ResizeNearest4(out, source, destination_pitch, source_pitch, source_width,
                              source_height, destination_width, destination_height, heap);
      default:
        return Unsupported("a pixel format nearest sampling does not take");
    }
  }
  // A mode inside the range still needs a case in GetResampleFilter, or building the weights
  // fails.
  if (scale_mode < ScaleMode::Triangle || scale_mode > ScaleMode::Lanczos3) {
    return Unsupported("a scale mode other than 1 to 8");
  }
  // Filtering blends bytes. A blend of two palette indices would name an unrelated colour, and
  // 16-bit pixels pack channels across byte borders.
  if (format != PixelFormat::Rgba8888 && format != PixelFormat::Bgra8888) {
    return Unsupported("a pixel format the filters do not take");
  }
  return ResizeImageFiltered(out, source, destination_pitch, source_pitch, source_width,
                             source_height, destination_width, destination_height, scale_mode,
                             heap);
}

// Halves both sides, dropping an odd last column or row: 5 x 5 gives 2 x 2. A side of 1 halves to
// nothing and leaves the destination untouched.
void DownsampleHalfRgba8(uint8_t* destination, const uint8_t* source,
                         uint64_t destination_pitch, uint64_t source_pitch, int32_t source_width,
                         int32_t source_height) {
  if (destination == nullptr || source == nullptr) return;
  const int32_t width = source_width / 2;
  const int32_t height = source_height / 2;
  if (width <= 0 || height <= 0) return;
  // The word loop reads four source pixels and writes two at a time, so the width must divide by
  // 4; at a width of 6 its second step would run past both rows.
  if (source_width % 4 == 0) {
    // Two pixels a 64-bit word: rounding-up averages, (p | q) - ((p ^ q) >> 1)
    // per byte, first of the two rows, then of the two neighbours.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const auto average = [](uint64_t p, uint64_t q) {
      // The mask removes the bit that the shift carries in from the neighbouring byte. Per byte, 5
      // and 2 give 7 - 3 = 4, the 3.5 rounded up.
      return (p | q) - (((p ^ q) >> 1) & kLow7);
    };
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* row0 = source + static_cast<uint64_t>(2 * y) * source_pitch;
      const uint8_t* row1 = row0 + source_pitch;
      uint8_t* out = destination + static_cast<uint64_t>(y) * destination_pitch;
      for (int32_t x = 0; x < width; x += 2) {
        uint64_t a[2];
        uint64_t b[2];
        // Copied rather than read through a word pointer, since rows need not be aligned to 8
        // bytes.
        std::memcpy(a, row0 + 8 * x, 16);
        std::memcpy(b, row1 + 8 * x, 16);
        const uint64_t v0 = average(a[0], b[0]);
        const uint64_t v1 = average(a[1], b[1]);
        // Each word holds two horizontal neighbours: average its halves.
        const uint64_t lo = (v0 & 0xFFFFFFFFull) | (v1 << 32);
        // With little-endian words, `lo` gathers pixels 0 and 2 and `hi` pixels 1 and 3, so one
        // average yields both output pixels in order.
        const uint64_t hi = (v0 >> 32) | (v1 & 0xFFFFFFFF00000000ull);
        const uint64_t result = average(lo, hi);
        std::memcpy(out + 4 * x, &result, 8);
      }
    }
    return;
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row0 = source + static_cast<uint64_t>(2 * y) * source_pitch;
    const uint8_t* row1 = row0 + source_pitch;
    uint8_t* out = destination + static_cast<uint64_t>(y) * destination_pitch;
    for (int32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 4; ++c) {
        // Here the four bytes are summed first and the quarter is cut down, while the word path
        // rounds up twice. Bytes 1, 0, 0, 0 give 0 here and 1 there.
        const int sum = row0[8 * x + c] + row0[8 * x + 4 + c] + row1[8 * x + c] +
                        row1[8 * x + 4 + c];
        out[4 * x + c] = static_cast<uint8_t>(sum >> 2);
      }
    }
  }
}

}  // namespace qel
