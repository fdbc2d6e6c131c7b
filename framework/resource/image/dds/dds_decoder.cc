/*
 * Reads a DirectDraw Surface header out of memory and hands out pointers into the same bytes, so
 * no pixel is copied. ParseDdsHeader does the checking: it resets the layout, maps the
 * pixel-format block, then walks faces and levels and stores one pointer for each level.
 * ReadHeaderFromMemory parses to fill the info and shape the pixel buffer; DecodeInPlace parses
 * again and needs a buffer of that shape before it sets the entries. Both overwrite layout_, whose
 * pointers, like those in the entries, hold only while the memory buffer's bytes stay in place.
 */
#include "framework/resource/image/dds/dds_decoder.h"

#include <algorithm>
#include <cstring>

#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/source/image_stream.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Four magic bytes plus the 124-byte header. Field offsets below count from the magic, and the
// first level starts at this offset.
constexpr uint64_t kHeaderBytes = 128;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;
constexpr uint32_t kFlagFourCc = 0x4;

// Builds the value from single bytes, lowest first, so the pointer needs no alignment and the
// host's byte order does not matter: 00 02 00 00 gives 0x200.
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Stops at 1, so the longer side can go on shrinking: 8 x 2 becomes 4 x 1, 2 x 1, then 1 x 1.
uint32_t Halved(uint32_t value) { return std::max<uint32_t>(value / 2, 1); }

}  // namespace

// The last field read ends at byte 107, so the caller must supply at least 108 bytes.
int32_t DdsPixelFormatToPixelFormat(const uint8_t* header) {
  const uint32_t flags = Get32(header + 80);
  const uint32_t four_cc = Get32(header + 84);
  const uint32_t bits = Get32(header + 88);
  const uint32_t r = Get32(header + 92);
  const uint32_t g = Get32(header + 96);
  const uint32_t b = Get32(header + 100);
  const uint32_t a = Get32(header + 104);
  // A FourCC that matches none of the three ends at None: the tests further down compare the flags
  // exactly, and none of their values has this bit.
  if ((flags & kFlagFourCc) != 0) {
    if (four_cc == 0x31545844) return PixelFormat::Dxt1;
    if (four_cc == 0x33545844) return PixelFormat::Dxt3;
    if (four_cc == 0x35545844) return PixelFormat::Dxt5;
  }
  // The masks of red and blue alone tell the two orders apart; a red mask of 0x000000FF puts red
  // in the first byte in memory.
  if (flags == 0x41 && bits == 32 && g == 0x0000FF00 && a == 0xFF000000) {
    if (r == 0x000000FF && b == 0x00FF0000) return PixelFormat::Rgba8888;
    if (r == 0x00FF0000 && b == 0x000000FF) return PixelFormat::Bgra8888;
  }
  if (flags == 0x40 && bits == 24) return PixelFormat::Plain24B;
  if (flags == 0x2 && bits == 8) return PixelFormat::Alpha8;
  if (flags == 0x20000 && bits == 8) return PixelFormat::Luminance8;
  return PixelFormat::None;
}

uint64_t DdsLevelByteSize(int32_t format, uint32_t width, uint32_t height) {
  // Widened before multiplying. With both sides at INT32_MAX, the limit ParseDdsHeader sets, w * h
  // * 4 still stays below 2^64.
  const uint64_t w = width;
  const uint64_t h = height;
  // Partial blocks count as whole ones: 10 x 6 takes 3 * 2 = 6 blocks, 48 bytes as DXT1 and 96 as
  // DXT3 or DXT5.
  const uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
  switch (format) {
    case PixelFormat::Plain32:
    case PixelFormat::Rgba8888:
    case PixelFormat::Rgba8888Alt:
    case PixelFormat::Bgra8888:
      return w * h * 4;
    case PixelFormat::Alpha8:
    case PixelFormat::Luminance8:
      return w * h;
    case PixelFormat::Dxt1:
      return blocks * 8;
    case PixelFormat::Dxt3:
    case PixelFormat::Dxt5:
      return blocks * 16;
    case PixelFormat::Plain24:
    case PixelFormat::Plain24B:
      return w * h * 3;
    // Each format DdsPixelFormatToPixelFormat can return has a case above. A new one needs a case
    // too, or its levels count as empty and pass the size check.
    default:
      return 0;
  }
}

