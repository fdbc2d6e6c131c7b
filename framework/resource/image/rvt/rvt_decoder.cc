/*
 * Reads a file holding one texture and lets an image use the texels where they lie. Header and
 * entry are unpacked from bytes, the tovRvx calls turn them into a texture record on the stack,
 * and size, format and level count are read back from that record. ReadHeaderFromMemory comes
 * first and shapes the image; DecodeInPlace then points its entries at the texels. In both,
 * ReadFileHeader must succeed before BuildRecord, which relies on `header_` and `data_start_`.
 */
#include "framework/resource/image/rvt/rvt_decoder.h"

#include <cstring>

#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/source/image_stream.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kFlagClampBoth = 0x1;
constexpr uint32_t kAddressModeClamp = 5;
// Clears bits 12 to 14, so that format words differing only there name the same palette size:
// 0x95003000 masks to 0x95000000.
constexpr uint32_t kPaletteFormatMask = 0xFFFF8FFF;
constexpr uint32_t kPalette16Format = 0x94000000;
constexpr uint32_t kPalette256Format = 0x95000000;
constexpr uint64_t kPalette16Bytes = 64;
constexpr uint64_t kPalette256Bytes = 1024;

// Assembles the value low byte first, so neither the alignment of `p` nor the host's byte order
// matters: 00 10 00 0C reads as 0x0C001000.
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool AlignedTo(const void* address, uintptr_t alignment) {
  return (reinterpret_cast<uintptr_t>(address) & (alignment - 1)) == 0;
}

// Where the palette of a texture whose record answers `masked_format` lies,
// as bytes back from the end of the data section; 0 when it cannot lie there.
uint64_t PaletteDistanceFromEnd(const RvtHeader& h, uint32_t masked_format, uint32_t index) {
  const uint64_t n8 = h.palette256_count;
  const uint64_t n4 = h.palette16_count;
  uint64_t distance = 0;
  if (masked_format == kPalette256Format) {
    if (index >= n8) return 0;
    distance = (n8 - index) * kPalette256Bytes;
  } else if (masked_format == kPalette16Format) {
    if (index >= n4) return 0;
    // Palettes close the data section, the 16-colour ones first and the 256-colour ones last. With
    // 3 and 2 of them, 256-colour palette 0 starts 2 x 1024 = 2048 bytes before the end and
    // 16-colour palette 1 starts 2048 + 2 x 64 = 2176 before it.
    distance = n8 * kPalette256Bytes + (n4 - index) * kPalette16Bytes;
  } else {
    return 0;
  }
  return distance <= h.data_size ? distance : 0;
}

}  // namespace

RvtHeader ReadRvtHeader(const uint8_t* file) {
  RvtHeader h;
  h.magic = Get32(file);
  h.version = Get32(file + 4);
  h.texture_count = Get32(file + 8);
  h.data_offset = Get32(file + 12);
  h.data_size = Get32(file + 16);
  h.palette16_count = Get32(file + 20);
  h.palette256_count = Get32(file + 24);
  return h;
}

RvtEntry ReadRvtEntry(const uint8_t* file, uint32_t index) {
  // The index is not checked here; callers keep it below the texture count. The offset is formed
  // in 64 bits so that a large index cannot wrap.
  const uint8_t* p = file + RvtHeader::kBytes + uint64_t{RvtHeader::kEntryBytes} * index;
  RvtEntry e;
  e.data_offset = Get32(p);
  e.palette_index = Get32(p + 8);
  e.flags = Get32(p + 12);
  e.type = Get32(p + 16);
  e.format = Get32(p + 20);
  e.width = Get16(p + 24);
  e.height = Get16(p + 26);
  e.level_count = p[28];
  return e;
}

