/*
 * Makes converted images: given a picture and the wanted format, border, size, turn or flip, it
 * picks a converter and joins it to the source in a new Image. The factory functions build the
 * converter on the source image's own heap and hand it to Converted, which checks the source
 * before it calls Image::CreateConverted. The code here reads and writes no pixels itself.
 */
#include "framework/resource/image/image_converters.h"

#include "framework/resource/image/convert/border_converter.h"
#include "framework/resource/image/convert/copy_converter.h"
#include "framework/resource/image/convert/flip_converter.h"
#include "framework/resource/image/convert/resize_converter.h"
#include "framework/resource/image/convert/rotate_converter.h"
#include "framework/resource/image/convert/to_dxt_converter.h"
#include "framework/resource/image/convert/to_rgba8888_converter.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"

namespace qel {
namespace {

// A null image answers a null heap, so a converter can be built before Converted looks at the
// image.
HeapAllocator* HeapOf(const SharedRef<Image>& image) {
  return image ? image->GetHeap() : nullptr;
}

// A converter that found no room is CreateConverted's out-of-memory case.
// An empty source is the failure that made it empty, whose code stands (a
// chain of conversions answers the first failure's code); with none, there
// was no picture to convert.
SharedRef<Image> Converted(const SharedRef<Image>& image, GlobalPtr<PixelConverter> converter) {
  if (!image) {
    if (GetImageError() == 0) {
      static_cast<void>(FailImage("PixelConverter", "no image to convert", kImageErrorUnsupported));
    }
    return {};
  }
  // Detach ends the GlobalPtr's ownership, so the converter outlives this call and goes on with
  // the new image.
  return Image::CreateConverted(image, converter == nullptr ? nullptr : converter.Detach());
}

}  // namespace

SharedRef<Image> CreatePixelConverter(const SharedRef<Image>& image, int32_t target_format,
                                      uint32_t option) {
  HeapAllocator* heap = HeapOf(image);
  switch (target_format) {
    case PixelFormat::Rgba8888:
      return Converted(image, MakeGlobal<ToRgba8888Converter>(heap, option));
    case PixelFormat::Dxt1:
      return Converted(image, MakeGlobal<ToDxt1Converter>(heap, option));
    case PixelFormat::Dxt3:
      return Converted(image, MakeGlobal<ToDxt3Converter>(heap, option));
    case PixelFormat::Dxt5:
      return Converted(image, MakeGlobal<ToDxt5Converter>(heap, option));
    default:
      // The format is judged before the image, so an unknown format is refused even when the image
      // is empty.
      static_cast<void>(FailImage("PixelConverter", "a target format no converter makes",
                                  kImageErrorUnsupported));
      return {};
  }
}

SharedRef<Image> CreateBorderConverter(const SharedRef<Image>& image, int32_t border) {
  // ConvertWithBorder refuses a border below 1, so a border of 0 becomes a plain crop here.
  if (border == 0) return Converted(image, MakeGlobal<CopyConverter>(HeapOf(image)));
  return Converted(image, MakeGlobal<BorderConverter>(HeapOf(image), border));
}

SharedRef<Image> CreateResizeConverter(const SharedRef<Image>& image, int32_t width,
                                       int32_t height, int32_t scale_mode) {
  return Converted(image, MakeGlobal<ResizeConverter>(HeapOf(image), width, height, scale_mode));
}

SharedRef<Image> CreateRotateConverter(const SharedRef<Image>& image, int32_t quarter_turns) {
  // RotatePixels takes 1 to 3 quarter turns, so 0 is served by a copy; 4 is not folded back to 0.
  if (quarter_turns == 0) return Converted(image, MakeGlobal<CopyConverter>(HeapOf(image)));
  return Converted(image, MakeGlobal<RotateConverter>(HeapOf(image), quarter_turns));
}

SharedRef<Image> CreateFlipConverter(const SharedRef<Image>& image, int32_t mode) {
  // Mode 0 has to branch off here, since FlipPixels refuses modes other than 1 and 2.
  if (mode == 0) return Converted(image, MakeGlobal<CopyConverter>(HeapOf(image)));
  return Converted(image, MakeGlobal<FlipConverter>(HeapOf(image), mode));
}

}  // namespace qel
