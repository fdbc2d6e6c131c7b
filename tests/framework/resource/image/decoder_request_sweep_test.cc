// Each image decoder decoding a small image with each of its heap requests
// failing in turn (tests/support/heap/request_sweep.h): no crash, no
// sanitizer report, nothing left in use, and an answer with its code.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_result.h"
#include "tests/support/heap/request_sweep.h"
#include "tools/image_writer/bmp_writer.h"
#include "tools/image_writer/dds_writer.h"
#include "tools/image_writer/library_writers.h"
#include "tools/image_writer/photo_picture.h"
#include "tools/image_writer/pik_writer.h"
#include "tools/image_writer/rvt_writer.h"

namespace qel {
namespace {

// The size of the pictures built here, except the DDS one, which has its own 32 x 16. The row
// arithmetic below relies on it: 24 pixels of 3 bytes make 72 bytes a row.
constexpr uint32_t kWidth = 24;
constexpr uint32_t kHeight = 16;

// A decode that failed without leaving its code.
constexpr int32_t kNoCode = -1;

// Where memory runs out a decoder answers the out-of-memory code and nothing
// else: not "not this format", "unsupported" or "broken data", and never
// no code at all.
const std::vector<int32_t> kAnswersWhenMemoryRunsOut = {kImageErrorNoMemory};

// Decodes the image from memory: 0 with its pixels, else the last image
// error.
int32_t Decode(const std::vector<uint8_t>& bytes) {
  // The error code outlives a decode, and the sweep runs this function again and again. Without
  // the reset, a decode that failed silently would answer with the code of an earlier run.
  SetImageError(kImageOk);
  SharedRef<Image> image =
      Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr, 0);
  // A failure that left the code at kImageOk becomes kNoCode, so a silent failure can't be taken
  // for a success or for an out-of-memory answer.
  if (!image) return GetImageError() != kImageOk ? GetImageError() : kNoCode;
  // An image that opened can still fail to give its pixels, so the code is looked at a second time
  // below. The image reference is local and is dropped on return.
  const ImageEntry pixels = image->GetPixels();
  if (pixels.data != nullptr) return 0;
  return GetImageError() != kImageOk ? GetImageError() : kNoCode;
}

std::vector<uint8_t> Rgb() { return qrt::tools::PhotoPicture(kWidth, kHeight, 3); }

std::vector<uint8_t> Bmp() {
  const std::vector<uint8_t> rgb = Rgb();
  return qrt::tools::WriteBmp(qrt::tools::MakeBmp(
      kWidth, kHeight, 24, [&](int32_t x, int32_t y) {
        // The pixel at (2, 1) starts at byte (1 * 24 + 2) * 3 = 78. Its bytes 0x10, 0x20, 0x30
        // become 0x102030, red in the high byte of the three.
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        return uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16;
      }));
}

std::vector<uint8_t> Png() {
  const std::vector<uint8_t> rgb = Rgb();
  qrt::tools::PngImage png;
  png.width = kWidth;
  png.height = kHeight;
  png.colour_type = 2;
  for (uint32_t y = 0; y < kHeight; ++y) {
    // Row 1 takes bytes 72 up to, but not including, 144 of the picture.
    png.rows.emplace_back(rgb.begin() + y * kWidth * 3, rgb.begin() + (y + 1) * kWidth * 3);
  }
  return qrt::tools::WritePng(png);
}

std::vector<uint8_t> Jpeg() {
  qrt::tools::JpegImage jpeg;
  jpeg.width = kWidth;
  jpeg.height = kHeight;
  jpeg.pixels = Rgb();
  return qrt::tools::WriteJpeg(jpeg);
}

std::vector<uint8_t> Gif() {
  qrt::tools::GifImage gif;
  gif.width = static_cast<int>(kWidth);
  gif.height = static_cast<int>(kHeight);
  for (int i = 0; i < 16; ++i) {
    // The largest value is 15 * 16 + 2 * 5 = 250, so no channel wraps in its byte.
    for (int c = 0; c < 3; ++c) gif.global_map.push_back(static_cast<uint8_t>(i * 16 + c * 5));
  }
  qrt::tools::GifFrame frame;
  frame.width = gif.width;
  frame.height = gif.height;
  // The indices stay within the 16 colours of the map. As 24 is no multiple of 16, each row starts
  // 8 indices on from the one above: row 1 starts with index 8.
  for (uint32_t i = 0; i < kWidth * kHeight; ++i) frame.pixels.push_back(static_cast<uint8_t>(i % 16));
  gif.frames.push_back(frame);
  return qrt::tools::WriteGif(gif);
}

std::vector<uint8_t> Tiff() {
  qrt::tools::TiffImage tiff;
  tiff.width = kWidth;
  tiff.height = kHeight;
  tiff.compression = 5;  // LZW
  tiff.pixels = Rgb();
  return qrt::tools::WriteTiff(tiff);
}

std::vector<uint8_t> Rgba() { return qrt::tools::PhotoPicture(kWidth, kHeight, 4); }

std::vector<uint8_t> Pik() {
  qrt::tools::PikBlock block;
  block.width = kWidth;
  block.height = kHeight;
  block.entries.push_back(Rgba());
  return qrt::tools::WritePikImage(block);
}

std::vector<uint8_t> Dds() { return qrt::tools::WriteDds(qrt::tools::MakeDds("dxt1", 32, 16, 2)); }

std::vector<uint8_t> Rvt() {
  qrt::tools::RvtTexture texture;
  texture.width = kWidth;
  texture.height = kHeight;
  texture.data = Rgba();
  qrt::tools::RvtFile file;
  file.textures.push_back(texture);
  return qrt::tools::WriteRvt(file);
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores. The picture is built by a function called inside the test, not while the tests are
// being registered.
struct Format {
  std::string name;
  std::vector<uint8_t> (*make)();
};

class DecoderRequestSweepTest : public ::testing::TestWithParam<Format> {};

TEST_P(DecoderRequestSweepTest, WhicheverRequestFailsTheDecodeEndsCleanly) {
  const std::vector<uint8_t> bytes = GetParam().make();
  ASSERT_FALSE(bytes.empty());
  // A picture that fails even with memory to spare would make the sweep's answers meaningless, so
  // the test stops here.
  ASSERT_EQ(0, Decode(bytes)) << "the image decodes with room to spare";
  qrt_test::RequestSweep sweep;
  // The file bytes are made before the sweep and only borrowed by the path, which keeps the
  // picture writer's own allocations out of the requests made to fail.
  sweep.path = [&] { return Decode(bytes); };
  sweep.out_of_memory_codes = kAnswersWhenMemoryRunsOut;
  sweep.jobs = 2;
  const qrt_test::RequestSweepOutcome outcome = qrt_test::ExpectRequestSweepPasses(sweep);
  // A sweep that saw no request at all would pass without having tested anything.
  EXPECT_LT(0u, outcome.requests);
}

INSTANTIATE_TEST_SUITE_P(Decoders, DecoderRequestSweepTest,
                         ::testing::Values(Format{"bmp", &Bmp}, Format{"png", &Png},
                                           Format{"jpeg", &Jpeg}, Format{"gif", &Gif},
                                           Format{"tiff", &Tiff}, Format{"pik", &Pik},
                                           Format{"dds", &Dds}, Format{"rvt", &Rvt}),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace qel
