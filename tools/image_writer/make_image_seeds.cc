// Writes the seed inputs of the image fuzz targets under a corpus folder:
//   make-image-seeds fuzz/corpus
// BMP seeds of every bit count and row order, PIK seeds of several formats,
// PNG, JPEG, GIF and TIFF seeds of their main kinds, DDS and RVT textures,
// URI texts, and pipeline and surface seeds (a control head, then an image).
// Each target's input
// layout is described in its fuzz_*.cc.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/whole_file.h"
#include "tools/image_writer/bmp_writer.h"
#include "tools/image_writer/dds_writer.h"
#include "tools/image_writer/library_writers.h"
#include "tools/image_writer/pik_writer.h"
#include "tools/image_writer/rvt_writer.h"

namespace {

using qrt::tools::BmpImage;
using qrt::tools::PikBlock;

// Writes one seed; a folder or file that cannot be written ends the tool
// with a message naming it.
void Save(const std::filesystem::path& folder, const std::string& name,
          const std::vector<uint8_t>& bytes) {
  // The error_code overload reports a failure here instead of throwing, and a folder that already
  // exists is no error, so each seed can ask for its folder again.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "make-image-seeds: cannot make the folder %s: %s\n", folder.c_str(),
                 ec.message().c_str());
    std::exit(1);
  }
  std::string error;
  // The view carries its length, so zero bytes inside a seed are written like any others.
  if (!tools::WriteWholeFile((folder / name).string(),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                              bytes.size()),
                             &error)) {
    std::fprintf(stderr, "make-image-seeds: %s\n", error.c_str());
    std::exit(1);
  }
}

// `head` is a copy, so the shared control heads in main stay unchanged and can be used for many
// seeds.
std::vector<uint8_t> WithHead(std::vector<uint8_t> head, const std::vector<uint8_t>& image) {
  head.insert(head.end(), image.begin(), image.end());
  return head;
}

