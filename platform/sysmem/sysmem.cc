// Named memory blocks over anonymous host mappings: page-aligned, zero-filled,
// reserved lazily so that blocks of a few hundred MiB cost only what is used.
#include <sys/mman.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/kernel/tov_kernel.h"
#include "platform/sysmem/sysmem_testing.h"
#include "platform/sysmem/tov_sysmem.h"
#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_calls_testing.h"

namespace platform {
namespace {

// Must stay a power of two: the rounding in tovSysmemAllocBlock uses it as a bit mask.
constexpr size_t kBlockAlignment = 4096;

// The memory of one block, shared by every id that attached it.
class Mapping {
 public:
  // Answers null when the mapping fails. The constructor is private, which is why this uses new
  // rather than make_shared.
  static std::shared_ptr<Mapping> Create(size_t size) {
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    return std::shared_ptr<Mapping>(new Mapping(base, size));
  }
  // Runs when the last Block sharing this mapping lets go. size_ is the rounded size given to
  // mmap, not the size the caller asked for.
  ~Mapping() { munmap(base_, size_); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  void* base() const { return base_; }

 private:
  Mapping(void* base, size_t size) : base_(base), size_(size) {}
  void* base_;
  size_t size_;
};

// One id's view of some memory. size is the size asked for when the memory was made, before
// rounding; an attached block copies it from the block it found but keeps the memory_type of its
// own request.
struct Block {
  std::string name;
  uint32_t memory_type;
  uint32_t size;
  std::shared_ptr<Mapping> memory;
};

// guard covers both next_id and blocks. Ids count up from 1 and are not reused, so a freed id
// stays unknown instead of naming a later block.
struct Sysmem {
  std::mutex guard;
  int32_t next_id = 1;
  std::map<int32_t, Block> blocks;
};

// Never destroyed: blocks may be freed while static destructors run.
Sysmem& State() {
  static Sysmem* const state = new Sysmem();
  return *state;
}

void Log(const char* call, const char* what, const char* name) {
  tovKernelPrintf("tovSysmem: %s: %s (\"%s\")\n", call, what, name != nullptr ? name : "");
}

}  // namespace

void SysmemFailAllocation(int nth) {
  // nth 0 leaves no fault arranged.
  ArrangeUnitCallFault(UnitCall::tovSysmemAllocBlock, nth, kTovSysmemErrorNoMemory);
}

// Counts ids, not mappings: a block and one attachment to it count as 2.
int SysmemLiveBlocks() {
  Sysmem& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  return static_cast<int>(state.blocks.size());
}

}  // namespace platform

using platform::UnitCall;

int32_t tovSysmemAllocBlock(const char* name, uint32_t memory_type, uint32_t size,
                            const TovSysmemOptions* options) {
  using platform::Log;
  if (const std::optional<int32_t> fault = platform::UnitCallFault(UnitCall::tovSysmemAllocBlock)) {
    return *fault;
  }
  if (size == 0) {
    Log("tovSysmemAllocBlock", "size 0", name);
    return kTovSysmemErrorIllegalArg;
  }
  uint32_t attr = 0;
  if (options != nullptr) {
    // The two words read here, size and attr, are all a record must cover, so 8 bytes is enough
    // and reserved may be left out.
    if (options->size < 2 * sizeof(uint32_t)) {
      Log("tovSysmemAllocBlock", "option record too small", name);
      return kTovSysmemErrorIllegalArg;
    }
    attr = options->attr;
  }
  // kTovSysmemAttrOpenByName (0x01000200) contains this bit and attaches;
  // kTovSysmemAttrPoolOffsets (0x4000) does not and makes a new block.
  const bool share = (attr & kTovSysmemAttrShareByName) != 0;
  if (share && (name == nullptr || name[0] == '\0')) {
    Log("tovSysmemAllocBlock", "attach without a name", name);
    return kTovSysmemErrorIllegalArg;
  }

  platform::Sysmem& state = platform::State();
  std::lock_guard<std::mutex> lock(state.guard);
  // Stops before the increment below could overflow the id.
  if (state.next_id == INT32_MAX) return kTovSysmemErrorNoMemory;

  platform::Block block{name != nullptr ? name : "", memory_type, size, nullptr};
  if (share) {
    // Names need not be unique, since making a block does not look for an existing one. The map
    // runs in id order, so the attach takes the live block with the lowest id. The requested size
    // is replaced by that block's, though it still had to be non-zero.
    for (const auto& [id, existing] : state.blocks) {
      if (existing.name == block.name) {
        block.memory = existing.memory;
        block.size = existing.size;
        break;
      }
    }
    if (block.memory == nullptr) return kTovSysmemErrorNoSuchBlock;
  } else {
    // Widened to size_t first, because a size near the 32-bit limit would wrap when 4095 is added.
    // A size of 5000 becomes 8192, and 4096 stays 4096.
    const size_t rounded = (static_cast<size_t>(size) + platform::kBlockAlignment - 1) &
                           ~(platform::kBlockAlignment - 1);
    block.memory = platform::Mapping::Create(rounded);
    if (block.memory == nullptr) {
      Log("tovSysmemAllocBlock", "out of memory", name);
      return kTovSysmemErrorNoMemory;
    }
  }
  // The id is taken after the memory is secured, so failed requests use none up.
  const int32_t id = state.next_id++;
  state.blocks.emplace(id, std::move(block));
  return id;
}

// The address stays valid until the last id sharing the memory is freed, and ids attached to one
// block all answer the same address.
int32_t tovSysmemGetBlockBase(int32_t block_id, void** base) {
  if (const std::optional<int32_t> fault = platform::UnitCallFault(UnitCall::tovSysmemGetBlockBase)) {
    return *fault;
  }
  if (base == nullptr) return kTovSysmemErrorIllegalArg;
  platform::Sysmem& state = platform::State();
  std::lock_guard<std::mutex> lock(state.guard);
  const auto it = state.blocks.find(block_id);
  if (it == state.blocks.end()) {
    tovKernelPrintf("tovSysmem: tovSysmemGetBlockBase: unknown id %d\n", block_id);
    return kTovSysmemErrorIllegalId;
  }
  *base = it->second.memory->base();
  return 0;
}

int32_t tovSysmemFreeBlock(int32_t block_id) {
  if (const std::optional<int32_t> fault = platform::UnitCallFault(UnitCall::tovSysmemFreeBlock)) {
    return *fault;
  }
  // Locals are destroyed in reverse order, so this must be declared above the lock for the munmap
  // to run with the mutex already released.
  std::shared_ptr<platform::Mapping> memory;  // released after the lock
  platform::Sysmem& state = platform::State();
  std::lock_guard<std::mutex> lock(state.guard);
  const auto it = state.blocks.find(block_id);
  if (it == state.blocks.end()) {
    tovKernelPrintf("tovSysmem: tovSysmemFreeBlock: unknown id %d\n", block_id);
    return kTovSysmemErrorIllegalId;
  }
  // Moved out before the erase, which would otherwise drop the reference, and perhaps unmap the
  // memory, under the lock. While another id still shares the mapping, this just lowers the
  // reference count.
  memory = std::move(it->second.memory);
  state.blocks.erase(it);
  return 0;
}
