// Every decoder with the global heap running out, and with each of its heap
// requests failing in turn: every time an image decodes to the same pixels
// (and palette) as with room to spare, or fails with the out-of-memory code
// (never "not this format", "unsupported", "broken data" or no code at all),
// and whatever it took from our heaps goes back to them.
//
// What the sweeps reach of the image libraries: libpng (and the zlib inside
// it) allocates through our heap, so its requests are swept like the
// decoders' own. libjpeg, giflib and libtiff take their working memory from
// the system allocator, which has no hook: neither sweep makes it short, so
// only the decoders' own buffers and objects around those libraries are
// swept, never an allocation inside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/heap/global_heap.h"
#include "tests/framework/resource/image/fake_sized_file.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/request_sweep.h"
#include "tools/image_writer/bmp_writer.h"
#include "tools/image_writer/dds_writer.h"
#include "tools/image_writer/library_writers.h"
#include "tools/image_writer/pik_writer.h"
#include "tools/image_writer/rvt_writer.h"

namespace qel {
namespace {

// What a failed decode answers when it left no code at all.
constexpr int32_t kNoCode = static_cast<int32_t>(0x8FFF0001);
// A clip or output size that the image refused.
constexpr int32_t kSetupRefused = static_cast<int32_t>(0x8FFF0002);

enum class Via { kMemory, kFile };

struct Case {
  std::string name;
  std::vector<uint8_t> bytes;
  Via via = Via::kMemory;
  // Clip and output size, so that the decode runs row by row, reduced or
  // through the converters; none for the whole picture at its own size.
  std::function<bool(Image*)> setup;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The pixels and palette of a decode, or its code.
struct Outcome {
  int32_t code = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
};

int32_t FailureCode() {
  const int32_t code = GetImageError();
  return code < 0 ? code : kNoCode;
}

Outcome DecodeOnce(const Case& c) {
  Outcome out;
  SharedRef<Image> image;
  if (c.via == Via::kMemory) {
    image = Image::CreateFromMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), nullptr);
  } else {
    MustTest<SharedRef<testing::FakeSizedFile>> made = MakeShared<testing::FakeSizedFile>(c.bytes);
    if (!made) {
      out.code = kImageErrorNoMemory;  // the test's own file object
      return out;
    }
    const SharedRef<testing::FakeSizedFile> file = made.Take();
    image = Image::CreateFromFile(file, nullptr, 0, 0, static_cast<uint32_t>(c.bytes.size()));
  }
  if (!image) {
    out.code = FailureCode();
    return out;
  }
  if (c.setup && !c.setup(image.Get())) {
    out.code = kSetupRefused;
    return out;
  }
  const ImageEntry pixels = image->GetPixels();
  if (pixels.data == nullptr) {
    out.code = FailureCode();
    return out;
  }
  out.pixels.assign(pixels.data, pixels.data + pixels.size);
  const ImageEntry palette = image->GetPalette();
  if (palette.data != nullptr) out.palette.assign(palette.data, palette.data + palette.size);
  return out;
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + seed * 11 + (i >> 4));
  return bytes;
}

std::vector<uint8_t> Bmp24() {
  return qrt::tools::WriteBmp(qrt::tools::MakeBmp(
      7, 5, 24, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 40 + y * 7000 + 0x102030); }));
}

std::vector<uint8_t> Bmp8() {
  qrt::tools::BmpImage bmp;
  bmp.width = 6;
  bmp.height = 3;
  bmp.bit_count = 8;
  bmp.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  for (int y = 0; y < bmp.height; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < bmp.width; ++x) row.push_back(static_cast<uint8_t>((x + y) % 4));
    bmp.rows.push_back(row);
  }
  return qrt::tools::WriteBmp(bmp);
}

std::vector<uint8_t> Pik() {
  qrt::tools::PikBlock block;
  block.width = 4;
  block.height = 3;
  block.entries.push_back(Pattern(4 * 3 * 4, 1));
  return qrt::tools::WritePikImage(block);
}

std::vector<uint8_t> Rvt() {
  qrt::tools::RvtTexture texture;
  texture.width = 8;
  texture.height = 2;
  texture.data = Pattern(8 * 2 * 4, 2);
  qrt::tools::RvtFile file;
  file.textures.push_back(texture);
  return qrt::tools::WriteRvt(file);
}

std::vector<uint8_t> Png(int colour_type, int depth, bool interlaced) {
  qrt::tools::PngImage png;
  png.width = 9;
  png.height = 6;
  png.colour_type = colour_type;
  png.bit_depth = depth;
  png.interlaced = interlaced;
  const int channels = colour_type == 6 ? 4 : colour_type == 2 ? 3 : colour_type == 4 ? 2 : 1;
  const size_t row_bytes = (size_t{png.width} * channels * depth + 7) / 8;
  for (uint32_t y = 0; y < png.height; ++y) png.rows.push_back(Pattern(row_bytes, y));
  if (colour_type == 3) {
    png.palette = Pattern(3 * (size_t{1} << depth), 7);
    png.trns = {0, 128, 200};
  }
  return qrt::tools::WritePng(png);
}