// The order of the list matters: main picks a control head by a running count, so a seed inserted
// here shifts the heads of the seeds after it, in the later lists that share the count too.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BmpSeeds() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  // Each pixel gets its own value, since x * 40 stays below the 7000 that one row adds: pixel (1,
  // 0) is 0x102030 + 40 = 0x102058.
  const auto rgb = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 40 + y * 7000 + 0x102030); };
  seeds.emplace_back("bmp24", qrt::tools::WriteBmp(qrt::tools::MakeBmp(5, 3, 24, rgb)));
  BmpImage top = qrt::tools::MakeBmp(4, 4, 32, rgb);
  top.top_down = true;
  seeds.emplace_back("bmp32_top_down", qrt::tools::WriteBmp(top));
  BmpImage masks565 = qrt::tools::MakeBmp(3, 2, 16, rgb);
  // Compression 3 means bit fields in a BMP: the masks say which bits hold each channel. 0xF800 is
  // bits 11 to 15, so red has 5 bits, green 6 and blue 5.
  masks565.compression = 3;
  masks565.masks[0] = 0xF800;
  masks565.masks[1] = 0x07E0;
  masks565.masks[2] = 0x001F;
  seeds.emplace_back("bmp16_565", qrt::tools::WriteBmp(masks565));
  // The same pixel rows under an uncommon split: 3 bits of red (12 to 14), 6 of green (6 to 11)
  // and 6 of blue (0 to 5), with bit 15 in no mask.
  BmpImage other16 = masks565;
  other16.masks[0] = 0x7000;
  other16.masks[1] = 0x0FC0;
  other16.masks[2] = 0x003F;
  seeds.emplace_back("bmp16_other", qrt::tools::WriteBmp(other16));
  BmpImage v5 = qrt::tools::MakeBmp(3, 3, 32, rgb);
  // 124 bytes is the size of the version 5 bitmap header, which has room for the channel masks
  // itself.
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
    // Bytes that five packed pixels need, rounded up and without the four-byte row padding of BMP:
    // 1 at 1 bit, 3 at 4 bits (27 / 8) and 5 at 8 bits.
    const size_t row_bytes = (5 * bits + 7) / 8;
    for (int y = 0; y < 2; ++y) {
      std::vector<uint8_t> row(row_bytes);
      // Neighbouring bytes and rows differ: row 0 begins 0x5A, 0x7F (0x5A ^ 37), and row 1 begins
      // 0x5B.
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
  // 4 x 4 pixels of 4 bytes make 64; the format stays at its default, 3.
  rgba.entries = {std::vector<uint8_t>(64, 0x7F)};
  seeds.emplace_back("pik_rgba", qrt::tools::WritePikImage(rgba));
  PikBlock mips = rgba;
  mips.level_count = 3;
  // One entry per level, each side halved: 4 x 4, 2 x 2 and 1 x 1 pixels of 4 bytes are 64, 16 and
  // 4 bytes. Each level has its own fill value, so the levels can be told apart.
  mips.entries = {std::vector<uint8_t>(64, 1), std::vector<uint8_t>(16, 2),
                  std::vector<uint8_t>(4, 3)};
  seeds.emplace_back("pik_mips", qrt::tools::WritePikImage(mips));
  PikBlock indexed;
  indexed.format = 5;
  indexed.width = 4;
  indexed.height = 2;
  // One index byte per pixel, 4 x 2 = 8 of them.
  indexed.entries = {std::vector<uint8_t>{0, 1, 2, 3, 3, 2, 1, 0}};
  PikBlock palette;
  palette.format = 3;
  // For a palette block the width is the entry count, so 256 entries of 4 bytes fill the 1024
  // below, and the height stays 0.
  palette.width = 256;
  palette.entries = {std::vector<uint8_t>(1024, 0x40)};
  seeds.emplace_back("pik_index8", qrt::tools::WritePikImage(indexed, &palette));
  PikBlock dxt;
  dxt.format = 8;
  dxt.order = 1;
  dxt.width = 8;
  dxt.height = 8;
  // DXT1 codes each 4 x 4 pixel block in 8 bytes, so 8 x 8 pixels take 4 blocks, 32 bytes.
  dxt.entries = {std::vector<uint8_t>(32, 0x55)};
  seeds.emplace_back("pik_dxt1", qrt::tools::WritePikImage(dxt));
  return seeds;
}

using Seeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Fills `count` bytes that depend only on the arguments, so every run gives the same ones. The sum
// wraps to a byte: i = 40 with seed 1 gives 280 + 31 + 1 = 312, stored as 56. i * 7 alone would
// repeat every 256 bytes; the shifted term moves each repeat on by 8.
std::vector<uint8_t> Pattern(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed * 31 + (i >> 5));
  return bytes;
}

Seeds PngSeeds() {
  Seeds seeds;
  const struct {
    const char* name;
    int colour_type, depth, channels;
    bool interlaced;
  } kinds[] = {{"png_rgba8", 6, 8, 4, false}, {"png_rgb16_interlaced", 2, 16, 3, true},
               {"png_grey2", 0, 2, 1, false}, {"png_palette4", 3, 4, 1, false},
               {"png_palette2_interlaced", 3, 2, 1, true}, {"png_grey_alpha8", 4, 8, 2, false}};
  for (const auto& k : kinds) {
    qrt::tools::PngImage png;
    png.width = 9;
    png.height = 7;
    png.colour_type = k.colour_type;
    png.bit_depth = k.depth;
    png.interlaced = k.interlaced;
    // Packed row size, rounded up to a whole byte: nine 2-bit grey pixels are 18 bits, so 3 bytes,
    // and nine 16-bit RGB pixels are 54 bytes.
    const size_t row = (size_t{9} * k.channels * k.depth + 7) / 8;
    for (uint32_t y = 0; y < 7; ++y) png.rows.push_back(Pattern(row, y));
    // The palette has a triple for every index of the depth, 16 at 4 bits and 4 at 2 bits. Only
    // the first two entries get an alpha; PNG takes the rest as opaque. The fill 0x11 reads as
    // indices 1, 1 at 4 bits and 0, 1, 0, 1 at 2 bits, so both of those entries' alphas come into
    // use in the 2-bit image.
    if (k.colour_type == 3) {
      png.palette = Pattern(3 * (1u << k.depth), 9);
      png.trns = {0, 128};
      // Indices past the palette would not be written.
      for (auto& r : png.rows) r.assign(r.size(), 0x11);
    }
    seeds.emplace_back(k.name, qrt::tools::WritePng(png));
  }
  return seeds;
}

