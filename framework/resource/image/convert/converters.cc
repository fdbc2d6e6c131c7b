// The set-ups and entry conversions of the converter classes; their kernels
// are in pixel_kernels.cc.
#include "framework/resource/image/convert/border_converter.h"
#include "framework/resource/image/convert/convert_shape.h"
#include "framework/resource/image/convert/copy_converter.h"
#include "framework/resource/image/convert/flip_converter.h"
#include "framework/resource/image/convert/pixel_kernels.h"
#include "framework/resource/image/convert/resize_converter.h"
#include "framework/resource/image/convert/rotate_converter.h"
#include "framework/resource/image/convert/to_dxt_converter.h"
#include "framework/resource/image/convert/to_rgba8888_converter.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/resample/image_resample.h"

namespace qel {
namespace {

// The smallest power of two of at least max(n, 4); 0 past 2^30.
int32_t PaddedDxtSize(int32_t n) {
  // Doubles from 4 until n fits: 3 gives 4, 5 gives 8 and 300 gives 512. The test comes before the
  // doubling, so size stops at 2^30 and never overflows; a larger n returns 0, which the caller
  // has to treat as a failure.
  int32_t size = 4;
  while (size < n) {
    if (size > (1 << 29)) return 0;
    size <<= 1;
  }
  return size;
}

// For targets whose pixels carry their own colour. It has to run after the base Setup, so that
// nothing written there puts a palette back into the record.
void NoPalette(ImageInfo* info) {
  info->palette_format = PixelFormat::None;
  info->palette_count = 0;
}

// Makes the record describe one whole, uncropped picture: source size, output size and both
// rectangles agree, with the origin at 0, 0. The sizes are passed by value, so a caller may hand
// in fields of the same record, even exchanged, without the first assignments spoiling the later
// ones.
void PictureOf(ImageInfo* info, int32_t width, int32_t height) {
  info->source_width = width;
  info->source_height = height;
  info->output_width = width;
  info->output_height = height;
  info->valid_rect = {0, 0, width, height};
  info->clip_rect = info->valid_rect;
}

}  // namespace

ToRgba8888Converter::ToRgba8888Converter(HeapAllocator* heap, uint32_t option)
    : PixelConverter(heap), option_(option) {}

// Runs in the order that most set-ups here share: check the source, run the base Setup, overwrite
// what this conversion changes, then shape the target buffers. The checks come first so that a
// refused source returns before the target record or buffers are passed to anything.
bool ToRgba8888Converter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                                const ImageBuffer& source_palette, ImageInfo* target_info,
                                ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  if (!NotEmpty(source_pixels) || !CropOnlyWhenLinear(source_info) ||
      !PaletteReady(source_info) ||
      !FormatIn(source_info,
                {PixelFormat::Rgb565, PixelFormat::Rgba5551, PixelFormat::Rgba4444,
                 PixelFormat::Rgba8888, PixelFormat::Bgra8888, PixelFormat::Dxt1,
                 PixelFormat::Dxt3, PixelFormat::Dxt5, PixelFormat::Index4,
                 PixelFormat::Index8})) {
    return false;
  }
  if (!PixelConverter::Setup(source_info, source_pixels, source_palette, target_info,
                             target_pixels, target_palette)) {
    return false;
  }
  target_info->pixel_format = PixelFormat::Rgba8888;
  // Indexed sources are accepted too, but their colours end up in the pixels, so the target has no
  // palette and only target_pixels is shaped.
  NoPalette(target_info);
  return ShapeLike(target_pixels, source_pixels);
}

// The target format is fixed here and not read from the target record; ConvertPixels takes the
// same call for the DXT targets, with another format.
bool ToRgba8888Converter::ConvertEntry(const ConvertSource& source, const ConvertTarget& target) {
  return ConvertPixels(source, target, PixelFormat::Rgba8888, option_);
}

// The three DXT classes differ only in the format they hand to ToDxtConverter, whose Setup and
// ConvertEntry do the work for all of them.
ToDxt1Converter::ToDxt1Converter(HeapAllocator* heap, uint32_t option)
    : ToDxtConverter(heap, PixelFormat::Dxt1, option) {}
ToDxt3Converter::ToDxt3Converter(HeapAllocator* heap, uint32_t option)
    : ToDxtConverter(heap, PixelFormat::Dxt3, option) {}
ToDxt5Converter::ToDxt5Converter(HeapAllocator* heap, uint32_t option)
    : ToDxtConverter(heap, PixelFormat::Dxt5, option) {}

