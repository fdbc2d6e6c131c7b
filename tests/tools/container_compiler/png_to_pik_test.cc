#include "tools/container_compiler/png_to_pik.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/resource/image/image.h"
#include "tools/image_writer/library_writers.h"
#include "tools/image_writer/png_chunks.h"

namespace tools {
namespace {

using qrt::tools::InsertPngChunk;
using qrt::tools::PngSecondChunk;

// A 9 x 7 grey-and-alpha PNG, the kind of the seed the fuzz stage's find
// grew from.
std::vector<uint8_t> GreyAlphaPng() {
  qrt::tools::PngImage png;
  png.width = 9;
  png.height = 7;
  png.colour_type = 4;
  for (uint32_t y = 0; y < png.height; ++y) {
    std::vector<uint8_t> row;
    for (uint32_t x = 0; x < png.width; ++x) {
      row.push_back(static_cast<uint8_t>(x * 20 + y));
      row.push_back(static_cast<uint8_t>(255 - y * 30));
    }
    png.rows.push_back(row);
  }
  return qrt::tools::WritePng(png);
}

std::vector<uint8_t> ReadSeed(const std::string& name) {
  std::ifstream in(std::filesystem::path(QRT_SOURCE_DIR) / "fuzz/corpus/fuzz_png_to_pik" / name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PIK the converter made opens at the size it reported, 9 x 7.
void ExpectConverted(const std::vector<uint8_t>& png) {
  std::vector<uint8_t> pik;
  std::string error;
  PngSize size;
  ASSERT_TRUE(PngToPik(png, &pik, &error, &size)) << error;
  EXPECT_EQ(9u, size.width);
  EXPECT_EQ(7u, size.height);
  const qel::SharedRef<qel::Image> image =
      qel::Image::CreateFromMemory(pik.data(), static_cast<uint32_t>(pik.size()), nullptr, 6);
  ASSERT_TRUE(image);
  int32_t w = 0;
  int32_t h = 0;
  image->GetOutputSize(&w, &h);
  EXPECT_EQ(9, w);
  EXPECT_EQ(7, h);
}

TEST(PngToPikTest, APngMustBeginWithItsHeaderChunk) {
  // libpng takes an unknown ancillary chunk (and drops a damaged one) ahead
  // of IHDR; the fuzz stage found such a PNG, kept as the target's seed.
  const std::vector<uint8_t> png = GreyAlphaPng();
  std::vector<qrt::tools::PngVariant> refused = qrt::tools::PngsNotBeginningWithTheHeader(png);
  refused.push_back({"the fuzz stage's find", ReadSeed("png_chunk_before_header")});
  for (const qrt::tools::PngVariant& c : refused) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 33u);
    std::vector<uint8_t> pik;
    std::string error;
    EXPECT_FALSE(PngToPik(c.bytes, &pik, &error));
    EXPECT_EQ(0u, error.find("not a PNG: ")) << error;
    EXPECT_TRUE(pik.empty());
  }
  // Behind the header the same chunk is an ancillary chunk like any other.
  const std::vector<uint8_t> header(png.begin() + 16, png.begin() + 29);
  ExpectConverted(png);
  ExpectConverted(InsertPngChunk(png, PngSecondChunk(png), "jIHD", header));
}

TEST(PngToPikTest, BytesThatAreNoPngKeepLibpngsReason) {
  std::vector<uint8_t> pik;
  std::string error;
  EXPECT_FALSE(PngToPik(std::vector<uint8_t>(40, 'x'), &pik, &error));
  EXPECT_EQ(0u, error.find("not a PNG: ")) << error;
  EXPECT_EQ(std::string::npos, error.find("IHDR")) << error;
  std::vector<uint8_t> signature_only = GreyAlphaPng();
  signature_only.resize(10);
  EXPECT_FALSE(PngToPik(signature_only, &pik, &error));
  EXPECT_EQ("not a PNG: the first chunk is not IHDR", error);
}

}  // namespace
}  // namespace tools
