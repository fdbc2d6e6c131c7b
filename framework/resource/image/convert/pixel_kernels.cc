/*
 * Does the pixel work on raw memory: it unpacks formats to RGBA8888, packs and unpacks DXT blocks
 * through squish, and copies, frames, flips and turns pictures. ConvertPixels picks a route by the
 * pair of formats, and ConvertWithBorder shares RowsToRgba8888 with it. The kernels that take a
 * ConvertSource record a code through FailImage before they answer false. They keep no state
 * between calls. Rows are found as the start plus the row number times the pitch, so source and
 * target may be padded differently.
 */
#include "framework/resource/image/convert/pixel_kernels.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/image_types.h"
#include "framework/resource/image/pixel_format.h"

namespace qel {
namespace {

// memcpy lets the address be unaligned, which a cast to a uint32_t pointer would not; the other
// load and store helpers do the same.
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A kernel's refusals leave their code: the converter takes it from the last
// image error.
bool Unsupported(const char* what) {
  return FailImage("PixelConverter", what, kImageErrorUnsupported);
}
bool Broken(const char* what) { return FailImage("PixelConverter", what, kImageErrorBrokenData); }

// SquishFlags with the refusal's code.
bool FlagsOrRefuse(int32_t format, uint32_t option, int* flags) {
  if (SquishFlags(format, option, flags)) return true;
  return Unsupported("a DXT option other than 0 to 3");
}

// Pixel words are little-endian: red in bits 0-7, alpha in bits 24-31.
inline uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}

// Runs `pixel` over every pixel of `height` rows of `width`: it gets the
// source pixel's address and answers the RGBA8888 word.
template <size_t kInBytes, typename PixelFunction>
void ConvertRows(const uint8_t* in, uint64_t in_pitch, int32_t width, int32_t height,
                 uint8_t* out, uint64_t out_pitch, PixelFunction pixel) {
  // The row number is widened before it meets the pitch, so the product is taken in 64 bits and a
  // large picture does not overflow int32_t.
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = in + static_cast<uint64_t>(y) * in_pitch;
    uint8_t* d = out + static_cast<uint64_t>(y) * out_pitch;
    for (int32_t x = 0; x < width; ++x) Store32(d + 4 * x, pixel(s + kInBytes * x));
  }
}

// Red is in the low 5 bits and blue in the high 5. The top bits of a channel are repeated below
// it, so the full range is reached: red 31 gives 248 | 7 = 255. The word 0x8410 holds 16, 32 and
// 16, which become 132, 130 and 132.
uint32_t From565(const uint8_t* p) {
  const uint32_t v = Load16(p);
  const uint32_t r = v & 31;
  const uint32_t g = (v >> 5) & 63;
  const uint32_t b = v >> 11;
  return Rgba((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255);
}

// Bit 15 is the alpha and becomes 0 or 255: 0x8000 gives opaque black, 0xFF000000, and 0x7FFF
// gives white with alpha 0, 0x00FFFFFF.
uint32_t From5551(const uint8_t* p) {
  const uint32_t v = Load16(p);
  const uint32_t r = v & 31;
  const uint32_t g = (v >> 5) & 31;
  const uint32_t b = (v >> 10) & 31;
  return Rgba((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2), (v >> 15) * 255);
}

// The shifts first put one nibble in the low half of each byte, then one multiplication widens all
// four. 0x1234 spreads to 0x01020304 and becomes 0x11223344. No byte carries into the next, as 15
// * 17 is 255.
uint32_t From4444(const uint8_t* p) {
  const uint32_t v = Load16(p);
  // Each nibble n becomes n x 17: the nibble in both halves of its byte.
  return ((v & 0xF) | ((v & 0xF0) << 4) | ((v & 0xF00) << 8) | ((v & 0xF000) << 12)) * 17;
}

// Swaps bits 0-7 with bits 16-23 and keeps green and alpha in place: 0x80112233 becomes
// 0x80332211.
uint32_t FromBgra(const uint8_t* p) {
  const uint32_t v = Load32(p);
  return (v & 0xFF00FF00u) | ((v >> 16) & 0xFF) | ((v & 0xFF) << 16);
}

void RowsCopy32(const uint8_t* in, uint64_t in_pitch, int32_t width, int32_t height,
                uint8_t* out, uint64_t out_pitch) {
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(out + static_cast<uint64_t>(y) * out_pitch,
                in + static_cast<uint64_t>(y) * in_pitch, 4 * static_cast<size_t>(width));
  }
}

