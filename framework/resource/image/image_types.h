// Small records and codes shared by every part of the image layer.
#pragma once

#include <cstdint>

namespace qel {

// A rectangle of pixels: origin and size.
struct ImageRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  friend bool operator==(const ImageRect&, const ImageRect&) = default;
};

// One (level, page) entry of an image buffer: its data and byte size.
struct ImageEntry {
  uint8_t* data = nullptr;
  uint32_t size = 0;
};

// A long decode calls it with its argument before each row (or strip, or
// tile); a non-zero answer ends the decode with kImageErrorCancelled.
using ImageCancelFunction = int32_t (*)(void* argument);

// The image file formats, as DetectImageFormat answers them and the image
// info's file format holds them.
struct ImageFileFormat {
  enum Code : int32_t {
    Unknown = 0,
    Png = 1,
    Jpeg = 2,
    Tiff = 3,
    Gif = 4,
    Bmp = 5,
    Pik = 6,
    Dds = 7,
    Rvt = 8,
  };
};

// How an image source runs a decoder, as the decoder's header read chose it.
struct DecodeMode {
  enum Code : int32_t {
    Rows = 1,     // row by row, scaled while reading
    Whole = 2,    // the whole picture, then cropped and resized
    Reduced = 3,  // at a size of the decoder's choosing, then resized
  };
};

// Scale modes of resampling (the image info's scale mode).
struct ScaleMode {
  enum Code : int32_t {
    Nearest = 1,
    Triangle = 2,
    Box = 3,
    Bell = 4,
    Hermite = 5,
    BSpline = 6,
    Mitchell = 7,
    Lanczos3 = 8,
  };
};

}  // namespace qel
