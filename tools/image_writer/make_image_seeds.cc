// Writes the seed inputs of the image fuzz targets under a corpus folder:
//   make-image-seeds fuzz/corpus
// BMP seeds of every bit count and row order, PIK seeds of several formats,
// and pipeline and surface seeds (a control head, then an image). Each target's input
// layout is described in its fuzz_*.cc.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/image_writer/bmp_writer.h"
#include "tools/image_writer/pik_writer.h"

namespace {

using qrt::tools::BmpImage;
using qrt::tools::PikBlock;

void Save(const std::filesystem::path& folder, const std::string& name,
          const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> WithHead(std::vector<uint8_t> head, const std::vector<uint8_t>& image) {
  head.insert(head.end(), image.begin(), image.end());
  return head;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> BmpSeeds() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  const auto rgb = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 40 + y * 7000 + 0x102030); };
  seeds.emplace_back("bmp24", qrt::tools::WriteBmp(qrt::tools::MakeBmp(5, 3, 24, rgb)));
  BmpImage top = qrt::tools::MakeBmp(4, 4, 32, rgb);
  top.top_down = true;
  seeds.emplace_back("bmp32_top_down", qrt::tools::WriteBmp(top));
  BmpImage masks565 = qrt::tools::MakeBmp(3, 2, 16, rgb);
  masks565.compression = 3;
  masks565.masks[0] = 0xF800;
  masks565.masks[1] = 0x07E0;
  masks565.masks[2] = 0x001F;
  seeds.emplace_back("bmp16_565", qrt::tools::WriteBmp(masks565));
  BmpImage other16 = masks565;
  other16.masks[0] = 0x7000;
  other16.masks[1] = 0x0FC0;
  other16.masks[2] = 0x003F;
  seeds.emplace_back("bmp16_other", qrt::tools::WriteBmp(other16));
  BmpImage v5 = qrt::tools::MakeBmp(3, 3, 32, rgb);
  v5.header_size = 124;
  v5.compression = 3;
  v5.masks[0] = 0xFF0000;
  v5.masks[1] = 0xFF00;
  v5.masks[2] = 0xFF;
  seeds.emplace_back("bmp32_v5", qrt::tools::WriteBmp(v5));
  for (const uint16_t bits : {1, 4, 8}) {
    BmpImage indexed;
    indexed.width = 5;
    indexed.height = 2;
    indexed.bit_count = bits;
    indexed.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const size_t row_bytes = (5 * bits + 7) / 8;
    for (int y = 0; y < 2; ++y) {
      std::vector<uint8_t> row(row_bytes);
      for (size_t i = 0; i < row_bytes; ++i) row[i] = static_cast<uint8_t>(0x5A ^ (i * 37 + y));
      indexed.rows.push_back(row);
    }
    seeds.emplace_back("bmp" + std::to_string(bits), qrt::tools::WriteBmp(indexed));
  }
  return seeds;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> PikSeeds() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  PikBlock rgba;
  rgba.width = 4;
  rgba.height = 4;
  rgba.entries = {std::vector<uint8_t>(64, 0x7F)};
  seeds.emplace_back("pik_rgba", qrt::tools::WritePikImage(rgba));
  PikBlock mips = rgba;
  mips.level_count = 3;
  mips.entries = {std::vector<uint8_t>(64, 1), std::vector<uint8_t>(16, 2),
                  std::vector<uint8_t>(4, 3)};
  seeds.emplace_back("pik_mips", qrt::tools::WritePikImage(mips));
  PikBlock indexed;
  indexed.format = 5;
  indexed.width = 4;
  indexed.height = 2;
  indexed.entries = {std::vector<uint8_t>{0, 1, 2, 3, 3, 2, 1, 0}};
  PikBlock palette;
  palette.format = 3;
  palette.width = 256;
  palette.entries = {std::vector<uint8_t>(1024, 0x40)};
  seeds.emplace_back("pik_index8", qrt::tools::WritePikImage(indexed, &palette));
  PikBlock dxt;
  dxt.format = 8;
  dxt.order = 1;
  dxt.width = 8;
  dxt.height = 8;
  dxt.entries = {std::vector<uint8_t>(32, 0x55)};
  seeds.emplace_back("pik_dxt1", qrt::tools::WritePikImage(dxt));
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-image-seeds CORPUS-FOLDER\n");
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  // BMP target: an 8-byte control head (scale mode, clip x, y, width, height,
  // output width, output height, converter), then the file.
  const std::vector<std::vector<uint8_t>> heads = {{1, 0, 0, 0, 0, 0, 0, 0},
                                                   {2, 1, 1, 2, 2, 7, 5, 1},
                                                   {8, 0, 1, 3, 1, 2, 9, 2}};
  int n = 0;
  for (const auto& [name, bytes] : BmpSeeds()) {
    Save(corpus / "fuzz_bmp_decoder", name, WithHead(heads[n % heads.size()], bytes));
    Save(corpus / "fuzz_image_pipeline", name, WithHead(heads[(n + 1) % heads.size()], bytes));
    ++n;
  }
  for (const auto& [name, bytes] : PikSeeds()) {
    Save(corpus / "fuzz_pik_decoder", name, bytes);
    Save(corpus / "fuzz_image_pipeline", name, WithHead(heads[n % heads.size()], bytes));
    ++n;
  }
  // Surface target: a 16-byte control head (flags, clip x, y, width, height,
  // output width, height, scale mode, turns, flip, target, option, border,
  // size limit, read offset, read length), then the image.
  const std::vector<std::vector<uint8_t>> surface_heads = {
      {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {1 | 2 | 4, 1, 1, 3, 2, 8, 8, 2, 1, 1, 1, 0, 1, 0, 0, 0},
      {8 | 16, 0, 0, 0, 0, 0, 0, 1, 0, 2, 4, 1, 0, 4, 0, 0},
      {32, 0, 0, 0, 0, 0, 0, 1, 3, 0, 2, 3, 2, 0, 0, 0},
      {32 | 64, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  int m = 0;
  for (const auto& seeds : {BmpSeeds(), PikSeeds()}) {
    for (const auto& [name, bytes] : seeds) {
      Save(corpus / "fuzz_surface_from_image", name,
           WithHead(surface_heads[m % surface_heads.size()], bytes));
      ++m;
    }
  }
  return 0;
}
