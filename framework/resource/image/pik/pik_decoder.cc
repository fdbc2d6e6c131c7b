/*
 * Reads PIK pictures from a memory block without copying or converting pixels. The data is a tree
 * of chunks in which FindBlocks looks up the image and the palette block. ReadHeaderFromMemory
 * turns the fields of those blocks into an ImageInfo and shapes the buffers, and DecodeInPlace
 * later points the buffers' entries at the file's own bytes. It expects buffers of the same shape
 * with their entry sizes already set, so the header read comes first. The file calls and the
 * copying decode answer false.
 */
#include "framework/resource/image/pik/pik_decoder.h"

#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pik/pik_format.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Puts little-endian values together byte by byte, so neither the host's byte order nor the
// alignment of `p` matters. The bytes 34 12 give 0x1234.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// A parsed chunk header. `start` counts from the beginning of the data, while first_child and
// payload count from `start`.
struct Chunk {
  uint64_t start;
  uint16_t type;
  uint32_t size;
  uint32_t first_child;
  uint32_t payload;
};

// The chunk at `at`, which must lie whole inside [at, end) with a size of at
// least its header and its first child inside it.
bool ReadChunk(const uint8_t* data, uint64_t at, uint64_t end, Chunk* chunk) {
  // The sum is made in 64 bits, so an offset near the 32-bit limit cannot wrap and slip under
  // `end`.
  if (at + pik::kChunkHeaderBytes > end) return false;
  const uint8_t* p = data + at;
  chunk->start = at;
  chunk->type = Get16(p + pik::kChunkType);
  chunk->size = Get32(p + pik::kChunkSize);
  chunk->first_child = Get32(p + pik::kChunkFirstChild);
  chunk->payload = Get32(p + pik::kChunkPayload);
  // A first child equal to the size is accepted and means there are no children. The payload
  // offset is not checked here; FindBlocks does that for the blocks it uses.
  return chunk->size >= pik::kChunkHeaderBytes && at + chunk->size <= end &&
         chunk->first_child >= pik::kChunkHeaderBytes && chunk->first_child <= chunk->size;
}

// The first child of `parent` of `type`: true with `*found` (or 0 when there
// is none); false when a child is broken. A zero size cannot loop: every chunk
// is at least a header long.
bool FindChild(const uint8_t* data, const Chunk& parent, uint16_t type, uint64_t* found) {
  *found = 0;
  // ReadChunk has already accepted the parent, so this end lies inside the data.
  const uint64_t end = parent.start + parent.size;
  uint64_t at = parent.start + parent.first_child;
  while (at < end) {
    Chunk child;
    if (!ReadChunk(data, at, end, &child)) return false;
    if (child.type == type) {
      *found = at;
      // Stops at the first match; siblings behind it are not examined.
      return true;
    }
    // Siblings lie back to back. Stepping by the full size passes over a child's own children, so
    // only direct children are found.
    at += child.size;
  }
  return true;
}

// Where a block starts and how many entries its offset table holds: one for each level of each
// frame.
struct Block {
  uint64_t payload;
  uint32_t table;  // offset of the table from the payload
  uint16_t level_count;
  uint16_t frame_count;
};

// Reads without a bounds check, so `payload` must come from FindBlocks, which makes sure that the
// block's fields lie in the data.
Block ReadBlock(const uint8_t* data, uint64_t payload) {
  const uint8_t* p = data + payload;
  return {payload, Get32(p + pik::kBlockTableOffset), Get16(p + pik::kBlockLevelCount),
          Get16(p + pik::kBlockFrameCount)};
}

int32_t PikOrder(uint16_t order) {
  if (order == 0) return MemoryLayout::Linear;
  if (order == 1) return MemoryLayout::Swizzled;
  return MemoryLayout::None;
}

uint32_t PikLevelLayout(uint16_t type) {
  if (type == 1) return 1;
  if (type == 2) return 2;
  return 0;
}

}  // namespace

