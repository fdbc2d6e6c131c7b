// The library-backed decoders through the image core (header read, decode
// into the image's buffer) beside each library's own decoding as its tool
// does it, in the same process, on pictures written by the libraries
// themselves: JPEG 4000 x 3000 in full and at a quarter against a plain
// jpeg_read_scanlines loop (djpeg's path), a 2048 x 2048 RGBA PNG against
// png_image_finish_read, a 2048 x 2048 LZW TIFF against TIFFReadRGBAImage
// (tiff2rgba's), a 1024 x 1024 GIF against DGifSlurp (gif2rgb's). Rates are
// output pixels a second; the ratio of each pair is the goal's measure.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "bench/resource/image/bench_image_support.h"
#include "tools/image_writer/photo_picture.h"
#include "framework/resource/image/image.h"
#include "tools/image_writer/library_writers.h"

namespace {

using qrt::tools::PhotoPicture;

// Encoded once, on the first call, and kept. Callers fetch the bytes before entering their timing
// loop, so the encoding is not measured, and both JPEG benchmarks decode the very same stream.
const std::vector<uint8_t>& Jpeg() {
  static const std::vector<uint8_t> bytes = [] {
    qrt::tools::JpegImage image;
    image.width = 4000;
    image.height = 3000;
    image.components = 3;
    image.quality = 85;
    image.pixels = PhotoPicture(4000, 3000, 3);
    return qrt::tools::WriteJpeg(image);
  }();
  return bytes;
}

const std::vector<uint8_t>& Png() {
  static const std::vector<uint8_t> bytes = [] {
    qrt::tools::PngImage image;
    image.width = 2048;
    image.height = 2048;
    image.colour_type = 6;
    image.bit_depth = 8;
    const std::vector<uint8_t> pixels = PhotoPicture(2048, 2048, 4);
    for (uint32_t y = 0; y < 2048; ++y) {
      // Cuts the packed picture into one vector per row, as the writer takes them: 2048 * 4 = 8192
      // bytes, so row 1 covers bytes 8192 to 16383.
      image.rows.emplace_back(pixels.begin() + size_t{y} * 2048 * 4,
                              pixels.begin() + size_t{y + 1} * 2048 * 4);
    }
    return qrt::tools::WritePng(image);
  }();
  return bytes;
}

const std::vector<uint8_t>& Tiff() {
  static const std::vector<uint8_t> bytes = [] {
    qrt::tools::TiffImage image;
    image.width = 2048;
    image.height = 2048;
    image.samples = 3;
    image.compression = COMPRESSION_LZW;
    // Gives 2048 / 16 = 128 strips, each holding 16 * 2048 * 3 = 98,304 bytes before compression.
    image.rows_per_strip = 16;
    image.pixels = PhotoPicture(2048, 2048, 3);
    return qrt::tools::WriteTiff(image);
  }();
  return bytes;
}

const std::vector<uint8_t>& Gif() {
  static const std::vector<uint8_t> bytes = [] {
    qrt::tools::GifImage image;
    image.width = 1024;
    image.height = 1024;
    // 256 colours of three bytes, 768 in total. A full map makes any byte value a valid index, so
    // the frame's pixels can be taken from the picture generator unchanged.
    image.global_map = PhotoPicture(256, 1, 3);
    qrt::tools::GifFrame frame;
    frame.width = 1024;
    frame.height = 1024;
    frame.pixels = PhotoPicture(1024, 1024, 1);
    image.frames = {frame};
    return qrt::tools::WriteGif(image);
  }();
  return bytes;
}

// Opens and decodes the picture afresh in each iteration; the release of the image is timed too. A
// width of 0 keeps the picture's own size and leaves height unused.
void Ours(benchmark::State& state, const std::vector<uint8_t>& bytes, int32_t width,
          int32_t height) {
  for (auto _ : state) {
    qel::SharedRef<qel::Image> image = qel::Image::CreateFromMemory(
        bytes.data(), static_cast<uint32_t>(bytes.size()), bench::BenchHeap());
    // The output size has to be chosen before the pixels are asked for. After SkipWithError the
    // loop must be left, hence the break.
    if (!image || (width != 0 && !image->SetOutputSize(width, height, 3))) {
      state.SkipWithError("open failed");
      break;
    }
    const qel::ImageEntry pixels = image->GetPixels();
    if (pixels.data == nullptr) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.data);
    int32_t w = 0;
    int32_t h = 0;
    image->GetOutputSize(&w, &h);
    // Adds up the size actually produced, so a quarter JPEG counts 1000 * 750 = 750,000 pixels and
    // not the 12,000,000 of its source.
    state.SetItemsProcessed(state.items_processed() + int64_t{w} * h);
  }
}

void BM_JpegOurs(benchmark::State& state) {
  const auto scale = static_cast<int32_t>(state.range(0));
  // Scale 1 passes width 0 and so skips the resizing call; scale 4 asks for 1000 x 750.
  Ours(state, Jpeg(), scale == 1 ? 0 : 4000 / scale, 3000 / scale);
}

