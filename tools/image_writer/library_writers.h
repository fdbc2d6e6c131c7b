// Writes PNG, JPEG, GIF and TIFF files with the format libraries' own
// encoders, for tests, fuzz seeds and benchmarks. Each answers the file's
// bytes, or nothing when the library refuses the description.
#pragma once

#include <cstdint>
#include <vector>

namespace qrt::tools {

struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  int colour_type = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bit_depth = 8;
  bool interlaced = false;
  // The rows top to bottom as libpng takes them (packed below 8 bits,
  // big-endian 16-bit samples).
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> palette;  // RGB triples
  std::vector<uint8_t> trns;     // palette alphas
};
std::vector<uint8_t> WritePng(const PngImage& image);

struct JpegImage {
  uint32_t width = 0;
  uint32_t height = 0;
  int components = 3;  // 1 grey, 3 RGB (coded as YCbCr), 4 CMYK
  int quality = 90;
  bool progressive = false;
  // Sampling of the first component (the others 1 x 1) for colour images.
  int h_sampling = 2;
  int v_sampling = 2;
  std::vector<uint8_t> pixels;  // width x height x components, top-down
};
std::vector<uint8_t> WriteJpeg(const JpegImage& image);

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::vector<uint8_t> local_map;  // RGB triples; empty for none
  int transparent = -1;            // a graphic control block when 0 or more
  std::vector<uint8_t> pixels;     // width x height indices, top-down
};
struct GifImage {
  int width = 0;
  int height = 0;
  int background = 0;
  std::vector<uint8_t> global_map;  // RGB triples, a power of two of them; empty for none
  std::vector<GifFrame> frames;
};
std::vector<uint8_t> WriteGif(const GifImage& image);

struct TiffImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t samples = 3;
  uint16_t bits = 8;
  uint16_t photometric = 2;  // RGB
  uint16_t compression = 1;  // none; 5 LZW, 8 deflate, 7 JPEG
  uint32_t rows_per_strip = 0;  // 0 writes no tag (one strip)
  uint32_t tile_width = 0;      // tiles when both are non-zero
  uint32_t tile_length = 0;
  bool big_endian = false;
  std::vector<uint16_t> colour_map;  // 3 x 2^bits values: all red, then green, then blue
  // Packed rows top to bottom, each (width x samples x bits + 7) / 8 bytes.
  std::vector<uint8_t> pixels;
};
std::vector<uint8_t> WriteTiff(const TiffImage& image);

}  // namespace qrt::tools