// Takes Rgba8888 only, so a picture in another format has to go through a conversion to Rgba8888
// first.
bool ToDxtConverter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  if (!NotEmpty(source_pixels) || !FormatIn(source_info, {PixelFormat::Rgba8888})) return false;
  // The output size has to equal the valid rectangle, so sources with padding or a crop are
  // refused along with non-linear ones.
  if (source_info.pixel_order != MemoryLayout::Linear ||
      source_info.output_width != source_info.valid_rect.width ||
      source_info.output_height != source_info.valid_rect.height) {
    return Refuse(kImageErrorUnsupported, "DXT blocks are made of linear, uncropped rows only");
  }
  if (!PixelConverter::Setup(source_info, source_pixels, source_palette, target_info,
                             target_pixels, target_palette)) {
    return false;
  }
  // Each side grows by itself to a power of two, not just to whole 4 x 4 blocks: 300 x 200 becomes
  // 512 x 256.
  const int32_t width = PaddedDxtSize(source_info.valid_rect.width);
  const int32_t height = PaddedDxtSize(source_info.valid_rect.height);
  // PaddedDxtSize gives 0 for a side above 2^30. The base Setup has already run by now, so the
  // target record may be partly filled when this fails.
  if (width == 0 || height == 0) {
    return Refuse(kImageErrorNoMemory, "a DXT target too large to hold");
  }
  target_info->pixel_format = format_;
  NoPalette(target_info);
  target_info->row_alignment = 1;
  target_info->row_count_alignment = 1;
  // Only the output size takes the padded figures; valid_rect is not touched here, so the
  // picture's own size is not replaced by the padded one.
  target_info->output_width = width;
  target_info->output_height = height;
  return ShapeLike(target_pixels, source_pixels);
}

bool ToDxtConverter::ConvertEntry(const ConvertSource& source, const ConvertTarget& target) {
  return ConvertPixels(source, target, format_, option_);
}

CopyConverter::CopyConverter(HeapAllocator* heap) : PixelConverter(heap) {}

bool CopyConverter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                          const ImageBuffer& source_palette, ImageInfo* target_info,
                          ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  // The order of the chain matters: the buffers are shaped only once the check and the base Setup
  // have passed, and the first failure skips the rest. There is no format list, since this method
  // leaves the pixel format alone, and the palette is shaped along with the pixels.
  return CropOnlyWhenLinear(source_info) &&
         PixelConverter::Setup(source_info, source_pixels, source_palette, target_info,
                               target_pixels, target_palette) &&
         ShapeLike(target_pixels, source_pixels) && ShapeLike(target_palette, source_palette);
}

bool CopyConverter::ConvertEntry(const ConvertSource& source, const ConvertTarget& target) {
  return CopyPixels(source, target);
}

BorderConverter::BorderConverter(HeapAllocator* heap, int32_t border)
    : PixelConverter(heap), border_(border) {}

// Block-compressed formats are not in the list, and the source must pass LinearSingleLevel.
// Whatever the source format, the framed copy is Rgba8888 without a palette.
bool BorderConverter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                            const ImageBuffer& source_palette, ImageInfo* target_info,
                            ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  if (border_ < 1) return Refuse(kImageErrorUnsupported, "a border of less than one pixel");
  if (!NotEmpty(source_pixels) || !PaletteReady(source_info) ||
      !FormatIn(source_info,
                {PixelFormat::Rgb565, PixelFormat::Rgba5551, PixelFormat::Rgba4444,
                 PixelFormat::Rgba8888, PixelFormat::Bgra8888, PixelFormat::Index4,
                 PixelFormat::Index8}) ||
      !LinearSingleLevel(source_info, source_pixels)) {
    return false;
  }
  // The border is added on both sides: 100 pixels with a border of 2 become 104. The sum is made
  // in 64 bits because twice a large border alone would overflow int32_t; the check below then
  // makes the casts to int32_t lossless.
  const int64_t width = int64_t{source_info.valid_rect.width} + 2 * int64_t{border_};
  const int64_t height = int64_t{source_info.valid_rect.height} + 2 * int64_t{border_};
  if (width > INT32_MAX || height > INT32_MAX) {
    return Refuse(kImageErrorNoMemory, "a framed picture too large to hold");
  }
  if (!PixelConverter::Setup(source_info, source_pixels, source_palette, target_info,
                             target_pixels, target_palette)) {
    return false;
  }
  target_info->pixel_format = PixelFormat::Rgba8888;
  NoPalette(target_info);
  // The frame counts as part of the picture: the target's valid rectangle covers the border as
  // well, not just the pixels inside it.
  PictureOf(target_info, static_cast<int32_t>(width), static_cast<int32_t>(height));
  return ShapeLike(target_pixels, source_pixels);
}

bool BorderConverter::ConvertEntry(const ConvertSource& source, const ConvertTarget& target) {
  return ConvertWithBorder(source, target, border_);
}

FlipConverter::FlipConverter(HeapAllocator* heap, int32_t mode)
    : PixelConverter(heap), mode_(mode) {}