Seeds JpegSeeds() {
  Seeds seeds;
  const struct {
    const char* name;
    int components, h, v;
    bool progressive;
  } kinds[] = {{"jpeg_420", 3, 2, 2, false}, {"jpeg_444_progressive", 3, 1, 1, true},
               {"jpeg_grey", 1, 1, 1, false}, {"jpeg_cmyk", 4, 1, 1, false}};
  for (const auto& k : kinds) {
    qrt::tools::JpegImage jpeg;
    // With 2 x 2 sampling a coded unit covers 16 x 16 pixels, so 24 x 17 leaves a half-filled unit
    // at the right and a single pixel row in the bottom ones.
    jpeg.width = 24;
    jpeg.height = 17;
    jpeg.components = k.components;
    jpeg.h_sampling = k.h;
    jpeg.v_sampling = k.v;
    jpeg.progressive = k.progressive;
    jpeg.quality = 50;
    jpeg.pixels = Pattern(size_t{24} * 17 * k.components, 3);
    seeds.emplace_back(k.name, qrt::tools::WriteJpeg(jpeg));
  }
  return seeds;
}

Seeds GifSeeds() {
  Seeds seeds;
  for (const bool interlaced : {false, true}) {
    qrt::tools::GifImage gif;
    gif.width = 12;
    gif.height = 10;
    gif.background = 2;
    // Sixteen RGB triples, a power of two as the writer's description asks.
    gif.global_map = Pattern(3 * 16, 5);
    qrt::tools::GifFrame frame;
    frame.left = 1;
    frame.top = 2;
    frame.width = 9;
    frame.height = 7;
    frame.interlaced = interlaced;
    frame.transparent = 3;
    frame.pixels = Pattern(9 * 7, 1);
    // Keeps the indices inside the 16-colour global map. The frame is copied after this, so both
    // frames start from masked pixels.
    for (auto& p : frame.pixels) p &= 15;
    gif.frames = {frame, frame};
    // Only the second frame has a map of its own, of four colours, so its indices are cut to 0 to
    // 3; the transparent index 3 is still one of them.
    gif.frames[1].local_map = Pattern(3 * 4, 2);
    for (auto& p : gif.frames[1].pixels) p &= 3;
    seeds.emplace_back(interlaced ? "gif_interlaced" : "gif_two_frames", qrt::tools::WriteGif(gif));
  }
  return seeds;
}