namespace pik {

int32_t PikFormatToPixelFormat(uint32_t number) {
  static constexpr int32_t kFormats[] = {
      PixelFormat::Rgb565, PixelFormat::Rgba5551, PixelFormat::Rgba4444, PixelFormat::Rgba8888,
      PixelFormat::Index4, PixelFormat::Index8,   PixelFormat::Index16,  PixelFormat::Index32,
      PixelFormat::Dxt1,   PixelFormat::Dxt3,     PixelFormat::Dxt5};
  // Only the low 16 bits choose the format.
  const uint32_t n = number & 0xFFFF;
  // The table has 11 entries, so 3 gives Rgba8888 and 11 or more gives None.
  return n < sizeof(kFormats) / sizeof(kFormats[0]) ? kFormats[n] : PixelFormat::None;
}

}  // namespace pik

// Answers the offsets of both block payloads from the start of the data, with 0 for a block that
// is not there. No real payload can be at 0, as a block always lies behind its parents' headers.
bool PikDecoder::FindBlocks(const uint8_t* data, uint32_t size, uint32_t* image_payload,
                            uint32_t* palette_payload) {
  *image_payload = 0;
  *palette_payload = 0;
  if (data == nullptr || size < pik::kRootOffset + pik::kChunkHeaderBytes) return false;
  Chunk root;
  if (!ReadChunk(data, pik::kRootOffset, size, &root) || root.type != pik::kChunkRoot) {
    return false;
  }
  uint64_t picture_at = 0;
  // The picture chunk is required, whereas the image and the palette below it may each be missing.
  if (!FindChild(data, root, pik::kChunkPicture, &picture_at) || picture_at == 0) return false;
  Chunk picture;
  // FindChild answers only an offset, so the header is parsed again within the same bounds.
  if (!ReadChunk(data, picture_at, root.start + root.size, &picture)) return false;
  uint64_t image_at = 0;
  uint64_t palette_at = 0;
  if (!FindChild(data, picture, pik::kChunkImage, &image_at) ||
      !FindChild(data, picture, pik::kChunkPalette, &palette_at)) {
    return false;
  }
  const auto payload_of = [&](uint64_t at, uint32_t* out) {
    if (at == 0) return true;
    Chunk block;
    if (!ReadChunk(data, at, picture.start + picture.size, &block)) return false;
    // The block's fields must be in the data.
    const uint64_t payload = at + block.payload;
    // The payload offset comes straight from the file and is measured against the whole data, not
    // against its chunk. Once this passes, the value is below a 32-bit size and the cast loses
    // nothing.
    if (payload + pik::kBlockFieldBytes > size) return false;
    *out = static_cast<uint32_t>(payload);
    return true;
  };
  return payload_of(image_at, image_payload) && payload_of(palette_at, palette_payload);
}

// Prints what was wrong, sets the decoder's error and the image error alike, and answers false for
// the caller to return.
bool PikDecoder::Broken(const char* what) {
  tovKernelPrintf("[ERROR]PikDecoder: %s: %08x\n", what, kImageErrorBrokenData);
  SetError(kImageErrorBrokenData);
  SetImageError(kImageErrorBrokenData);
  return false;
}

// Sorts out why ImageBuffer::Init refused a shape: lack of memory is reported as such, and
// anything else means that the counts in the file were no good.
bool PikDecoder::ShapeFailed(const char* what) {
  // The entry table found no room: the buffer has said so already.
  if (GetImageError() != kImageErrorNoMemory) return Broken(what);
  tovKernelPrintf("[ERROR]PikDecoder: %s: no memory: %08x\n", what, kImageErrorNoMemory);
  // Only the decoder's own error is set, as the image error already holds this code.
  SetError(kImageErrorNoMemory);
  return false;
}

bool PikDecoder::Decode(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo*, ImageBuffer*,
                        ImageBuffer*, ImageCancelFunction, void*) {
  return false;
}

bool PikDecoder::DecodeFromMemory(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                                  ImageBuffer*, ImageCancelFunction, void*) {
  return false;
}

bool PikDecoder::ReadHeader(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo*, ImageBuffer*,
                            ImageBuffer*) {
  return false;
}