// Compares the whole word, unmasked, because bits 12 to 14 matter here: 0x0C000000 and 0x0C001000
// differ in channel order, 0x00006000 and 0x00005000 in format. Palette formats match no case and
// give None.
int32_t RvtFormatToPixelFormat(uint32_t word) {
  switch (word) {
    case 0x0C000000:
      return PixelFormat::Rgba8888;
    case 0x0C001000:
      return PixelFormat::Bgra8888;
    case 0x85000000:
      return PixelFormat::Dxt1;
    case 0x86000000:
      return PixelFormat::Dxt3;
    case 0x87000000:
      return PixelFormat::Dxt5;
    case 0x80000000:
      return PixelFormat::GpuCompressedA;
    case 0x81000000:
      return PixelFormat::GpuCompressedB;
    case 0x82000000:
      return PixelFormat::GpuCompressedC;
    case 0x83000000:
      return PixelFormat::GpuCompressedD;
    case 0x00006000:
      return PixelFormat::Alpha8;
    case 0x00005000:
      return PixelFormat::Luminance8;
    default:
      return PixelFormat::None;
  }
}

int32_t RvtTypeToPixelOrder(uint32_t type) {
  switch (type) {
    case kTovRvxTextureTypeLinear:
      return MemoryLayout::Linear;
    case kTovRvxTextureTypeSwizzled:
      return MemoryLayout::Swizzled;
    case kTovRvxTextureTypeTiled:
      return MemoryLayout::Tiled;
    default:
      return MemoryLayout::None;
  }
}

// Eight texels of b bits take b bytes, so for rows held in groups of 8 texels the bit count serves
// as the byte alignment: 32 bits a pixel give 32. Other types, and formats without a size, get 1.
uint16_t RvtRowAlignment(uint32_t type, int32_t pixel_format) {
  if (type != kTovRvxTextureTypeLinear && type != kTovRvxTextureTypeSwizzled) return 1;
  const int32_t bits = BitsPerPixel(pixel_format);
  return bits > 0 ? static_cast<uint16_t>(bits) : 1;
}

// Returns 0 or the first error code. `data` is the start of the data section. The last palette
// checks run after the set-up because they read the format back from the record.
int32_t RvtInitTexture(void* record, const RvtHeader* header, const uint8_t* file,
                       const uint8_t* data, uint32_t index) {
  if (record == nullptr || header == nullptr || file == nullptr || data == nullptr) {
    return kRvtErrorMissingArgument;
  }
  if (index >= header->texture_count) return kRvtErrorInvalid;
  const RvtEntry entry = ReadRvtEntry(file, index);
  const bool has_palette = entry.palette_index != RvtEntry::kNoPalette;
  // The entry is read first because only it tells whether the texture has a palette and so needs
  // 64-byte alignment instead of 16.
  if (!AlignedTo(data, has_palette ? 64 : 16)) return kRvtErrorAlignment;
  if (header->version != RvtHeader::kVersion) return kRvtErrorInvalid;
  // An entry's offset counts from the start of the file, not of the data section. With the section
  // at 256 and an entry offset of 320, the texels start 64 bytes into `data`.
  const uint8_t* texels = data - header->data_offset + entry.data_offset;
  const uint32_t levels = entry.level_count;
  // Two of the set-up calls below are given 0 rather than 1 for a texture with one level; other
  // counts pass unchanged.
  const uint32_t single_as_zero = levels == 1 ? 0 : levels;
  switch (entry.type) {
    case kTovRvxTextureTypeLinear: {
      // Linear rows hold whole groups of 8 texels.
      const uint32_t row_length = (uint32_t{entry.width} + 7) & ~7u;
      static_cast<void>(tovRvxTextureInitA(record, texels, entry.format, entry.width,
                                           entry.height, levels, row_length));
      break;
    }
    case kTovRvxTextureTypeSwizzled:
      static_cast<void>(
          tovRvxTextureInitB(record, texels, entry.format, entry.width, entry.height, levels));
      break;
    case kTovRvxTextureTypeE:
      static_cast<void>(tovRvxTextureInitE(record, texels, entry.format, entry.width,
                                           entry.height, single_as_zero));
      break;
    case kTovRvxTextureTypeC:
      static_cast<void>(tovRvxTextureInitC(record, texels, entry.format, entry.width,
                                           entry.height, single_as_zero));
      break;
    case kTovRvxTextureTypeF:
      static_cast<void>(
          tovRvxTextureInitF(record, texels, entry.format, entry.width, entry.height, levels));
      break;
    default:
      break;
  }
  if ((entry.flags & kFlagClampBoth) != 0) {
    static_cast<void>(tovRvxTextureSetAddrModeA(record, kAddressModeClamp));
    static_cast<void>(tovRvxTextureSetAddrModeB(record, kAddressModeClamp));
  }
  if (!has_palette) return 0;
  // An aligned data section is not enough, as the entry's offset may itself be no multiple of 64.
  if (!AlignedTo(texels, 64)) return kRvtErrorAlignment;
  const uint32_t masked = tovRvxTextureGetFormat(record) & kPaletteFormatMask;
  const uint64_t distance = PaletteDistanceFromEnd(*header, masked, entry.palette_index);
  if (distance == 0) return kRvtErrorInvalid;
  static_cast<void>(tovRvxTextureSetPalette(record, data + header->data_size - distance));
  return 0;
}