Seeds TiffSeeds() {
  Seeds seeds;
  const struct {
    const char* name;
    uint16_t samples, bits, photometric, compression;
    uint32_t rows_per_strip, tile;
    bool big_endian;
  } kinds[] = {{"tiff_rgb_lzw_strips", 3, 8, 2, 5, 3, 0, false},
               {"tiff_rgba_tiles_big_endian", 4, 8, 2, 1, 0, 16, true},
               {"tiff_grey_deflate", 1, 8, 1, 8, 4, 0, false},
               {"tiff_palette4", 1, 4, 3, 1, 0, 0, false},
               {"tiff_palette8_tiles", 1, 8, 3, 5, 0, 16, false},
               {"tiff_cmyk", 4, 8, 5, 1, 2, 0, false}};
  for (const auto& k : kinds) {
    qrt::tools::TiffImage tiff;
    // Neither side is a multiple of 16, so the tiled kinds need 2 x 2 tiles, of which the right
    // ones hold 4 image columns and the bottom ones 2 rows. Strips of 4 rows likewise end in one
    // of 2.
    tiff.width = 20;
    tiff.height = 18;
    tiff.samples = k.samples;
    tiff.bits = k.bits;
    tiff.photometric = k.photometric;
    tiff.compression = k.compression;
    tiff.rows_per_strip = k.rows_per_strip;
    // A tile of 0 leaves both sides zero, which selects strips.
    tiff.tile_width = tiff.tile_length = k.tile;
    tiff.big_endian = k.big_endian;
    if (k.photometric == 3) {
      // Three runs of 2^bits values, 48 at 4 bits and 768 at 8. Multiplying by 257 spreads a byte
      // over 16 bits (255 gives 65535); larger i wrap in the cast, so 256 gives 256.
      for (uint32_t i = 0; i < 3u << k.bits; ++i) tiff.colour_map.push_back(static_cast<uint16_t>(i * 257));
    }
    // Rounding is done per row before multiplying by the 18 rows: at 4 bits a row is 10 bytes and
    // the image 180.
    tiff.pixels = Pattern(((size_t{20} * k.samples * k.bits + 7) / 8) * 18, 4);
    seeds.emplace_back(k.name, qrt::tools::WriteTiff(tiff));
  }
  return seeds;
}

Seeds DdsSeeds() {
  Seeds seeds;
  seeds.emplace_back("dds_dxt1_mips", qrt::tools::WriteDds(qrt::tools::MakeDds("dxt1", 16, 8, 5)));
  seeds.emplace_back("dds_rgba", qrt::tools::WriteDds(qrt::tools::MakeDds("rgba", 4, 4, 1)));
  seeds.emplace_back("dds_bgra_cube", qrt::tools::WriteDds(qrt::tools::MakeDds("bgra", 4, 4, 2, 6)));
  seeds.emplace_back("dds_luminance", qrt::tools::WriteDds(qrt::tools::MakeDds("luminance", 3, 5, 0)));
  return seeds;
}

Seeds RvtSeeds() {
  Seeds seeds;
  qrt::tools::RvtTexture linear;
  linear.width = 8;
  linear.height = 4;
  linear.levels = 2;
  // Two levels of 4-byte pixels, 8 x 4 and then 4 x 2: 128 + 32 = 160 bytes.
  linear.data = Pattern(8 * 4 * 4 + 4 * 2 * 4, 6);
  qrt::tools::RvtFile file;
  file.textures = {linear};
  seeds.emplace_back("rvt_linear", qrt::tools::WriteRvt(file));
  qrt::tools::RvtTexture indexed = linear;
  indexed.type = 0x00000000;
  indexed.format = 0x95000000;
  indexed.palette_index = 1;
  indexed.flags = 1;
  // `file` is used again with its texture replaced. The palettes are set only now, after the first
  // seed was written, so that seed gets none from here.
  file.textures = {indexed};
  file.palettes16 = {Pattern(64, 7)};
  file.palettes256 = {Pattern(1024, 8), Pattern(1024, 9)};
  seeds.emplace_back("rvt_palette", qrt::tools::WriteRvt(file));
  return seeds;
}

Seeds UriSeeds() {
  Seeds seeds;
  const char* texts[] = {"http://www.example.com/a/b.html?x=1#top",
                         "https://user:pw@host:8443/p;type=a",
                         "file:///app0/a/../b/./c.html",
                         "mailto:someone@example.com",
                         "http://host:123456/x"};
  int n = 0;
  for (const char* text : texts) {
    // The text follows one head byte, 3 for the first seed, then 10, 17, 24 and 31. main passes it
    // on to one URI target and strips it for the other.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(7 * n + 3)};
    // strlen leaves the closing zero out, so the seed ends with the text's last character.
    bytes.insert(bytes.end(), text, text + std::strlen(text));
    seeds.emplace_back("uri" + std::to_string(n++), bytes);
  }
  return seeds;
}

}  // namespace