// Reads 1024 bytes of palette whatever indices occur, so the caller must have checked its size. A
// byte cannot index past the 256 words of the table.
void RowsIndex8(const uint8_t* in, uint64_t in_pitch, const uint8_t* palette, int32_t width,
                int32_t height, uint8_t* out, uint64_t out_pitch) {
  uint32_t table[256];
  std::memcpy(table, palette, sizeof(table));
  ConvertRows<1>(in, in_pitch, width, height, out, out_pitch,
                 [&table](const uint8_t* p) { return table[*p]; });
}

// Reads 64 bytes of palette, which the caller must have checked. The low nibble of a byte is the
// left pixel.
void RowsIndex4(const uint8_t* in, uint64_t in_pitch, uint8_t nibble, const uint8_t* palette,
                int32_t width, int32_t height, uint8_t* out, uint64_t out_pitch) {
  uint32_t table[16];
  std::memcpy(table, palette, sizeof(table));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = in + static_cast<uint64_t>(y) * in_pitch;
    uint8_t* d = out + static_cast<uint64_t>(y) * out_pitch;
    for (int32_t x = 0; x < width; ++x) {
      // Counts pixels from the low nibble of s[0]. With nibble 1, x = 0 takes the high half of
      // s[0] and x = 1 the low half of s[1].
      const uint32_t n = nibble + static_cast<uint32_t>(x);
      Store32(d + 4 * x, table[(s[n / 2] >> ((n & 1) * 4)) & 0xF]);
    }
  }
}

// Copies the pixels of a decoded 4 x 4 block that lie inside width x height.
void PutBlock(const uint8_t* rgba, int32_t bx, int32_t by, int32_t width, int32_t height,
              uint8_t* out, uint64_t pitch) {
  for (int32_t r = 0; r < 4; ++r) {
    const int32_t y = 4 * by + r;
    if (y >= height) break;
    // Needs 4 * bx < width, which block counts rounded up from the width ensure. For width 10 and
    // bx 2, two pixels remain, so 8 bytes are copied.
    const int32_t n = std::min(4, width - 4 * bx);
    std::memcpy(out + static_cast<uint64_t>(y) * pitch + 16 * static_cast<uint64_t>(bx),
                rgba + 16 * r, 4 * static_cast<size_t>(n));
  }
}

// Gathers a 4 x 4 block of RGBA pixels; pixels outside width x height are 0
// and their mask bits clear.
int GetBlock(const uint8_t* in, uint64_t pitch, int32_t bx, int32_t by, int32_t width,
             int32_t height, uint8_t* rgba) {
  // A block wholly inside the picture is copied by rows of 16 bytes, and its mask has all 16 bits
  // set.
  if (4 * bx + 4 <= width && 4 * by + 4 <= height) {
    const uint8_t* row = in + static_cast<uint64_t>(4 * by) * pitch + 16 * static_cast<uint64_t>(bx);
    for (int32_t r = 0; r < 4; ++r) std::memcpy(rgba + 16 * r, row + static_cast<uint64_t>(r) * pitch, 16);
    return 0xFFFF;
  }
  std::memset(rgba, 0, 64);
  // Bit 4 * r + c stands for column c of row r, the order in which squish numbers a block's
  // pixels. At width 10 with all four rows inside, the block at bx 2 has two columns, so the mask
  // is 0x3333.
  int mask = 0;
  for (int32_t r = 0; r < 4; ++r) {
    const int32_t y = 4 * by + r;
    if (y >= height) break;
    for (int32_t c = 0; c < 4; ++c) {
      const int32_t x = 4 * bx + c;
      if (x >= width) break;
      std::memcpy(rgba + 16 * r + 4 * c, in + static_cast<uint64_t>(y) * pitch + 4 * static_cast<uint64_t>(x), 4);
      mask |= 1 << (4 * r + c);
    }
  }
  return mask;
}

