// The converter factories: each makes a new image whose pixels one pixel
// converter (pixel_converter.h) makes from another image's. Each answers an
// empty reference when the conversion is not supported or its set-up refuses
// the source, with the code in the last image error (kImageErrorUnsupported
// for a format, size, mode or count no converter takes); an empty source
// image keeps the code of the failure that made it empty. The converter's
// buffers come from the source image's heap; a converted image whose pixels
// cannot be made leaves its code when they are asked for.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class Image;

// To PixelFormat::Rgba8888 (4; `option` the DXT option 0 to 3 when the source
// is DXT), or compressed to Dxt1, Dxt3 or Dxt5 (16, 18, 20; `option` the fit:
// 0 and 2 cluster fit, 1 range fit, 3 iterative cluster fit). Other targets
// give none.
SharedRef<Image> CreatePixelConverter(const SharedRef<Image>& image, int32_t target_format,
                                      uint32_t option);
// An RGBA8 copy framed by `border` pixels that repeat the edges with alpha 0;
// 0 gives a plain copy.
SharedRef<Image> CreateBorderConverter(const SharedRef<Image>& image, int32_t border);
// Resampled to width x height with a scale mode (1 to 8).
SharedRef<Image> CreateResizeConverter(const SharedRef<Image>& image, int32_t width,
                                       int32_t height, int32_t scale_mode);
// Turned clockwise by 1 to 3 quarter turns; 0 gives a plain copy.
SharedRef<Image> CreateRotateConverter(const SharedRef<Image>& image, int32_t quarter_turns);
// Mode 1 mirrors every row, 2 reverses the row order; 0 gives a plain copy.
SharedRef<Image> CreateFlipConverter(const SharedRef<Image>& image, int32_t mode);

}  // namespace qel
