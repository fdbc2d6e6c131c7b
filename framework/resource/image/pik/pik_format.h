// The PIK container, the format of the embedded containers' textures.
//
// A file is a 16-byte header (the magic "KIP.00.1QRT" and a zero byte, then
// four bytes not read) and a tree of chunks. Every chunk starts with a 16-byte
// header {u16 type, u16 not read, u32 size (header and children included),
// u32 offset of the first child (the size when there is none), u32 offset of
// the payload}, offsets from the chunk's start. The root (type 2) sits at
// offset 16; its first picture (type 3) holds image blocks (type 4) and
// palette blocks (type 5); other types are skipped. A block's payload holds
// the fields below and a table of one u32 offset (from the payload) per
// (level, frame) entry, the level running fastest. All numbers little-endian.
#pragma once

#include <cstdint>

namespace qel::pik {

inline constexpr char kMagic[12] = {'K', 'I', 'P', '.', '0', '0', '.', '1', 'Q', 'R', 'T', 0};
inline constexpr uint32_t kFileHeaderBytes = 16;
inline constexpr uint32_t kChunkHeaderBytes = 16;
inline constexpr uint32_t kRootOffset = 16;

inline constexpr uint16_t kChunkRoot = 2;
inline constexpr uint16_t kChunkPicture = 3;
inline constexpr uint16_t kChunkImage = 4;
inline constexpr uint16_t kChunkPalette = 5;

// Chunk header fields.
inline constexpr uint32_t kChunkType = 0;
inline constexpr uint32_t kChunkSize = 4;
inline constexpr uint32_t kChunkFirstChild = 8;
inline constexpr uint32_t kChunkPayload = 12;

// Block payload fields (an image block; a palette block reads the format,
// entry count, table offset, level count and frame count at the same places).
inline constexpr uint32_t kBlockFormat = 4;
inline constexpr uint32_t kBlockOrder = 6;
inline constexpr uint32_t kBlockWidth = 8;  // the entry count of a palette block
inline constexpr uint32_t kBlockHeight = 10;
inline constexpr uint32_t kBlockRowAlignment = 14;
inline constexpr uint32_t kBlockRowCountAlignment = 16;
inline constexpr uint32_t kBlockTableOffset = 24;
inline constexpr uint32_t kBlockLevelType = 40;
inline constexpr uint32_t kBlockLevelCount = 42;
inline constexpr uint32_t kBlockFrameType = 44;
inline constexpr uint32_t kBlockFrameCount = 46;
inline constexpr uint32_t kBlockFieldBytes = 48;

// The pixel format code of a PIK format number (its low 16 bits); -1 for
// numbers above 10.
int32_t PikFormatToPixelFormat(uint32_t number);

}  // namespace qel::pik
