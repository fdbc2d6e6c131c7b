/*
 * Turns the gathered rows of one level into an image GL accepts, in one of three ways by format:
 * the bytes pass unchanged and a texture swizzle puts the channels right, the texels are rewritten
 * in place, or they are expanded to RGBA8. ConvertLevel makes the choice and owns the rows; the
 * helpers above it work on plain bytes. Nothing is kept between calls, so a level may also come in
 * strips, provided the geometry passed describes exactly the rows passed; YUV needs its planes
 * together and must come whole.
 */
#include "platform/gpu/texel_upload.h"

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>

namespace platform::gpu {
namespace {

void Identity(UploadImage* out) {
  out->swizzle[0] = GL_RED;
  out->swizzle[1] = GL_GREEN;
  out->swizzle[2] = GL_BLUE;
  out->swizzle[3] = GL_ALPHA;
}

// The four swizzle values say which GL channel a shader's red, green, blue and alpha read, in that
// order.
void Set(UploadImage* out, uint32_t internal_format, uint32_t format, uint32_t type,
         int32_t r, int32_t g, int32_t b, int32_t a) {
  out->internal_format = internal_format;
  out->format = format;
  out->type = type;
  out->swizzle[0] = r;
  out->swizzle[1] = g;
  out->swizzle[2] = b;
  out->swizzle[3] = a;
}

uint8_t Clamp255(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// BT.601 video range, as video decoders hand their planes over.
void YuvToRgba(int y, int u, int v, uint8_t* out) {
  // Fixed point with 8 fraction bits; adding 128 rounds before the shift. White, y = 235 with u =
  // v = 128, gives c = 219 * 298 = 65262, and (65262 + 128) >> 8 = 255. Values outside the video
  // range are caught by the clamp.
  const int c = (y - 16) * 298;
  const int d = u - 128;
  const int e = v - 128;
  out[0] = Clamp255((c + 409 * e + 128) >> 8);
  out[1] = Clamp255((c - 100 * d - 208 * e + 128) >> 8);
  out[2] = Clamp255((c + 516 * d + 128) >> 8);
  out[3] = 255;
}

std::vector<uint8_t> ExpandYuv(const TexelFormat& format, const LevelGeometry& g,
                               const std::vector<uint8_t>& rows) {
  const uint32_t w = g.width;
  const uint32_t h = g.height;
  const uint32_t half = w / 2;
  std::vector<uint8_t> rgba(uint64_t{w} * h * 4);
  const uint8_t* luma = rows.data();
  const uint8_t* chroma = rows.data() + uint64_t{w} * h;
  const uint64_t plane = uint64_t{h / 2} * half;  // P3: bytes of the U plane
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      int u = 128;
      int v = 128;
      // An odd width has one luma column more than the chroma covers, so the last pair is used
      // again: with w = 5, half is 2 and x = 4 takes column 1 instead of 2. A width of 1 has no
      // chroma at all and stays at the neutral 128.
      const uint32_t cx = std::min(x / 2, half == 0 ? 0 : half - 1);
      if (half != 0) {
        if (format.kind == TexelKind::kYuv420P2) {
          // The chroma rows read as one run of U, V pairs, w bytes per two luma rows.
          const uint64_t at = uint64_t{y / 2} * (2 * half) + 2 * cx;
          if (at + 1 < uint64_t{h} * half) {
            u = chroma[at];
            v = chroma[at + 1];
          }
        } else if (y / 2 < h / 2) {
          u = chroma[uint64_t{y / 2} * half + cx];
          v = chroma[plane + uint64_t{y / 2} * half + cx];
        }
      }
      YuvToRgba(luma[uint64_t{y} * w + x], u, v, &rgba[(uint64_t{y} * w + x) * 4]);
    }
  }
  return rgba;
}

std::vector<uint8_t> ExpandIndex(const TexelFormat& format, const LevelGeometry& g,
                                 const std::vector<uint8_t>& rows,
                                 const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> rgba(uint64_t{g.width} * g.height * 4);
  for (uint32_t y = 0; y < g.height; ++y) {
    // Steps by row_bytes, not by the width, because strips arrive with padding after each row.
    const uint8_t* row = rows.data() + uint64_t{y} * g.row_bytes;
    for (uint32_t x = 0; x < g.width; ++x) {
      uint32_t index = 0;
      if (format.kind == TexelKind::kIndex4) {
        const uint8_t byte = row[x / 2];
        // The low four bits are the left texel: byte 0x21 gives index 1, then 2.
        index = (x & 1) == 0 ? byte & 0xF : byte >> 4;
      } else {
        index = row[x];
      }
      // No bounds check here: the palette must hold the PaletteBytes of the format, which covers
      // the highest index, 15 or 255.
      std::memcpy(&rgba[(uint64_t{y} * g.width + x) * 4], &palette[index * 4], 4);
    }
  }
  return rgba;
}

// 5551 with red in the low bits into GL's 5_5_5_1 (red in the high bits,
// alpha in bit 0).
void Repack5551(std::vector<uint8_t>* rows) {
  for (size_t i = 0; i + 1 < rows->size(); i += 2) {
    uint16_t v;
    std::memcpy(&v, rows->data() + i, 2);
    const uint16_t r = v & 0x1F;
    const uint16_t g = (v >> 5) & 0x1F;
    const uint16_t b = (v >> 10) & 0x1F;
    const uint16_t a = (v >> 15) & 1;
    // Example: 0x801F (red 31, alpha 1) becomes 0xF800 | 1 = 0xF801.
    const uint16_t packed = static_cast<uint16_t>((r << 11) | (g << 6) | (b << 1) | a);
    std::memcpy(rows->data() + i, &packed, 2);
  }
}

}  // namespace