bool RvtDecoder::Broken(const char* what) {
  tovKernelPrintf("[ERROR]RvtDecoder: %s: %08x\n", what, kImageErrorBrokenData);
  SetError(kImageErrorBrokenData);
  SetImageError(kImageErrorBrokenData);
  return false;
}

bool RvtDecoder::ReadFileHeader(const SharedRef<MemBuffer>& memory) {
  header_ = RvtHeader{};
  data_start_ = nullptr;
  const uint8_t* file = memory->ConstData();
  const uint64_t size = memory->Size();
  // Room for one entry, with the demand for exactly one texture below, is what lets later code
  // read entry 0 without a size check.
  if (size < RvtHeader::kBytes + RvtHeader::kEntryBytes) return Broken("short header");
  header_ = ReadRvtHeader(file);
  if (header_.magic != RvtHeader::kMagic) return Broken("magic");
  // Summed in 64 bits: an offset of 0xFFFFFFF0 and a size of 0x20 would wrap to 0x10 in 32 bits
  // and pass.
  if (uint64_t{header_.data_offset} + header_.data_size > size) {
    return Broken("data section outside the file");
  }
  data_start_ = file + header_.data_offset;
  if (header_.texture_count != 1) return Broken("not exactly one texture");
  return true;
}

bool RvtDecoder::BuildRecord(const SharedRef<MemBuffer>& memory, void* record) {
  // RvtInitTexture can return before writing anything, and the getters then read zeroes instead of
  // stack contents.
  std::memset(record, 0, kTovRvxTextureRecordSize);
  const uint8_t* file = memory->ConstData();
  // The record's own codes do not stop the decoder: an unaligned data section
  // leaves the record without its set-up, and the shape then reads as empty.
  const int32_t init = RvtInitTexture(record, &header_, file, data_start_, 0);
  if (init != 0) tovKernelPrintf("[WARNING]RvtInitTexture: %x\n", static_cast<uint32_t>(init));
  const RvtEntry entry = ReadRvtEntry(file, 0);
  if (entry.palette_index != RvtEntry::kNoPalette) {
    // A failed set-up only logs a warning, so the palette range is tested again here. It uses the
    // entry's format, since the record may not hold one.
    const uint32_t masked = entry.format & kPaletteFormatMask;
    if ((masked == kPalette16Format || masked == kPalette256Format) &&
        PaletteDistanceFromEnd(header_, masked, entry.palette_index) == 0) {
      return Broken("palette outside the data section");
    }
  }
  return true;
}

