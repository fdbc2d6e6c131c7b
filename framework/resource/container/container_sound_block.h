// ContainerSoundBlock: the process's one named platform memory block for the
// sound data of a file container.
//
// One container at a time holds it. The first kind of block is a block of
// its own ("TovQelCRSoundDataStorage"); the second attaches a block that the
// system shares by name ("TovQelCRSoundDataStorageRef"). A container that
// asks while another holds the block is refused with
// kContainerErrorSoundBlock, as when the second kind cannot be had, so that
// it loads its sounds into the heap instead of taking over (and later
// freeing) the holder's block.
#pragma once

#include <cstdint>

namespace qel {

class ContainerSoundBlock {
 public:
  static constexpr const char* kName = "TovQelCRSoundDataStorage";
  static constexpr const char* kSharedName = "TovQelCRSoundDataStorageRef";
  static constexpr uint32_t kMemoryType = 0xc20d060;
  static constexpr uint32_t kOwnAttributes = 0x4000;
  static constexpr uint32_t kSharedAttributes = 0x1000200;
  static constexpr uint32_t kGranule = 4096;

  ContainerSoundBlock() = delete;

  // Allocates the block (of `size` bytes raised to a multiple of 4096) for
  // `owner`, of the first kind when `own_block` is set, and hands out its
  // base. Answers 0; kContainerErrorSoundBlock when another owner holds the
  // block, or when a block of the second kind cannot be had; the platform's
  // code when one of the first kind cannot be had.
  [[nodiscard]] static int32_t Acquire(const void* owner, uint64_t size, bool own_block,
                                       uint8_t** base);
  // Frees the block when `owner` holds it; otherwise does nothing.
  static void Release(const void* owner);
  // The holder, or null.
  static const void* Owner();
};

}  // namespace qel