// The pixel format is kept, so an indexed source that gets through needs its palette in the target
// too, and both buffers are shaped. The mode is not looked at here; FlipPixels receives it as it
// was given.
bool FlipConverter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                          const ImageBuffer& source_palette, ImageInfo* target_info,
                          ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  if (!NotEmpty(source_pixels) || !NotIndex4(source_info) || !CropOnlyWhenLinear(source_info)) {
    return false;
  }
  if (!PixelConverter::Setup(source_info, source_pixels, source_palette, target_info,
                             target_pixels, target_palette)) {
    return false;
  }
  // The size stays the same, but source size, valid_rect and clip_rect are reset to the full
  // output. A crop in the source is thus not carried over as an offset into the flipped picture.
  PictureOf(target_info, target_info->output_width, target_info->output_height);
  return ShapeLike(target_pixels, source_pixels) && ShapeLike(target_palette, source_palette);
}

bool FlipConverter::ConvertEntry(const ConvertSource& source, const ConvertTarget& target) {
  return FlipPixels(source, target, mode_);
}

ResizeConverter::ResizeConverter(HeapAllocator* heap, int32_t width, int32_t height,
                                 int32_t scale_mode)
    : PixelConverter(heap), width_(width), height_(height), scale_mode_(scale_mode) {}

// The target size comes from the constructor alone; the source's proportions play no part, so a
// caller who wants them kept has to work out the size beforehand.
bool ResizeConverter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                            const ImageBuffer& source_palette, ImageInfo* target_info,
                            ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  if (width_ < 1 || height_ < 1) return Refuse(kImageErrorUnsupported, "a size below 1 x 1");
  if (!NotEmpty(source_pixels) || !LinearSingleLevel(source_info, source_pixels)) return false;
  // Nearest sampling takes every fixed pixel size; the filters take four
  // bytes a pixel only (the kernel names the formats and modes it takes).
  if (scale_mode_ != ScaleMode::Nearest &&
      !FormatIn(source_info, {PixelFormat::Rgba8888, PixelFormat::Bgra8888})) {
    return false;
  }
  if (!PixelConverter::Setup(source_info, source_pixels, source_palette, target_info,
                             target_pixels, target_palette)) {
    return false;
  }
  // Replaces the size left by the base Setup with the requested one, as a whole picture without a
  // crop.
  PictureOf(target_info, width_, height_);
  target_info->scale_mode = scale_mode_;
  return ShapeLike(target_pixels, source_pixels) && ShapeLike(target_palette, source_palette);
}

// Pitches and sizes go in as pairs that are easy to mix up: target before source for pointers and
// pitches, but source before target for sizes. One pixel format is passed for both sides, as
// resizing does not change it.
bool ResizeConverter::ConvertEntry(const ConvertSource& source, const ConvertTarget& target) {
  // A 4-bit picture that starts at an odd column cannot be addressed in
  // bytes: refused rather than read a nibble off.
  if (source.nibble != 0) {
    return Refuse(kImageErrorUnsupported, "a 4-bit picture that starts at an odd column");
  }
  return ResizeImage(target.entry, source.pixels, target.pitch, source.pitch, source.width,
                     source.height, source.info->pixel_format, target.width, target.height,
                     scale_mode_, GetHeap());
}

RotateConverter::RotateConverter(HeapAllocator* heap, int32_t quarter_turns)
    : PixelConverter(heap), quarter_turns_(quarter_turns) {}

// The turn is counted in quarters. 0 is refused, not treated as a copy, and so is 4; callers have
// to reduce their angle to 1, 2 or 3 first.
bool RotateConverter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                            const ImageBuffer& source_palette, ImageInfo* target_info,
                            ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  if (quarter_turns_ < 1 || quarter_turns_ > 3) {
    return Refuse(kImageErrorUnsupported, "a turn of other than 1 to 3 quarters");
  }
  if (!NotEmpty(source_pixels) || !NotIndex4(source_info) || !CropOnlyWhenLinear(source_info)) {
    return false;
  }
  if (!PixelConverter::Setup(source_info, source_pixels, source_palette, target_info,
                             target_pixels, target_palette)) {
    return false;
  }
  // One or three quarters exchange the sides, so 640 x 480 becomes 480 x 640. A half turn keeps
  // them, and the record stays as the base Setup left it. This has to follow the base Setup,
  // because the sizes exchanged are read from the target record.
  if (quarter_turns_ != 2) {
    PictureOf(target_info, target_info->output_height, target_info->output_width);
  }
  // The format is unchanged by turning, so the palette buffer is shaped like the source's as well.
  return ShapeLike(target_pixels, source_pixels) && ShapeLike(target_palette, source_palette);
}

// The same quarter_turns_ that decided in Setup whether the sides are exchanged goes to
// RotatePixels, so the target's shape and the turn agree.
bool RotateConverter::ConvertEntry(const ConvertSource& source, const ConvertTarget& target) {
  return RotatePixels(source, target, quarter_turns_);
}

}  // namespace qel