constexpr char kUsage[] =
    "usage: make-image-seeds CORPUS-FOLDER\n"
    "Writes the seeds of the image fuzz targets into CORPUS-FOLDER/<target>/.\n";

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // argv[1] is read only when there is exactly one argument. A usage error answers 2, while a seed
  // that cannot be written ends the tool with 1.
  if (argc != 2 || argv[1][0] == '-') {
    const std::string why =
        argc != 2 ? "one corpus folder is needed" : std::string("unknown option ") + argv[1];
    std::fprintf(stderr, "make-image-seeds: %s\n%s", why.c_str(), kUsage);
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  // BMP target: an 8-byte control head (scale mode, clip x, y, width, height,
  // output width, output height, converter), then the file.
  const std::vector<std::vector<uint8_t>> heads = {{1, 0, 0, 0, 0, 0, 0, 0},
                                                   {2, 1, 1, 2, 2, 7, 5, 1},
                                                   {8, 0, 1, 3, 1, 2, 9, 2}};
  // Counts the seeds across the BMP, PIK and library loops to rotate the three heads. The pipeline
  // target gets the head after the decoder's, so the same image is run under two heads. That
  // folder collects every format, so seed names must differ between the lists or one would land on
  // another's path.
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
  // The surface heads rotate on their own count: 8 BMP and 4 PIK seeds over 5 heads use every head
  // at least twice.
  int m = 0;
  for (const auto& seeds : {BmpSeeds(), PikSeeds()}) {
    for (const auto& [name, bytes] : seeds) {
      Save(corpus / "fuzz_surface_from_image", name,
           WithHead(surface_heads[m % surface_heads.size()], bytes));
      ++m;
    }
  }
  // The library decoders' targets take the same head; its last byte's bit 0
  // reads the image through a File.
  const std::pair<const char*, Seeds> decoded[] = {{"fuzz_png_decoder", PngSeeds()},
                                                  {"fuzz_jpeg_decoder", JpegSeeds()},
                                                  {"fuzz_gif_decoder", GifSeeds()},
                                                  {"fuzz_tiff_decoder", TiffSeeds()}};
  // Only the second of the three heads has that bit set (last byte 1, against 0 and 2). n arrives
  // here as 12, and even the two GIF seeds, at 22 and 23, include it, since 22 % 3 is 1.
  for (const auto& [target, seeds] : decoded) {
    for (const auto& [name, bytes] : seeds) {
      Save(corpus / target, name, WithHead(heads[n % heads.size()], bytes));
      Save(corpus / "fuzz_image_pipeline", name, WithHead(heads[(n + 1) % heads.size()], bytes));
      ++n;
    }
  }
  // The container compiler's "pik:" values take the PNG file as it is.
  for (const auto& [name, bytes] : PngSeeds()) Save(corpus / "fuzz_png_to_pik", name, bytes);
  for (const auto& [name, bytes] : DdsSeeds()) {
    Save(corpus / "fuzz_dds_decoder", name, bytes);
    Save(corpus / "fuzz_effect_texture_load", name, bytes);
  }
  for (const auto& [name, bytes] : BmpSeeds()) {
    Save(corpus / "fuzz_effect_texture_load", name, bytes);
  }
  for (const auto& [name, bytes] : RvtSeeds()) Save(corpus / "fuzz_rvt_decoder", name, bytes);
  for (const auto& [name, bytes] : UriSeeds()) {
    Save(corpus / "fuzz_parse_uri", name, bytes);
    // Drops the head byte, so this target sees the bare text; UriSeeds puts one in every seed, so
    // begin() + 1 is valid.
    Save(corpus / "fuzz_uri", name, std::vector<uint8_t>(bytes.begin() + 1, bytes.end()));
  }
  return 0;
}
