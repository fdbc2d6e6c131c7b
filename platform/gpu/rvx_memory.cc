// Mapping calls: the ranges the GPU may see.
#include <algorithm>

#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/tov_kernel.h"

namespace platform::gpu {
namespace {

// Keeps the list of memory ranges the GPU may see, guarded by the mutex in RvxState. Mapping
// refuses overlaps and gives USSE ranges an offset in their own address space, one space for each
// of the two kinds. Unmapping removes the range and then has the texture registry drop what lay in
// it. MappedLimit answers from the same list how far an address may be read.
int32_t Map(void* base, uint32_t size, MappingKind kind, uint32_t attribute, uint32_t* offset) {
  if (base == nullptr || size == 0) return kTovRvxErrorInvalidArgument;
  RvxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto* start = static_cast<const uint8_t*>(base);
  for (const MappedRange& range : state.ranges) {
    // Ranges are half open, so one that begins exactly where another ends is accepted.
    if (start < range.base + range.size && range.base < start + size) {
      tovKernelPrintf("tovRvx: mapping %p (+0x%x) overlaps a mapped range\n", base, size);
      return kTovRvxErrorMapping;
    }
  }
  uint32_t word = attribute;
  if (kind != MappingKind::kPlain) {
    uint32_t& next = kind == MappingKind::kUsseE ? state.next_offset_e : state.next_offset_d;
    word = next;
    // Offsets advance in whole 4 KiB pages: a size of 0x1234 moves the counter by 0x2000, so the
    // next range starts on a page boundary. Unmap leaves the counter alone.
    next += (size + 0xFFF) & ~0xFFFu;
    *offset = word;
  }
  state.ranges.push_back({start, size, kind, word});
  return 0;
}

int32_t Unmap(void* base, bool usse) {
  RvxState& state = State();
  MappedRange removed{};
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto it = std::find_if(state.ranges.begin(), state.ranges.end(), [&](const MappedRange& r) {
      // The base must be the exact start of a range, and plain ranges match just the plain call.
      // The two USSE kinds are treated alike.
      return r.base == base && (r.kind != MappingKind::kPlain) == usse;
    });
    if (it == state.ranges.end()) return kTovRvxErrorMapping;
    removed = *it;
    state.ranges.erase(it);
  }
  // Works on the copy, since the list entry is gone, and runs after the lock is released so that
  // the registry is not called with the mutex held.
  TextureRegistry::Get().DropRange(removed.base, removed.size);
  return 0;
}

}  // namespace

uint64_t RvxState::MappedLimit(const void* address) {
  const auto* at = static_cast<const uint8_t*>(address);
  std::lock_guard<std::mutex> lock(mutex);
  for (const MappedRange& range : ranges) {
    if (at >= range.base && at < range.base + range.size) {
      // Gives the bytes left from the address to the end of its range. For a range at 0x1000 of
      // size 0x200, address 0x1180 yields 0x80, and 0x1200 is outside and yields 0.
      return static_cast<uint64_t>(range.base + range.size - at);
    }
  }
  return 0;
}

}  // namespace platform::gpu

int32_t tovRvxMapMemory(void* base, uint32_t size, uint32_t attribute) {
  return platform::gpu::Map(base, size, platform::gpu::MappingKind::kPlain, attribute, nullptr);
}

int32_t tovRvxMapMemoryE(void* base, uint32_t size, uint32_t* offset) {
  // Checked here because Map writes the offset without testing it; the plain mapping may pass null
  // since it never reaches that write.
  if (offset == nullptr) return kTovRvxErrorInvalidArgument;
  return platform::gpu::Map(base, size, platform::gpu::MappingKind::kUsseE, 0, offset);
}

int32_t tovRvxMapMemoryD(void* base, uint32_t size, uint32_t* offset) {
  if (offset == nullptr) return kTovRvxErrorInvalidArgument;
  return platform::gpu::Map(base, size, platform::gpu::MappingKind::kUsseD, 0, offset);
}

int32_t tovRvxUnmapMemory(void* base) { return platform::gpu::Unmap(base, false); }

// The framework unmaps its vertex USSE memory with the D call and its
// fragment memory with the E call, the other way round from how it maps
// them; a USSE range is found by its base whichever call unmaps it.
int32_t tovRvxUnmapMemoryD(void* base) { return platform::gpu::Unmap(base, true); }
int32_t tovRvxUnmapMemoryE(void* base) { return platform::gpu::Unmap(base, true); }