// The file-based calls and DecodeFromMemory refuse by returning false without setting an error.
bool RvtDecoder::Decode(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo*, ImageBuffer*,
                        ImageBuffer*, ImageCancelFunction, void*) {
  return false;
}

bool RvtDecoder::DecodeFromMemory(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                                  ImageBuffer*, ImageCancelFunction, void*) {
  return false;
}

bool RvtDecoder::ReadHeader(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo*, ImageBuffer*,
                            ImageBuffer*) {
  return false;
}

bool RvtDecoder::ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer*) {
  if (!HasBytes(memory) || info == nullptr) {
    return false;
  }
  if (!ReadFileHeader(memory)) return false;
  alignas(16) uint8_t record[kTovRvxTextureRecordSize];
  if (!BuildRecord(memory, record)) return false;
  const uint32_t type = tovRvxTextureGetType(record);
  info->output_width = static_cast<int32_t>(tovRvxTextureGetWidth(record));
  info->output_height = static_cast<int32_t>(tovRvxTextureGetHeight(record));
  info->valid_rect = {0, 0, info->output_width, info->output_height};
  info->file_format = ImageFileFormat::Rvt;
  info->pixel_format = RvtFormatToPixelFormat(tovRvxTextureGetFormat(record));
  info->pixel_order = static_cast<uint32_t>(RvtTypeToPixelOrder(type));
  info->level_layout = 0;
  info->frame_type = 0;
  info->row_alignment = RvtRowAlignment(type, info->pixel_format);
  info->row_count_alignment = 1;
  // Level 0, as the entries will be sized, must lie in the file.
  const RvtEntry entry = ReadRvtEntry(memory->ConstData(), 0);
  info->source_width = info->output_width;
  info->source_height = info->output_height;
  if (uint64_t{entry.data_offset} + info->GetLevelByteSize(0) > memory->Size()) {
    return Broken("level 0 outside the file");
  }
  const uint32_t levels = tovRvxTextureGetMipCount(record);
  // The texture count is 1 by now, so the second test refuses a record without levels.
  if (pixels == nullptr || (levels == 0) != (header_.texture_count == 0)) {
    return Broken("texture shape");
  }
  if (!pixels->Init(levels, header_.texture_count)) {
    // The entry table found no room (Init has said so in the image error).
    tovKernelPrintf("[ERROR]RvtDecoder: entry table: %08x\n", kImageErrorNoMemory);
    SetError(kImageErrorNoMemory);
    SetImageError(kImageErrorNoMemory);
    return false;
  }
  return true;
}

// Copies no texels: the entries point into `memory`, so they are good only as long as its bytes
// are. The header is parsed again, so the call does not rest on what an earlier one left in the
// decoder.
bool RvtDecoder::DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                               ImageBuffer* pixels, ImageBuffer*) {
  if (!HasBytes(memory) || info == nullptr ||
      pixels == nullptr) {
    return false;
  }
  if (!ReadFileHeader(memory)) return false;
  alignas(16) uint8_t record[kTovRvxTextureRecordSize];
  if (!BuildRecord(memory, record)) return false;
  // The entries were shaped by an earlier call; their counts must agree with this buffer, which
  // need not be the one read then.
  if (pixels->GetLevelCount() != tovRvxTextureGetMipCount(record) ||
      pixels->GetPageCount() != header_.texture_count) {
    return Broken("shape does not match the image");
  }
  const RvtEntry entry = ReadRvtEntry(memory->ConstData(), 0);
  const uint8_t* texels = memory->ConstData() + entry.data_offset;
  for (uint32_t i = 0; i < pixels->GetEntryCount(); ++i) {
    ImageEntry* e = pixels->GetEntry(i);
    if (e == nullptr || uint64_t{entry.data_offset} + e->size > memory->Size()) {
      return Broken("level 0 outside the file");
    }
    // The image layer only reads in-place entries.
    e->data = const_cast<uint8_t*>(texels);
  }
  return true;
}

}  // namespace qel
