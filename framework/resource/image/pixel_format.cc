/*
 * Two lookup tables over the format codes that keep no state; a code a table does not list gives
 * 0, which stands for no known size.
 */
#include "framework/resource/image/pixel_format.h"

namespace qel {

int32_t DxtBlockBytes(int32_t format) {
  switch (format) {
    case PixelFormat::Dxt1:
      return 8;
    case PixelFormat::Dxt3:
    case PixelFormat::Dxt5:
      return 16;
    default:
      return 0;
  }
}

int32_t BitsPerPixel(int32_t format) {
  switch (format) {
    // A Dxt1 block spends 8 bytes on 16 pixels, 64 / 16 = 4 bits each; the 16-byte blocks of Dxt3
    // and Dxt5 come to 8 bits.
    case PixelFormat::Dxt1:
    case PixelFormat::Index4:
      return 4;
    case PixelFormat::Alpha8:
    case PixelFormat::Luminance8:
    case PixelFormat::Dxt3:
    case PixelFormat::Dxt5:
    case PixelFormat::Index8:
    case PixelFormat::GpuCompressedA:
    case PixelFormat::GpuCompressedB:
    case PixelFormat::GpuCompressedC:
    case PixelFormat::GpuCompressedD:
      return 8;
    case PixelFormat::Rgb565:
    case PixelFormat::Rgba5551:
    case PixelFormat::Rgba4444:
    case PixelFormat::Index16:
      return 16;
    case PixelFormat::Plain24:
      return 24;
    case PixelFormat::Plain32:
    case PixelFormat::Rgba8888:
    case PixelFormat::Bgra8888:
    case PixelFormat::Index32:
      return 32;
    default:
      return 0;
  }
}

}  // namespace qel
