// The library's process-wide state: the EGL display and context, and the
// mapped ranges. Internal to the stand-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::gpu {

enum class MappingKind : uint8_t { kPlain, kUsseE, kUsseD };

struct MappedRange {
  const uint8_t* base;
  uint64_t size;
  MappingKind kind;
  uint32_t word;  // the access attribute (plain) or the answered offset (USSE)
};

struct RvxState {
  std::mutex mutex;  // guards the ranges; GL itself runs on the context's thread
  void* display = nullptr;  // EGLDisplay
  void* context = nullptr;  // EGLContext of the one GPU context
  bool initialized = false;
  bool check = false;  // QRT_GPU_CHECK=1: hash memory at every use
  bool redraw = false;  // QRT_GPU_REDRAW=1: every frame is drawn (frame_reuse.h)
  // Raised by every GL use outside the draw path (uploads' read-backs, the
  // test hooks) that changes bindings or state a context set up; a draw that
  // sees a new value sets its state again.
  uint64_t gl_epoch = 0;
  std::vector<MappedRange> ranges;
  uint32_t next_offset_e = 0x1000;
  uint32_t next_offset_d = 0x1000;

  // Bytes from `address` to the end of the mapped range that holds it; 0 when
  // no range holds it.
  uint64_t MappedLimit(const void* address);
  // True when GL may be called on this thread (our context is current).
  bool OnGlThread() const;
};

RvxState& State();

}  // namespace platform::gpu