bool PikDecoder::ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette) {
  if (!memory || info == nullptr || pixels == nullptr || palette == nullptr) return false;
  const uint8_t* data = memory->ConstData();
  uint32_t image = 0;
  uint32_t palette_payload = 0;
  if (!FindBlocks(data, memory->Size(), &image, &palette_payload)) {
    return Broken("chunk tree");
  }
  // Without an image block the image fields of `info` and the pixel buffer stay as they were.
  if (image != 0) {
    // The fields can be read directly, because FindBlocks has checked that they are in the data.
    const uint8_t* p = data + image;
    const int32_t width = Get16(p + pik::kBlockWidth);
    const int32_t height = Get16(p + pik::kBlockHeight);
    info->output_width = width;
    info->output_height = height;
    info->valid_rect = {0, 0, width, height};
    info->file_format = ImageFileFormat::Pik;
    info->pixel_format = pik::PikFormatToPixelFormat(Get16(p + pik::kBlockFormat));
    info->pixel_order = static_cast<uint32_t>(PikOrder(Get16(p + pik::kBlockOrder)));
    info->level_layout = PikLevelLayout(Get16(p + pik::kBlockLevelType));
    info->frame_type = Get16(p + pik::kBlockFrameType) == 3 ? 1 : 0;
    info->row_alignment = Get16(p + pik::kBlockRowAlignment);
    info->row_count_alignment = Get16(p + pik::kBlockRowCountAlignment);
    const Block block = ReadBlock(data, image);
    // Gives the buffer the level and frame counts that DecodeInPlace later compares with the file.
    if (!pixels->Init(block.level_count, block.frame_count)) return ShapeFailed("image block shape");
  }
  if (palette_payload != 0) {
    const uint8_t* p = data + palette_payload;
    // A palette block has the same layout as an image block; its width is the number of colours.
    info->palette_count = Get16(p + pik::kBlockWidth);
    info->palette_format = pik::PikFormatToPixelFormat(Get16(p + pik::kBlockFormat));
    const Block block = ReadBlock(data, palette_payload);
    if (!palette->Init(block.level_count, block.frame_count)) return ShapeFailed("palette block shape");
  }
  return true;
}

bool PikDecoder::DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                               ImageBuffer* pixels, ImageBuffer* palette) {
  if (!memory || info == nullptr || pixels == nullptr || palette == nullptr) return false;
  const uint8_t* data = memory->ConstData();
  const uint64_t size = memory->Size();
  uint32_t image = 0;
  uint32_t palette_payload = 0;
  // The header read keeps no offsets, so the tree is walked again. The memory passed here may also
  // differ from the block read then, hence the comparisons below.
  if (!FindBlocks(data, memory->Size(), &image, &palette_payload)) {
    return Broken("chunk tree");
  }
  // Each entry's data, as long as the info makes it, must lie in the file.
  const auto point = [&](const Block& block, ImageBuffer* buffer) {
    // Two 16-bit counts multiply to at most 4294836225; with the 64-bit type, four times that
    // still fits in the check below.
    const uint64_t count = uint64_t{block.level_count} * block.frame_count;
    const uint64_t table = block.payload + block.table;
    // The whole table must be in the data before an offset is read from it.
    if (table + 4 * count > size) return false;
    for (uint64_t i = 0; i < count; ++i) {
      ImageEntry* entry = buffer->GetEntry(static_cast<uint32_t>(i));
      if (entry == nullptr) return false;
      // Table offsets count from the block's payload: with a payload at 64, an offset of 128
      // points at byte 192.
      const uint64_t at = block.payload + Get32(data + table + 4 * i);
      if (at + entry->size > size) return false;
      // The image layer only reads in-place entries.
      entry->data = const_cast<uint8_t*>(data + at);
    }
    return true;
  };
  if (image != 0) {
    const Block block = ReadBlock(data, image);
    const uint8_t* p = data + image;
    // The entry sizes follow from the info, so they fit this file only if its counts and
    // alignments are the ones the info was made with.
    if (pixels->GetLevelCount() != block.level_count ||
        pixels->GetPageCount() != block.frame_count ||
        info->row_alignment != Get16(p + pik::kBlockRowAlignment) ||
        info->row_count_alignment != Get16(p + pik::kBlockRowCountAlignment)) {
      return Broken("image block does not match the info");
    }
    // The entries now borrow the memory block's bytes, so the block has to outlive their use.
    if (!point(block, pixels)) return Broken("image entries outside the data");
  }
  if (palette_payload != 0) {
    const Block block = ReadBlock(data, palette_payload);
    // Only the counts are compared for a palette; the alignments in `info` belong to the image.
    if (palette->GetLevelCount() != block.level_count ||
        palette->GetPageCount() != block.frame_count) {
      return Broken("palette block does not match the info");
    }
    if (!point(block, palette)) return Broken("palette entries outside the data");
  }
  return true;
}

}  // namespace qel