std::vector<uint8_t> Jpeg(int components, bool progressive) {
  qrt::tools::JpegImage jpeg;
  jpeg.width = 24;
  jpeg.height = 16;
  jpeg.components = components;
  jpeg.progressive = progressive;
  jpeg.pixels = Pattern(size_t{jpeg.width} * jpeg.height * components, 3);
  return qrt::tools::WriteJpeg(jpeg);
}

std::vector<uint8_t> Gif() {
  qrt::tools::GifImage gif;
  gif.width = 7;
  gif.height = 5;
  gif.global_map = Pattern(3 * 8, 4);
  qrt::tools::GifFrame frame;
  frame.left = 1;
  frame.top = 1;
  frame.width = 5;
  frame.height = 4;
  frame.interlaced = true;
  frame.transparent = 3;
  for (size_t i = 0; i < 20; ++i) frame.pixels.push_back(static_cast<uint8_t>(i % 8));
  gif.frames.push_back(frame);
  return qrt::tools::WriteGif(gif);
}

std::vector<uint8_t> Tiff(uint16_t photometric, uint16_t compression, bool tiled) {
  qrt::tools::TiffImage tiff;
  tiff.width = tiled ? 32 : 10;
  tiff.height = tiled ? 20 : 9;
  tiff.photometric = photometric;
  tiff.compression = compression;
  tiff.samples = photometric == 3 ? 1 : 3;
  if (photometric == 3) {
    for (int i = 0; i < 3 * 256; ++i) tiff.colour_map.push_back(static_cast<uint16_t>(i * 85));
  }
  if (tiled) {
    tiff.tile_width = 16;
    tiff.tile_length = 16;
  } else {
    tiff.rows_per_strip = 4;
  }
  tiff.pixels = Pattern(size_t{tiff.width} * tiff.height * tiff.samples, 5);
  return qrt::tools::WriteTiff(tiff);
}

bool Scaled(Image* image) {
  return image->SetClipRect(1, 1, 5, 4) && image->SetOutputSize(4, 3, ScaleMode::Box);
}

// Indexed pictures are resized by picking pixels only.
bool Picked(Image* image) {
  return image->SetClipRect(1, 1, 5, 4) && image->SetOutputSize(4, 3, ScaleMode::Nearest);
}

bool Halved(Image* image) { return image->SetOutputSize(12, 8, ScaleMode::Box); }

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const auto both = [&](const std::string& name, const std::vector<uint8_t>& bytes,
                        std::function<bool(Image*)> setup = {}) {
    cases.push_back({name + "_memory", bytes, Via::kMemory, setup});
    cases.push_back({name + "_file", bytes, Via::kFile, setup});
  };
  both("bmp24", Bmp24());
  both("bmp24_scaled", Bmp24(), Scaled);
  both("bmp8", Bmp8());
  both("pik", Pik());
  both("dds", qrt::tools::WriteDds(qrt::tools::MakeDds("dxt1", 8, 8, 2)));
  both("rvt", Rvt());
  both("gif", Gif());
  both("gif_scaled", Gif(), Picked);
  both("jpeg", Jpeg(3, false));
  both("jpeg_progressive_halved", Jpeg(3, true), Halved);
  both("jpeg_grey_clipped", Jpeg(1, false), Scaled);
  both("png_rgba", Png(6, 8, false));
  both("png_rgba_scaled", Png(6, 8, false), Scaled);
  both("png_palette4", Png(3, 4, false));
  both("png_grey16_interlaced", Png(0, 16, true));
  both("tiff_rgb", Tiff(2, 1, false));
  both("tiff_rgb_deflate_scaled", Tiff(2, 8, false), Scaled);
  both("tiff_palette_lzw", Tiff(3, 5, false));
  both("tiff_rgb_tiled", Tiff(2, 1, true));
  return cases;
}

class DecoderExhaustionTest : public ::testing::TestWithParam<Case> {
 protected:
  // A decode of the case, as both sweeps take it: its answer is the pixels
  // and palette it made.
  qrt_test::SweptPath Decoding() {
    qrt_test::SweptPath path;
    path.path = [this] {
      decoded_ = DecodeOnce(GetParam());
      return decoded_.code;
    };
    path.out_of_memory_codes = {kImageErrorNoMemory};
    path.answer = [this] {
      return "pixels " + std::string(decoded_.pixels.begin(), decoded_.pixels.end()) +
             "\npalette " + std::string(decoded_.palette.begin(), decoded_.palette.end());
    };
    return path;
  }

  Outcome decoded_;
};

TEST_P(DecoderExhaustionTest, EveryBudgetDecodesOrAnswersNoMemory) {
  ASSERT_FALSE(GetParam().bytes.empty());
  qrt_test::ExhaustionSweep sweep{Decoding()};
  sweep.step = 64;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_P(DecoderExhaustionTest, WhicheverRequestFailsTheDecodeEndsCleanly) {
  ASSERT_FALSE(GetParam().bytes.empty());
  qrt_test::RequestSweep sweep{Decoding()};
  sweep.jobs = 2;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

INSTANTIATE_TEST_SUITE_P(Decoders, DecoderExhaustionTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace qel