void CopyRows(const uint8_t* in, uint64_t in_pitch, size_t row_bytes, int32_t height,
              uint8_t* out, uint64_t out_pitch) {
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(out + static_cast<uint64_t>(y) * out_pitch,
                in + static_cast<uint64_t>(y) * in_pitch, row_bytes);
  }
}

// Bytes of one pixel of the flip and rotate classes; 0 for others.
size_t PixelBytes(int32_t format) {
  // Formats whose pixels are not whole bytes, such as Index4 and the DXT formats, end in the
  // default, and its 0 makes the flip and rotate kernels refuse them.
  switch (format) {
    case PixelFormat::Index8:
      return 1;
    case PixelFormat::Rgb565:
    case PixelFormat::Rgba5551:
    case PixelFormat::Rgba4444:
    case PixelFormat::Index16:
      return 2;
    case PixelFormat::Rgba8888:
    case PixelFormat::Bgra8888:
    case PixelFormat::Index32:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// Joins the block type and the fit into one squish flag word. On refusal flags is left unwritten
// and no error code is recorded; FlagsOrRefuse adds the code for the kernels here.
bool SquishFlags(int32_t format, uint32_t option, int* flags) {
  int type = 0;
  switch (format) {
    case PixelFormat::Dxt1:
      type = squish::kDxt1;
      break;
    case PixelFormat::Dxt3:
      type = squish::kDxt3;
      break;
    case PixelFormat::Dxt5:
      type = squish::kDxt5;
      break;
    default:
      return false;
  }
  // The fit is chosen by name: the library's bit values have moved between
  // its versions.
  int fit = 0;
  // Options 0 and 2 ask for the same cluster fit; 1 asks for the range fit and 3 for the iterative
  // one.
  switch (option) {
    case 0:
    case 2:
      fit = squish::kColourClusterFit;
      break;
    case 1:
      fit = squish::kColourRangeFit;
      break;
    case 3:
      fit = squish::kColourIterativeClusterFit;
      break;
    default:
      return false;
  }
  *flags = type | fit;
  return true;
}

// Unpacks width x height pixels to RGBA8888. The rows must already be known to lie inside both
// buffers; only the palette is checked here. The nibble matters for Index4 alone, and palette
// words are stored as they are, so they must already be RGBA8888.
bool RowsToRgba8888(int32_t format, const uint8_t* source, uint64_t source_pitch, uint8_t nibble,
                    const uint8_t* palette, uint32_t palette_size, int32_t width, int32_t height,
                    uint8_t* target, uint64_t target_pitch) {
  switch (format) {
    case PixelFormat::Rgb565:
      ConvertRows<2>(source, source_pitch, width, height, target, target_pitch, &From565);
      return true;
    case PixelFormat::Rgba5551:
      ConvertRows<2>(source, source_pitch, width, height, target, target_pitch, &From5551);
      return true;
    case PixelFormat::Rgba4444:
      ConvertRows<2>(source, source_pitch, width, height, target, target_pitch, &From4444);
      return true;
    case PixelFormat::Rgba8888:
      RowsCopy32(source, source_pitch, width, height, target, target_pitch);
      return true;
    case PixelFormat::Bgra8888:
      ConvertRows<4>(source, source_pitch, width, height, target, target_pitch, &FromBgra);
      return true;
    case PixelFormat::Index4:
      if (palette == nullptr || palette_size < 16 * 4) {
        return Broken("a palette of fewer than 16 entries");
      }
      RowsIndex4(source, source_pitch, nibble, palette, width, height, target, target_pitch);
      return true;
    case PixelFormat::Index8:
      // 256 entries of 4 bytes make 1024. A shorter palette is refused even if the picture uses
      // low indices only, because the whole table is copied.
      if (palette == nullptr || palette_size < 256 * 4) {
        return Broken("a palette of fewer than 256 entries");
      }
      RowsIndex8(source, source_pitch, palette, width, height, target, target_pitch);
      return true;
    default:
      return Unsupported("a pixel format that is not converted to RGBA8888");
  }
}

bool ConvertPixels(const ConvertSource& source, const ConvertTarget& target,
                   int32_t target_format, uint32_t option) {
  const int32_t format = source.info->pixel_format;
  switch (target_format) {
    case PixelFormat::Rgba8888:
      // DXT sources take their own path because they are read in 4 x 4 blocks, not in pixel rows.
      if (format == PixelFormat::Dxt1 || format == PixelFormat::Dxt3 ||
          format == PixelFormat::Dxt5) {
        return DecompressDxt(source, target, format, option);
      }
      return RowsToRgba8888(format, source.pixels, source.pitch, source.nibble, source.palette,
                            source.palette_size, target.width, target.height, target.entry->data,
                            target.pitch);
    case PixelFormat::Dxt1:
    case PixelFormat::Dxt3:
    case PixelFormat::Dxt5:
      // A picture in another format has to become RGBA8888 first, since the compressors read
      // 4-byte pixels.
      if (format != PixelFormat::Rgba8888) return Unsupported("DXT is made of RGBA8888 only");
      return target_format == PixelFormat::Dxt1
                 ? CompressDxt1(source, target, option)
                 : CompressDxt35(source, target, target_format, option);
    default:
      return Unsupported("a target format no kernel makes");
  }
}

// Decodes block by block from source.pixels. The option must be 0 to 3 here too, as the flags come
// from the same function as for compression.
bool DecompressDxt(const ConvertSource& source, const ConvertTarget& target,
                   int32_t source_format, uint32_t option) {
  int flags = 0;
  if (!FlagsOrRefuse(source_format, option, &flags)) return false;
  const int32_t width = target.width;
  const int32_t height = target.height;
  // This must precede the bounds check: with no rows, blocks_y - 1 would be -1 and turn into a
  // huge unsigned number.
  if (width <= 0 || height <= 0) return true;
  const int32_t blocks_x = (width + 3) / 4;
  const int32_t blocks_y = (height + 3) / 4;
  const uint64_t block_bytes = static_cast<uint64_t>(DxtBlockBytes(source_format));
  const uint64_t row_bytes = static_cast<uint64_t>(blocks_x) * block_bytes;
  // The rows of blocks lie at the source level's block pitch: a level padded
  // wider than its picture has more blocks to a row than the picture covers.
  const uint64_t block_pitch = source.block_pitch != 0 ? source.block_pitch : row_bytes;
  // Block rows may not overlap, and the last one needs only its own blocks. A 10 x 6 Dxt1 picture
  // has 3 x 2 blocks and 24 bytes to a row; at a block pitch of 32 it needs 32 + 24 = 56 bytes.
  if (row_bytes > block_pitch ||
      static_cast<uint64_t>(blocks_y - 1) * block_pitch + row_bytes > source.available) {
    return Broken("DXT blocks beyond the source entry");
  }
  uint8_t rgba[64];
  for (int32_t by = 0; by < blocks_y; ++by) {
    const uint8_t* block = source.pixels + static_cast<uint64_t>(by) * block_pitch;
    for (int32_t bx = 0; bx < blocks_x; ++bx, block += block_bytes) {
      // squish writes all 16 pixels of a block, so decoding goes to a local buffer and PutBlock
      // drops those past the right and lower edges.
      squish::Decompress(rgba, block, flags);
      PutBlock(rgba, bx, by, width, height, target.entry->data, target.pitch);
    }
  }
  return true;
}

// Fills the target's whole block grid, at 8 bytes a block with no padding between block rows.
// Pixels are read from source.entry, the entry's first byte, not from the valid rectangle's
// origin.
bool CompressDxt1(const ConvertSource& source, const ConvertTarget& target, uint32_t option) {
  int flags = 0;
  if (!FlagsOrRefuse(PixelFormat::Dxt1, option, &flags)) return false;
  const int32_t blocks_x = (target.width + 3) / 4;
  const int32_t blocks_y = (target.height + 3) / 4;
  const uint64_t block_row = static_cast<uint64_t>(blocks_x) * 8;
  // This check covers all writes of the loop, since the last block ends at block_row * blocks_y.
  if (block_row * static_cast<uint64_t>(blocks_y) > target.entry->size) {
    return Unsupported("a DXT target entry smaller than its blocks");
  }
  uint8_t rgba[64];
  for (int32_t by = 0; by < blocks_y; ++by) {
    for (int32_t bx = 0; bx < blocks_x; ++bx) {
      GetBlock(source.entry, source.pitch, bx, by, source.width, source.height, rgba);
      // GetBlock's mask is not used: all 16 pixels count, and those past the source's edge go in
      // as zeros with alpha 0.
      squish::CompressMasked(rgba, 0xFFFF,
                             target.entry->data + static_cast<uint64_t>(by) * block_row + 8 * bx,
                             flags);
    }
  }
  return true;
}

// Compresses at 16 bytes a block. It walks the source's blocks but places them by the target's row
// length, so the target may be larger than the source. Like CompressDxt1 it reads from
// source.entry.
bool CompressDxt35(const ConvertSource& source, const ConvertTarget& target, int32_t format,
                   uint32_t option) {
  int flags = 0;
  if (!FlagsOrRefuse(format, option, &flags)) return false;
  const int32_t target_blocks_x = (target.width + 3) / 4;
  const int32_t target_blocks_y = (target.height + 3) / 4;
  const uint64_t block_row = static_cast<uint64_t>(target_blocks_x) * 16;
  if (block_row * static_cast<uint64_t>(target_blocks_y) > target.entry->size) {
    return Unsupported("a DXT target entry smaller than its blocks");
  }
  const int32_t blocks_x = (source.width + 3) / 4;
  const int32_t blocks_y = (source.height + 3) / 4;
  // A larger source would write past the end of a block row or past the last row of the target.
  if (blocks_x > target_blocks_x || blocks_y > target_blocks_y) {
    return Unsupported("a DXT target smaller than its source");
  }
  // Blocks beyond the source are not written by the loop and must be cleared first; a zero block
  // decodes to transparent black. A 10 x 10 source in a 16 x 16 target fills 3 x 3 of the 4 x 4
  // blocks and leaves 7 zero.
  if (source.width != target.width || source.height != target.height) {
    std::memset(target.entry->data, 0, target.entry->size);
  }
  uint8_t rgba[64];
  for (int32_t by = 0; by < blocks_y; ++by) {
    for (int32_t bx = 0; bx < blocks_x; ++bx) {
      const int mask =
          GetBlock(source.entry, source.pitch, bx, by, source.width, source.height, rgba);
      // The mask keeps pixels past the picture's edge from influencing the block's colours.
      squish::CompressMasked(rgba, mask,
                             target.entry->data + static_cast<uint64_t>(by) * block_row + 16 * bx,
                             flags);
    }
  }
  return true;
}

// Copies the target's width and height from the source's valid origin without changing the format.
// The switch only finds the bytes of one row; CopyRows then moves them.
bool CopyPixels(const ConvertSource& source, const ConvertTarget& target) {
  const int32_t width = target.width;
  const int32_t height = target.height;
  if (width <= 0 || height <= 0) return true;
  size_t row_bytes = 0;
  switch (source.info->pixel_format) {
    case PixelFormat::Rgb565:
    case PixelFormat::Rgba5551:
    case PixelFormat::Rgba4444:
    case PixelFormat::Index16:
      row_bytes = 2 * static_cast<size_t>(width);
      break;
    case PixelFormat::Rgba8888:
    case PixelFormat::Bgra8888:
    case PixelFormat::Index32:
      row_bytes = 4 * static_cast<size_t>(width);
      break;
    case PixelFormat::Index4:
      // An even start falls on a byte boundary and can be copied bytewise below; an odd start
      // cannot.
      if (source.nibble != 0) {
        // A picture that starts at an odd column: every pixel moves down a
        // nibble.
        for (int32_t y = 0; y < height; ++y) {
          const uint8_t* s = source.pixels + static_cast<uint64_t>(y) * source.pitch;
          uint8_t* d = target.entry->data + static_cast<uint64_t>(y) * target.pitch;
          // The loop joins nibbles with |=, so the row must start as zero. With an odd width the
          // last high nibble stays 0.
          std::memset(d, 0, (static_cast<size_t>(width) + 1) / 2);
          for (int32_t x = 0; x < width; ++x) {
            // The source runs one nibble ahead of the target. For width 3, the bytes 0x21 0x43
            // hold pixels 1, 2, 3, 4; pixels 2, 3, 4 are taken and stored as 0x32 0x04.
            const uint32_t n = 1 + static_cast<uint32_t>(x);
            const uint8_t v = (s[n / 2] >> ((n & 1) * 4)) & 0xF;
            d[x / 2] |= static_cast<uint8_t>(v << ((x & 1) * 4));
          }
        }
        return true;
      }
      [[fallthrough]];
    case PixelFormat::Dxt1:
      // Half a byte per pixel, rounded up. Dxt1 is counted the same way by its average: 64 x 64
      // gives 64 rows of 32 bytes, 2048 in all, equal to its 256 blocks of 8 bytes.
      row_bytes = (static_cast<size_t>(width) + 1) / 2;
      break;
    case PixelFormat::Dxt3:
    case PixelFormat::Dxt5:
    case PixelFormat::Index8:
      row_bytes = static_cast<size_t>(width);
      break;
    default:
      return Unsupported("a pixel format that is not copied");
  }
  CopyRows(source.pixels, source.pitch, row_bytes, height, target.entry->data, target.pitch);
  return true;
}

// Writes the picture as RGBA8888 into the middle of the target and frames it with the nearest edge
// pixels' colour at alpha 0. The order matters: the inner rows come first, then the left and right
// sides, and last the rows above and below, which copy full rows with their sides.
bool ConvertWithBorder(const ConvertSource& source, const ConvertTarget& target, int32_t border) {
  const int32_t width = target.width;
  const int32_t height = target.height;
  // The border is taken off both sides: a target 68 wide with a border of 2 leaves 64 pixels for
  // the picture.
  const int32_t inner_width = width - 2 * border;
  const int32_t inner_height = height - 2 * border;
  if (border < 1 || inner_width < 1 || inner_height < 1 || inner_width > source.width ||
      inner_height > source.height) {
    return Unsupported("a border target that does not frame its source");
  }
  uint8_t* out = target.entry->data;
  const uint64_t pitch = target.pitch;
  const auto row = [&](int32_t y) { return out + static_cast<uint64_t>(y) * pitch; };
  if (!RowsToRgba8888(source.info->pixel_format, source.pixels, source.pitch, source.nibble,
                      source.palette, source.palette_size, inner_width, inner_height,
                      row(border) + 4 * static_cast<uint64_t>(border), pitch)) {
    return false;  // with the rows' code
  }
  constexpr uint32_t kNoAlpha = 0x00FFFFFFu;
  for (int32_t y = border; y < border + inner_height; ++y) {
    uint8_t* r = row(y);
    // The edge pixels keep their own alpha in the picture; only the copies that go into the border
    // lose it.
    const uint32_t first = Load32(r + 4 * static_cast<uint64_t>(border)) & kNoAlpha;
    const uint32_t last = Load32(r + 4 * static_cast<uint64_t>(border + inner_width - 1)) & kNoAlpha;
    for (int32_t x = 0; x < border; ++x) {
      Store32(r + 4 * static_cast<uint64_t>(x), first);
      Store32(r + 4 * static_cast<uint64_t>(border + inner_width + x), last);
    }
  }
  const size_t row_bytes = 4 * static_cast<size_t>(width);
  // Copies a full row and clears its alpha. Used on an edge row that already has its sides, it
  // fills the corners with the corner pixels' colour.
  const auto clear_alpha_copy = [&](int32_t to, int32_t from) {
    uint8_t* d = row(to);
    const uint8_t* s = row(from);
    for (int32_t x = 0; x < width; ++x) {
      Store32(d + 4 * static_cast<uint64_t>(x), Load32(s + 4 * static_cast<uint64_t>(x)) & kNoAlpha);
    }
  };
  // Only the row next to the picture needs its alpha cleared; the rows further out are plain
  // copies of it. With border 3 and inner height 10, row 2 comes from row 3, rows 0 and 1 from row
  // 2, row 13 from row 12, and rows 14 and 15 from row 13.
  clear_alpha_copy(border - 1, border);
  for (int32_t y = 0; y < border - 1; ++y) std::memcpy(row(y), row(border - 1), row_bytes);
  const int32_t below = border + inner_height;
  clear_alpha_copy(below, below - 1);
  for (int32_t y = below + 1; y < height; ++y) std::memcpy(row(y), row(below), row_bytes);
  return true;
}

// Mirrors or reverses whole pixels without looking into them, so formats of the same pixel size
// are handled alike.
bool FlipPixels(const ConvertSource& source, const ConvertTarget& target, int32_t mode) {
  const size_t bytes = PixelBytes(source.info->pixel_format);
  if (bytes == 0) return Unsupported("a pixel format that is not flipped");
  if (mode != 1 && mode != 2) return Unsupported("a flip mode other than 1 and 2");
  // Both loops stay within the smaller of the two sizes. The flip is made inside that area, so
  // with height 4 row 0 takes source row 3 even if the source has more rows.
  const int32_t width = std::min(target.width, source.width);
  const int32_t height = std::min(target.height, source.height);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* d = target.entry->data + static_cast<uint64_t>(y) * target.pitch;
    if (mode == 2) {
      std::memcpy(d, source.pixels + static_cast<uint64_t>(height - 1 - y) * source.pitch,
                  bytes * static_cast<size_t>(width));
      continue;
    }
    const uint8_t* s = source.pixels + static_cast<uint64_t>(y) * source.pitch;
    for (int32_t x = 0; x < width; ++x) {
      // Copies one pixel at a time from the right end, keeping the byte order inside the pixel. At
      // width 5, x = 0 takes source column 4.
      std::memcpy(d + bytes * static_cast<size_t>(x),
                  s + bytes * static_cast<size_t>(width - 1 - x), bytes);
    }
  }
  return true;
}

// Walks the target and finds the source pixel for each place, so every target pixel is written
// once. Turns count clockwise.
bool RotatePixels(const ConvertSource& source, const ConvertTarget& target,
                  int32_t quarter_turns) {
  const size_t bytes = PixelBytes(source.info->pixel_format);
  if (bytes == 0) return Unsupported("a pixel format that is not turned");
  if (quarter_turns < 1 || quarter_turns > 3) {
    return Unsupported("a turn of other than 1 to 3 quarters");
  }
  const int32_t width = target.width;
  const int32_t height = target.height;
  // One and three quarters exchange width and height, so the size check below compares the
  // source's width with the target's height and the reverse.
  const bool swapped = quarter_turns != 2;
  // The source must hold the turned picture.
  if ((swapped ? source.width : source.height) < height ||
      (swapped ? source.height : source.width) < width) {
    return Unsupported("a turned target larger than its source");
  }
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* d = target.entry->data + static_cast<uint64_t>(y) * target.pitch;
    for (int32_t x = 0; x < width; ++x) {
      int32_t sx = 0;
      int32_t sy = 0;
      // Source columns become target rows, read from the bottom up. A source 3 wide and 2 high
      // gives a target 2 wide and 3 high, where (0, 0) takes source (0, 1) and (1, 0) takes source
      // (0, 0).
      if (quarter_turns == 1) {
        sx = y;
        sy = width - 1 - x;
      } else if (quarter_turns == 2) {
        sx = width - 1 - x;
        sy = height - 1 - y;
      } else {
        // Three quarters clockwise is one quarter the other way: target row 0 is the source's last
        // column read downwards. The size check keeps sx from going below 0, since y stays below
        // source.width.
        sx = source.width - 1 - y;
        sy = x;
      }
      std::memcpy(d + bytes * static_cast<size_t>(x),
                  source.pixels + static_cast<uint64_t>(sy) * source.pitch +
                      bytes * static_cast<size_t>(sx),
                  bytes);
    }
  }
  return true;
}

}  // namespace qel