void BM_JpegReadScanlines(benchmark::State& state) {
  const auto scale = static_cast<unsigned>(state.range(0));
  const std::vector<uint8_t>& bytes = Jpeg();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr error{};
    // The standard handler ends the process on a fatal error, so the calls below do not return
    // after one.
    c.err = jpeg_std_error(&error);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, bytes.data(), bytes.size());
    jpeg_read_header(&c, TRUE);
    // The scale must be set between jpeg_read_header, which resets it to its default, and
    // jpeg_start_decompress, which computes the output size from it.
    c.scale_num = 1;
    c.scale_denom = scale;
    jpeg_start_decompress(&c);
    const size_t stride = size_t{c.output_width} * c.output_components;
    // Allocates in the first iteration and then finds the size unchanged. At a quarter the stride
    // is 1000 * 3 = 3000 bytes and the buffer 2,250,000.
    out.resize(stride * c.output_height);
    while (c.output_scanline < c.output_height) {
      // jpeg_read_scanlines advances output_scanline itself, which both moves this pointer to the
      // next row and ends the loop.
      JSAMPROW row = out.data() + c.output_scanline * stride;
      jpeg_read_scanlines(&c, &row, 1);
    }
    state.SetItemsProcessed(state.items_processed() + int64_t{c.output_width} * c.output_height);
    // Allowed once the last scanline has been read; earlier it would be a fatal error.
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_PngOurs(benchmark::State& state) { Ours(state, Png(), 0, 0); }

void BM_PngImageFinishRead(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Png();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    // Set after the header read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
    // which depends on it: 2048 * 2048 * 4 = 16,777,216 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. No background is given because alpha is kept in
    // the output.
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    state.SetItemsProcessed(state.items_processed() + int64_t{image.width} * image.height);
    png_image_free(&image);
    benchmark::DoNotOptimize(out.data());
  }
}

// A read position over bytes owned elsewhere; the vector must outlive the TIFF handle that uses
// it.
struct TiffMemory {
  const std::vector<uint8_t>* bytes;
  uint64_t position;
};

// Gives back what is left when asked for more: at position 90 of 100 bytes, a request for 20
// returns 10 and moves to 100.
tmsize_t TiffRead(thandle_t h, void* buffer, tmsize_t n) {
  auto* m = static_cast<TiffMemory*>(h);
  const uint64_t left = m->bytes->size() - m->position;
  const auto count = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), left));
  std::memcpy(buffer, m->bytes->data() + m->position, count);
  m->position += count;
  return static_cast<tmsize_t>(count);
}
// The library wants a write callback even for a file opened for reading.
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return 0; }
// The sum is done in signed numbers so that a backward offset, which arrives wrapped in the
// unsigned toff_t, works: -8 from the end of 100 bytes gives 92.
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(m->position)
                       : whence == SEEK_END ? static_cast<int64_t>(m->bytes->size())
                                            : 0;
  m->position = static_cast<uint64_t>(base + static_cast<int64_t>(offset));
  return m->position;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes->size(); }
// Mapped, as tiff2rgba reads a file.
int TiffMap(thandle_t h, void** base, toff_t* size) {
  auto* m = static_cast<TiffMemory*>(h);
  *base = const_cast<uint8_t*>(m->bytes->data());
  *size = m->bytes->size();
  // Success tells the library to read straight from the vector's memory without a copy, so there
  // is nothing to release on unmapping.
  return 1;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

void BM_TiffOurs(benchmark::State& state) { Ours(state, Tiff(), 0, 0); }

void BM_TiffReadRgbaImage(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Tiff();
  // One 32-bit value per pixel, allocated outside the loop. Its fixed size must match the
  // dimensions Tiff() writes, as the decoder fills w * h entries.
  std::vector<uint32_t> raster(size_t{2048} * 2048);
  for (auto _ : state) {
    TiffMemory memory{&bytes, 0};
    TIFF* tif = TIFFClientOpen("bench", "r", &memory, TiffRead, TiffWrite, TiffSeek, TiffClose,
                               TiffSize, TiffMap, TiffUnmap);
    uint32_t w = 0;
    uint32_t h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    // Asks for the top row first; the plain call would put the bottom row first. The final 0 lets
    // decoding go on after an error.
    TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    state.SetItemsProcessed(state.items_processed() + int64_t{w} * h);
    benchmark::DoNotOptimize(raster.data());
  }
}

struct GifMemory {
  const std::vector<uint8_t>* bytes;
  size_t position;
};

// The stream state comes back through UserData, where DGifOpen stored it. Returning fewer bytes
// than asked for is how the library learns of the end.
int GifRead(GifFileType* gif, GifByteType* buffer, int n) {
  auto* m = static_cast<GifMemory*>(gif->UserData);
  const size_t count = std::min<size_t>(static_cast<size_t>(n), m->bytes->size() - m->position);
  std::memcpy(buffer, m->bytes->data() + m->position, count);
  m->position += count;
  return static_cast<int>(count);
}

void BM_GifOurs(benchmark::State& state) { Ours(state, Gif(), 0, 0); }

void BM_GifSlurp(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Gif();
  for (auto _ : state) {
    GifMemory memory{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, GifRead, &error);
    // Decodes the whole file into memory the library allocates, leaving one palette index per
    // pixel with no colour lookup.
    DGifSlurp(gif);
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    state.SetItemsProcessed(state.items_processed() + int64_t{gif->SWidth} * gif->SHeight);
    // Frees the decoded frames, so the raster and the screen size are used before it.
    DGifCloseFile(gif, &error);
  }
}

// The argument is the divisor of the picture's size. The scanline benchmark below takes the same
// two values, so its rows pair up with these.
BENCHMARK(BM_JpegOurs)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegReadScanlines)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngImageFinishRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffReadRgbaImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifSlurp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