uint32_t PaletteBytes(const TexelFormat& format) {
  if (format.kind == TexelKind::kIndex4) return 16 * 4;
  if (format.kind == TexelKind::kIndex8) return 256 * 4;
  return 0;
}

bool StorageMatchesMemory(const TexelFormat& format) {
  switch (format.kind) {
    case TexelKind::kRgba8:
    case TexelKind::kBgra8:
    case TexelKind::kAlpha8:
    case TexelKind::kLuminance8:
      return true;
    default:
      return false;
  }
}

bool ConvertLevel(const TexelFormat& format, const LevelGeometry& g, std::vector<uint8_t> rows,
                  const std::vector<uint8_t>& palette, UploadImage* out) {
  out->compressed = false;
  out->width = g.width;
  out->height = g.height;
  // Derived from the byte distance so that padded rows work: 1088 bytes of RGBA8 make 272 texels,
  // whatever the width. Texels under a byte cannot be counted this way; the expanding cases set
  // the value again.
  out->row_length = format.bits >= 8 ? g.row_bytes / (format.bits / 8) : g.width;
  // The block formats never call Set and keep this order.
  Identity(out);
  switch (format.kind) {
    case TexelKind::kRgba8:
      Set(out, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
      break;
    case TexelKind::kBgra8:
      Set(out, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA);
      break;
    case TexelKind::kAlpha8:
      Set(out, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
      break;
    case TexelKind::kLuminance8:
      Set(out, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_ONE);
      break;
    case TexelKind::kRgb565:
      // Memory has red in the low bits where GL's type has blue, so swapping the two in the
      // swizzle spares a rewrite. The 4444 case below reverses all four channels likewise.
      Set(out, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_BLUE, GL_GREEN, GL_RED, GL_ONE);
      break;
    case TexelKind::kRgba4444:
      Set(out, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, GL_ALPHA, GL_BLUE, GL_GREEN, GL_RED);
      break;
    case TexelKind::kRgba5551:
      // A swizzle cannot help here: the one-bit alpha sits at the opposite end of the word, so the
      // fields themselves do not line up.
      Repack5551(&rows);
      Set(out, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RED, GL_GREEN, GL_BLUE,
          GL_ALPHA);
      break;
    case TexelKind::kDxt1:
    case TexelKind::kDxt3:
    case TexelKind::kDxt5:
      out->compressed = true;
      out->internal_format = format.kind == TexelKind::kDxt1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                             : format.kind == TexelKind::kDxt3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_ANGLE
                                                               : GL_COMPRESSED_RGBA_S3TC_DXT5_ANGLE;
      break;
    case TexelKind::kIndex4:
    case TexelKind::kIndex8:
      rows = ExpandIndex(format, g, rows, palette);
      // The expanded rows are tight, without the padding the source may have had.
      out->row_length = g.width;
      Set(out, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
      break;
    case TexelKind::kYuv420P2:
    case TexelKind::kYuv420P3:
      rows = ExpandYuv(format, g, rows);
      out->row_length = g.width;
      Set(out, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
      break;
    case TexelKind::kRgba16F:
      Set(out, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
      break;
    case TexelKind::kR16F:
      Set(out, GL_R16F, GL_RED, GL_HALF_FLOAT, GL_RED, GL_ZERO, GL_ZERO, GL_ONE);
      break;
    case TexelKind::kDepth16:
      Set(out, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GL_RED, GL_GREEN,
          GL_BLUE, GL_ALPHA);
      break;
    case TexelKind::kDepth32F:
      Set(out, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GL_RED, GL_GREEN, GL_BLUE,
          GL_ALPHA);
      break;
    case TexelKind::kUnknown:
    case TexelKind::kGpuCompressed:
      // By now `out` has its size and swizzle but no data, so it must not be used after false.
      return false;
  }
  out->data = std::move(rows);
  return true;
}

}  // namespace platform::gpu
