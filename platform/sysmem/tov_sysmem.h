// The host's stand-in for the console's named memory blocks (TovSysmem).
//
// Any of these calls fails on cue through the unit: a unit.conf line
// `fault.<call name> = N:CODE`, or a fault arranged in code
// (platform/unit/unit_calls.h).
#pragma once

#include <cstdint>

inline constexpr int32_t kTovSysmemErrorNoMemory = static_cast<int32_t>(0x80020002);
inline constexpr int32_t kTovSysmemErrorIllegalId = static_cast<int32_t>(0x80020003);
inline constexpr int32_t kTovSysmemErrorIllegalArg = static_cast<int32_t>(0x80020001);
// A request to attach a block by name (kTovSysmemAttrShareByName) found no
// block of that name.
inline constexpr int32_t kTovSysmemErrorNoSuchBlock = static_cast<int32_t>(0x8002000B);

// Memory types the program uses.
inline constexpr uint32_t kTovMemTypeUserRw = 0x0C20D060;
inline constexpr uint32_t kTovMemTypeUserRwAlt = 0x0E20D060;
inline constexpr uint32_t kTovMemTypeFrameBuffer = 0x09408060;
// Graphics memory: system blocks, the two selector types, and system blocks
// while the graphics system flag is set (the video type is the frame
// buffer's).
inline constexpr uint32_t kTovMemTypeGraphicsSystem = 0x0C208060;
inline constexpr uint32_t kTovMemTypeGraphicsSelector1 = 0x0CF08060;
inline constexpr uint32_t kTovMemTypeGraphicsSelector2 = 0x0D808060;
inline constexpr uint32_t kTovMemTypeGraphicsSystemFlag = 0x0E208050;

// Optional record: word 0 its size (20), word 1 attribute bits. With
// attribute bit 0x01000000 a block of the same name that already exists is
// attached (shared) instead of a new one made; each attachment has an id of
// its own to free, and the memory stays until the last id is freed. When no
// block of that name exists the request fails with
// kTovSysmemErrorNoSuchBlock, so that a caller falls back to loading its own
// copy instead of using zeroed memory.
struct TovSysmemOptions {
  uint32_t size;
  uint32_t attr;
  uint32_t reserved[3];
};
static_assert(sizeof(TovSysmemOptions) == 20);
inline constexpr uint32_t kTovSysmemAttrShareByName = 0x01000000;
// The attribute words of a surface pool's offset table: a recording pool
// makes the block (0x4000), a replaying pool opens the block of the same
// name (0x01000200, which holds the share bit) and sees its offsets.
inline constexpr uint32_t kTovSysmemAttrPoolOffsets = 0x4000;
inline constexpr uint32_t kTovSysmemAttrOpenByName = 0x01000200;

// Allocates a zero-filled block, 4096-byte aligned; answers its id (> 0).
[[nodiscard]] int32_t tovSysmemAllocBlock(const char* name, uint32_t memory_type, uint32_t size,
                                          const TovSysmemOptions* options);
[[nodiscard]] int32_t tovSysmemGetBlockBase(int32_t block_id, void** base);
[[nodiscard]] int32_t tovSysmemFreeBlock(int32_t block_id);