void ParseDdsHeader(const uint8_t* data, uint64_t size, DdsLayout* layout) {
  *layout = DdsLayout{};
  // Leaves error at 0 with no pixel format, so a caller has to test both fields to know whether
  // the parse succeeded.
  if (data == nullptr || size < 4 || std::memcmp(data, "DDS ", 4) != 0) return;
  if (size < kHeaderBytes) {
    layout->error = kImageErrorBrokenData;
    return;
  }
  uint8_t header[kHeaderBytes] = {};
  std::memcpy(header + 4, data + 4, kHeaderBytes - 4);
  const uint32_t height = Get32(header + 12);
  const uint32_t width = Get32(header + 16);
  const uint32_t depth = Get32(header + 24);
  const uint32_t mip_count = Get32(header + 28);
  const uint32_t caps2 = Get32(header + 112);
  // The volume flag counts only with a depth; at depth 0 the file goes on as a flat picture.
  if ((caps2 & kCaps2Volume) != 0 && depth != 0) return;
  const int32_t format = DdsPixelFormatToPixelFormat(header);
  if (format == PixelFormat::None) {
    layout->error = kImageErrorUnsupported;
    return;
  }
  // The image layer keeps sizes as signed 32-bit figures.
  if (width > INT32_MAX || height > INT32_MAX) {
    layout->error = kImageErrorUnsupported;
    return;
  }
  // A count of 0 means the file has just its full-size level.
  const uint32_t levels = mip_count == 0 ? 1 : mip_count;
  if (levels > DdsLayout::kMaxLevels) {
    layout->error = kImageErrorBrokenData;
    return;
  }
  layout->data = data;
  layout->pixel_format = format;
  layout->width = width;
  layout->height = height;
  layout->level_count = levels;
  layout->face_count = (caps2 & kCaps2CubeMap) != 0 ? 6 : 1;
  uint64_t at = kHeaderBytes;
  for (uint32_t face = 0; face < layout->face_count; ++face) {
    uint32_t w = width;
    uint32_t h = height;
    for (uint32_t level = 0; level < levels; ++level) {
      const uint64_t bytes = DdsLevelByteSize(format, w, h);
      // Compared with what is left rather than as at + bytes > size, which could wrap. The
      // subtraction cannot go below zero, since size is at least 128 and at grows only by amounts
      // that passed this test.
      if (bytes > size - at) {
        *layout = DdsLayout{};
        // Set after the reset, which also drops the level pointers stored so far, so a refused
        // file leaves no partial layout.
        layout->error = kImageErrorBrokenData;
        return;
      }
      layout->levels[face][level] = data + at;
      // Levels lie back to back, and each face brings its full chain before the next. An 8 x 8
      // DXT1 picture with 4 levels has them at 128, 160, 168 and 176 and ends at 184.
      at += bytes;
      w = Halved(w);
      h = Halved(h);
    }
  }
}

bool DdsDecoder::Refused(int32_t code, const char* what) {
  tovKernelPrintf("[ERROR]DdsDecoder: %s: %08x\n", what, code);
  SetError(code);
  SetImageError(code);
  return false;
}

bool DdsDecoder::Decode(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo*, ImageBuffer*,
                        ImageBuffer*, ImageCancelFunction, void*) {
  return false;
}

bool DdsDecoder::DecodeFromMemory(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                                  ImageBuffer*, ImageCancelFunction, void*) {
  return false;
}

bool DdsDecoder::ReadHeader(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo*, ImageBuffer*,
                            ImageBuffer*) {
  return false;
}

bool DdsDecoder::ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer*) {
  if (!HasBytes(memory) || info == nullptr) {
    return false;
  }
  ParseDdsHeader(memory->ConstData(), memory->Size(), &layout_);
  // The format is tested as well because a missing magic or a volume texture leaves no error code.
  if (layout_.error != 0 || layout_.pixel_format == PixelFormat::None) {
    // The layout keeps its own reason; the opening routine records broken
    // data for the image.
    tovKernelPrintf("[ERROR]DdsDecoder: header refused: %08x\n", layout_.error);
    return false;
  }
  info->pixel_format = layout_.pixel_format;
  info->palette_format = -1;
  info->palette_count = 0;
  info->pixel_order = MemoryLayout::Linear;
  info->output_width = static_cast<int32_t>(layout_.width);
  info->output_height = static_cast<int32_t>(layout_.height);
  info->valid_rect = {0, 0, info->output_width, info->output_height};
  info->file_format = ImageFileFormat::Dds;
  info->level_layout = 0;
  info->frame_type = 0;
  // Rows follow each other without padding, as DdsLevelByteSize counts them, hence alignments of
  // 1.
  info->row_alignment = 1;
  info->row_count_alignment = 1;
  info->scale_mode = 0;
  return pixels != nullptr && pixels->Init(layout_.level_count, 1);
}

bool DdsDecoder::DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                               ImageBuffer* pixels, ImageBuffer*) {
  if (!HasBytes(memory) || info == nullptr ||
      pixels == nullptr) {
    return false;
  }
  SetImageError(0);
  ParseDdsHeader(memory->ConstData(), memory->Size(), &layout_);
  if (layout_.error != 0 || layout_.pixel_format == PixelFormat::None) {
    // A parse that stopped without a code of its own is reported as broken data, so this path
    // never records 0.
    return Refused(layout_.error != 0 ? layout_.error : kImageErrorBrokenData, "header");
  }
  // The buffer must still have the shape ReadHeaderFromMemory gave it, one entry for each level on
  // a single page.
  if (pixels->GetLevelCount() != layout_.level_count || pixels->GetPageCount() != 1) {
    return Refused(kImageErrorBrokenData, "levels do not match the image");
  }
  if (layout_.face_count != 1) return Refused(kImageErrorUnsupported, "cube map");
  uint32_t w = layout_.width;
  uint32_t h = layout_.height;
  for (uint32_t i = 0; i < layout_.level_count; ++i) {
    ImageEntry* entry = pixels->GetEntryAt(static_cast<int32_t>(i), 0);
    if (entry == nullptr) return Refused(kImageErrorBrokenData, "levels do not match the image");
    // The image layer only reads in-place entries. Every level was checked
    // to lie in the file, so its size fits 32 bits.
    entry->data = const_cast<uint8_t*>(layout_.levels[0][i]);
    entry->size = static_cast<uint32_t>(DdsLevelByteSize(layout_.pixel_format, w, h));
    // Halved in step with the parser's walk, so that each size belongs to the pointer stored for
    // that level.
    w = Halved(w);
    h = Halved(h);
  }
  return true;
}

}  // namespace qel
