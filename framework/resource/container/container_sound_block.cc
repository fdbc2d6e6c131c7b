/*
 * Hands the process's single sound block to one owner at a time. Acquire allocates the platform
 * block and records the owner, and Release frees it only for that same owner. Both work on one
 * shared state under its mutex, so the check for a holder and the change of holder cannot be split
 * by another thread.
 */
#include "framework/resource/container/container_sound_block.h"

#include <mutex>

#include "framework/resource/container/container_result.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/sysmem/tov_sysmem.h"

namespace qel {
namespace {

struct BlockState {
  std::mutex guard;
  const void* owner = nullptr;
  int32_t block_id = 0;
  uint8_t* base = nullptr;
};

// Never destroyed: a container may free its sounds while the process exits.
BlockState& State() {
  static BlockState* const state = new BlockState();
  return *state;
}

}  // namespace

int32_t ContainerSoundBlock::Acquire(const void* owner, uint64_t size, bool own_block,
                                     uint8_t** base) {
  BlockState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  // The current holder is refused too if it asks again; it must release the block first.
  if (state.owner != nullptr) {
    tovKernelPrintf("[WARN]ResourceContainer: sound block held by another container\n");
    return kContainerErrorSoundBlock;
  }
  // Rounds up to whole granules: 5000 bytes become (5000 + 4095) / 4096 = 2 granules, 8192 bytes.
  const uint64_t rounded = (size + kGranule - 1) / kGranule * kGranule;
  // The platform call takes a 32-bit size, so a larger one would be cut by the cast below.
  if (rounded == 0 || rounded > UINT32_MAX)
    return own_block ? kContainerErrorNoMemory : kContainerErrorSoundBlock;
  TovSysmemOptions options{};
  options.size = 20;
  options.attr = own_block ? kOwnAttributes : kSharedAttributes;
  const int32_t id = tovSysmemAllocBlock(own_block ? kName : kSharedName, kMemoryType,
                                         static_cast<uint32_t>(rounded), &options);
  if (id < 0) {
    tovKernelPrintf("[ERROR]ResourceContainer: sound block: %08x\n", static_cast<uint32_t>(id));
    return own_block ? id : kContainerErrorSoundBlock;
  }
  void* memory = nullptr;
  const int32_t rc = tovSysmemGetBlockBase(id, &memory);
  if (rc < 0 || memory == nullptr) {
    (void)tovSysmemFreeBlock(id);
    return own_block ? (rc < 0 ? rc : kContainerErrorNoMemory) : kContainerErrorSoundBlock;
  }
  // The state is written only after both platform calls succeeded, so a failed attempt leaves the
  // block free for the next caller.
  state.owner = owner;
  state.block_id = id;
  state.base = static_cast<uint8_t*>(memory);
  *base = state.base;
  return kContainerOk;
}

void ContainerSoundBlock::Release(const void* owner) {
  BlockState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  // A free block has a null owner, so without the null test Release(nullptr) would match it and
  // free block id 0.
  if (owner == nullptr || state.owner != owner) return;
  (void)tovSysmemFreeBlock(state.block_id);
  state.owner = nullptr;
  state.block_id = 0;
  state.base = nullptr;
}

const void* ContainerSoundBlock::Owner() {
  BlockState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  return state.owner;
}

}  // namespace qel
