/*
 * Owns the buffers the display shows and moves each finished frame towards the screen in a way
 * chosen by the display mode. Construction takes memory, lays the surface over it, makes the
 * per-buffer records and then the GPU objects, in that order, because each step uses what the one
 * before it left. Per frame, BeginFrame picks the target memory, scenes draw into it, and Flip
 * queues it or hands it back. WaitFlip sleeps until DisplayCallback, on another thread, reports
 * the switch. The shared frame buffer, the current frame and the timing live in one process-wide
 * block, so two live display surfaces would overwrite each other's state.
 */
#include "framework/graphics/surface/display_surface.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "platform/display/tov_display.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

std::atomic<uint32_t> DisplayDialogCount{0};

namespace {

// The single colour format InitGpuObjects accepts in every mode; another one ends in
// kSurfaceErrorBadState.
constexpr int32_t kColorFormat = 4;
constexpr uint32_t kSuppliedMemoryType = 0x0E208050;
constexpr uint32_t kClientMemoryType = 0x0C208060;
constexpr uint32_t kMapAttribute = 3;
// Frame state for a client frame that could not be fetched. Flip then neither flushes the scene
// nor closes a frame.
constexpr uint32_t kFrameNoClientFrame = 2;
// WaitFlip waits in slices of one display period, so that a callback a
// little late costs one period of a virtual clock, not the whole limit.
constexpr int32_t kWaitSliceMs = 16;

struct DisplayProcessState {
  // A value above 0 means there is a shared frame buffer for ReleaseMemory to give back.
  int32_t shared_fb_id = 0;
  // Points into info.frame in modes 2 and 3, and at the supplied record in mode 4. Flip clears it
  // in the client modes only; in mode 4 it stays set until the next BeginFrame or the destructor.
  const TovSharedFbFrame* current = nullptr;
  // In mode 1 the frame inside it is filled in by BeginFrame and announced; in modes 2 and 3 it is
  // fetched afresh for each frame.
  TovSharedFbInfo info{};
  SurfaceRenderTarget* second_target = nullptr;  // holds one reference
  std::atomic<uint8_t> content_ready{0};
  const TovSharedFbFrame* supplied = nullptr;
  uint64_t begin_us = 0;
  uint32_t last_duration_us = 0;
};

// Made on first use and never deleted, so the block is still valid for code that runs late in
// process exit.
DisplayProcessState& Display() {
  static DisplayProcessState* const state = new DisplayProcessState();
  return *state;
}

// Rounds up to a multiple of granule, working in 64 bits and narrowing at the end: 262145 with a
// granule of 262144 gives 524288, while 262144 stays as it is.
uint32_t RoundUp(uint64_t value, uint32_t granule) {
  return static_cast<uint32_t>((value + granule - 1) / granule * granule);
}

int32_t Fail(const char* where, int32_t code) {
  tovKernelPrintf("[ERROR]DisplaySurface::%s: %08x\n", where, static_cast<uint32_t>(code));
  return code;
}

// True for the two client modes only. Mode 1 also uses a shared frame buffer but belongs to
// QueuesFrames; mode 4 belongs to neither, which is what the final else branches below rely on.
bool IsShared(int32_t mode) {
  return mode == DisplaySurface::kModeSharedClient ||
         mode == DisplaySurface::kModeSharedClientSecond;
}

bool QueuesFrames(int32_t mode) {
  return mode == DisplaySurface::kModeOwnMemory || mode == DisplaySurface::kModeSharedOwner;
}

// The address a client frame is drawn at: mode 3 draws at the second one.
void* ClientFrameAddress(int32_t mode, const TovSharedFbFrame* frame) {
  if (frame == nullptr) return nullptr;
  return mode == DisplaySurface::kModeSharedClientSecond ? frame->second_frame : frame->frame;
}

}  // namespace

// ---- Process-wide state -------------------------------------------------------------

void DisplaySurface::SetContentReady(bool ready) {
  Display().content_ready.store(ready ? 1 : 0, std::memory_order_release);
}

// The acquire load pairs with the release store in SetContentReady, so a thread that sees the flag
// set also sees what was written before it was set.
bool DisplaySurface::ContentReady() {
  return Display().content_ready.load(std::memory_order_acquire) != 0;
}

void DisplaySurface::SetSuppliedFrame(const TovSharedFbFrame* frame) { Display().supplied = frame; }
const TovSharedFbFrame* DisplaySurface::CurrentSharedFrame() { return Display().current; }
SurfaceRenderTarget* DisplaySurface::SecondTarget() { return Display().second_target; }
int32_t DisplaySurface::SharedFrameBufferId() { return Display().shared_fb_id; }
uint32_t DisplaySurface::LastFrameDuration() { return Display().last_duration_us; }

// ---- Construction -------------------------------------------------------------------

DisplaySurface::DisplaySurface(int16_t width, int16_t height, int32_t color_format, int32_t layout,
                               int32_t buffer_count, int32_t display_mode)
    : SurfaceRenderTarget(width, height, color_format, layout, buffer_count, 1,
                          surface_usage::kDisplay),
      mode_(display_mode) {}

DisplaySurface* DisplaySurface::Create(int16_t width, int16_t height, int32_t color_format,
                                       int32_t layout, int32_t buffer_count, int32_t depth_format,
                                       int32_t depth_layout, int32_t display_mode) {
  // A null return means the object itself could not be allocated. Later failures do not stop the
  // sequence: the remaining steps still run, init_result_ keeps the first error, and the caller
  // receives a surface it can query and destroy.
  GlobalPtr<DisplaySurface> made = MakeGlobal<DisplaySurface>(width, height, color_format, layout, buffer_count, display_mode);
  if (made == nullptr) return nullptr;
  DisplaySurface* surface = made.Detach();
  surface->init_result_ = surface->TakeMemory(width, height, color_format, layout, buffer_count,
                                              depth_format, depth_layout);
  surface->Build(depth_format, depth_layout, surface->color_memory_);
  // MakeArrays runs even after a memory failure; its result is stored only if nothing failed
  // earlier.
  if (const int32_t arrays = surface->MakeArrays(); surface->init_result_ >= 0) {
    surface->init_result_ = arrays;
  }
  DisplayCallbackRecord& record = surface->record_;
  record.frame = nullptr;
  // Turns the pitch from bytes into pixels by way of bits: a pitch of 7680 with a shift of 5 (32
  // bits per pixel) gives 61440 >> 5 = 1920.
  record.row_length =
      static_cast<uint32_t>((static_cast<int64_t>(surface->GetPitch()) * 8) >> surface->GetShift());
  record.width = static_cast<uint32_t>(surface->GetWidth());
  record.height = static_cast<uint32_t>(surface->GetHeight());
  record.shared_counter = 0;
  // These three point into the surface itself, so it must outlive every callback that can still be
  // given this record.
  record.flip_pending = &surface->flip_pending_;
  record.mutex = &surface->mutex_;
  record.cond = &surface->cond_;
  const int32_t rc = surface->InitGpuObjects();
  if (surface->init_result_ >= 0) surface->init_result_ = rc;
  return surface;
}

int32_t DisplaySurface::TakeMemory(int16_t width, int16_t height, int32_t color_format,
                                   int32_t layout, int32_t buffer_count, int32_t depth_format,
                                   int32_t depth_layout) {
  // The sizing rules of the surface itself give the buffer size, so that the
  // memory is exactly what Build lays the buffers (and the depth) over.
  ComputeLayout(0, width, height);
  buffer_total_ = GetBufferSize() * buffer_count;
  // Each buffer starts on a 512-byte boundary, so its size is rounded up before the depth is
  // added: 1000 bytes become 1024. buffer_total_ above keeps the unrounded sum.
  uint64_t size = static_cast<uint64_t>(buffer_count) * ((GetBufferSize() + 511) & ~511);
  // A negative answer means the format has no depth buffer, and no room is added for one.
  if (GetDepthStencilFormat(depth_format) >= 0) {
    size +=
        static_cast<uint64_t>(GetRenderTargetBufferSize(width, height, depth_format, depth_layout));
  }
  DisplayProcessState& display = Display();
  switch (mode_) {
    case kModeOwnMemory: {
      memory_size_ = RoundUp(size, kMemoryGranule);
      color_memory_ = GraphMem::Alloc(1, memory_size_, "TovQelFrameBufferMemory", nullptr);
      return color_memory_ != nullptr ? kSurfaceOk : Fail("DisplaySurface", kSurfaceErrorNoMemory);
    }
    case kModeSharedOwner: {
      TovSharedFbParams params{};
      params.record_size = sizeof(params);
      // One more colour buffer is requested behind the colour and depth memory; secondary_memory_
      // below starts at exactly that offset, size.
      params.memory_size = RoundUp(size + static_cast<uint64_t>(GetBufferSize()), kMemoryGranule);
      const int32_t id = tovSharedFbCreate(kTovSharedFbKindDisplay, &params);
      if (id < 0) return Fail("DisplaySurface", id);
      if (const int32_t rc = MapSharedFrameBuffer(id); rc < 0) return rc;
      color_memory_ = display.info.base;
      secondary_memory_ = static_cast<uint8_t*>(display.info.base) + size;
      return kSurfaceOk;
    }
    // color_memory_ stays null in the client modes, since every frame brings its own address in
    // BeginFrame.
    case kModeSharedClient:
    case kModeSharedClientSecond: {
      const int32_t id =
          tovSharedFbOpen(kTovSharedFbKindDisplay, mode_, static_cast<uint32_t>(color_format),
                          static_cast<uint32_t>(height));
      if (id < 0) return Fail("DisplaySurface", id);
      if (const int32_t rc = MapSharedFrameBuffer(id); rc < 0) return rc;
      return kSurfaceOk;
    }
    default:
      return kSurfaceOk;  // mode 4 and above: no memory of its own
  }
}

int32_t DisplaySurface::MapSharedFrameBuffer(int32_t id) {
  DisplayProcessState& display = Display();
  // Stored before anything can fail, so that ReleaseMemory still gives the shared frame buffer
  // back when reading its information or mapping it goes wrong.
  display.shared_fb_id = id;
  if (const int32_t rc = tovSharedFbGetInfo(id, &display.info); rc < 0) {
    return Fail("DisplaySurface", rc);
  }
  memory_size_ = display.info.memory_size;
  if (const int32_t rc = Gpu().MapMemory(display.info.base, memory_size_, kMapAttribute); rc < 0) {
    return Fail("DisplaySurface", rc);
  }
  return kSurfaceOk;
}

int32_t DisplaySurface::MakeArrays() {
  const int32_t buffers = GetBufferCount();
  if (buffers <= 0) return kSurfaceOk;
  const auto count = static_cast<size_t>(buffers);
  // Without its per-buffer records the display cannot tell a drawn buffer
  // from a free one, and flips fail frame after frame.
  bool missing = false;
  // Every allocation is attempted and the failures are gathered in missing; the users of these
  // arrays test for null, so a partly built surface can still be destroyed.
  if (QueuesFrames(mode_) || IsShared(mode_)) {
    sync_ = static_cast<TovRvxSyncObject**>(GlobalCalloc(count, sizeof(TovRvxSyncObject*)));
    missing |= sync_ == nullptr;
  }
  if (QueuesFrames(mode_)) {
    drawn_ = static_cast<uint8_t*>(GlobalAlloc(count));
    // Every buffer starts as drawn. The first Clear of each buffer is therefore really carried
    // out, and the first frame is not dropped by QueueFrame as unchanged.
    if (drawn_ != nullptr) std::memset(drawn_, 0xFF, count);
    missing |= drawn_ == nullptr;
  }
  if (mode_ == kModeSharedOwner) {
    shared_numbers_ = static_cast<uint32_t*>(GlobalCalloc(count, sizeof(uint32_t)));
    missing |= shared_numbers_ == nullptr;
    for (int32_t i = 0; shared_numbers_ != nullptr && i < buffers; ++i) {
      // Shared numbers count from 1, which leaves 0 free to mean no number, as GetSharedNumber
      // answers for a bad index. BeginFrame subtracts the 1 again on the client side.
      shared_numbers_[i] = static_cast<uint32_t>(i + 1);
    }
    DisplayProcessState& display = Display();
    SurfaceRenderTarget* second =
        SurfaceRenderTarget::Create(GetWidth(), GetHeight(), GetFormat(), GetLayout(), 1, 0, 0,
                                    secondary_memory_, surface_usage::kDisplay);
    if (second != nullptr) {
      second->AddRef();
      (void)second->MakeGpuObjects();
      (void)second->ResetTexture();
      // The process-wide block holds one reference, so a target left from before is released when
      // it is replaced.
      if (display.second_target != nullptr) display.second_target->Release();
      display.second_target = second;
    } else {
      missing = true;
    }
  }
  return missing ? Fail("DisplaySurface", kSurfaceErrorNoMemory) : kSurfaceOk;
}

int32_t DisplaySurface::InitGpuObjects() {
  GpuDevice& gpu = Gpu();
  const int32_t buffers = GetBufferCount();
  if (QueuesFrames(mode_)) {
    if (color_memory_ == nullptr) return Fail("InitGpuObjects", kSurfaceErrorNoMemory);
    if (GetFormat() != kColorFormat) return Fail("InitGpuObjects", kSurfaceErrorBadState);
    if (const int32_t rc = SetUpGpuObjects(); rc < 0) return rc;
    for (int32_t i = 0; sync_ != nullptr && i < buffers; ++i) {
      if (const int32_t rc = gpu.SyncObjectCreate(&sync_[i]); rc < 0) {
        // The entry is put back to null so that the destructor does not destroy an object that was
        // never created.
        sync_[i] = nullptr;
        return Fail("InitGpuObjects", rc);
      }
      if (mode_ == kModeSharedOwner && shared_numbers_ != nullptr) {
        (void)gpu.RegisterBufferA(shared_numbers_[i], sync_[i]);
      }
    }
  } else if (IsShared(mode_)) {
    if (GetFormat() != kColorFormat) return Fail("InitGpuObjects", kSurfaceErrorBadState);
    // The buffers are registered under the numbers 1 to the buffer count, the numbering the owner
    // uses in shared_numbers_.
    for (int32_t i = 0; sync_ != nullptr && i < buffers; ++i) {
      (void)gpu.RegisterBufferB(static_cast<uint32_t>(i + 1), &sync_[i]);
    }
    // Scenes need a render target; each frame brings its own colour surface.
    if (const int32_t rc = MakeRenderTarget(kClientMemoryType); rc < 0) return rc;
  } else {
    if (GetFormat() != kColorFormat) return Fail("InitGpuObjects", kSurfaceErrorBadState);
    const uint32_t type = mode_ == kModeSupplied ? kSuppliedMemoryType : kClientMemoryType;
    if (const int32_t rc = MakeRenderTarget(type); rc < 0) return rc;
  }
  // Reached only when every checked step above succeeded; GpuObjectsReady reports it.
  ready_ = 1;
  return kSurfaceOk;
}

// ---- Destruction --------------------------------------------------------------------

DisplaySurface::~DisplaySurface() {
  // The context drops its hold on this surface first, before the objects and memory behind it go.
  if (QglContext* context = QglContext::Get()) context->ForgetSurface(this);
  GpuDevice& gpu = Gpu();
  const int32_t buffers = GetBufferCount();
  TovRvxContext* gpu_context = GpuContext();
  if (mode_ == kModeOwnMemory) {
    // The GPU has to finish its work before the sync objects and the frame memory it may be using
    // are destroyed.
    if (gpu_context != nullptr) {
      (void)gpu.Finish(gpu_context);
      (void)gpu.QueryF(gpu_context);
    }
    for (int32_t i = 0; sync_ != nullptr && i < buffers; ++i) {
      if (sync_[i] != nullptr) (void)gpu.SyncObjectDestroy(sync_[i]);
    }
  } else if (mode_ == kModeSharedOwner) {
    for (int32_t i = 0; sync_ != nullptr && i < buffers; ++i) {
      if (sync_[i] == nullptr) continue;
      (void)gpu.QueryA(sync_[i]);
      (void)gpu.SyncObjectDestroy(sync_[i]);
    }
    DisplayProcessState& display = Display();
    if (display.second_target != nullptr) std::exchange(display.second_target, nullptr)->Release();
  } else if (IsShared(mode_)) {
    // A client does not destroy the sync objects; it makes one call per buffer with the same
    // number that RegisterBufferB was given.
    for (int32_t i = 0; sync_ != nullptr && i < buffers; ++i) {
      (void)gpu.QueryB(static_cast<uint32_t>(i + 1));
    }
  }
  GlobalFree(sync_);
  GlobalFree(drawn_);
  GlobalFree(shared_numbers_);
  sync_ = nullptr;
  drawn_ = nullptr;
  shared_numbers_ = nullptr;
  // The render target goes before the memory it draws into.
  DestroyRenderTarget();
  ReleaseMemory();
  // Cleared after ReleaseMemory, which still needs it to close a frame left open.
  Display().current = nullptr;
}

void DisplaySurface::ReleaseMemory() {
  DisplayProcessState& display = Display();
  GpuDevice& gpu = Gpu();
  switch (mode_) {
    case kModeOwnMemory:
      if (color_memory_ != nullptr) GraphMem::Free(1, color_memory_);
      break;
    case kModeSharedOwner:
      if (display.info.base != nullptr) (void)gpu.UnmapMemory(display.info.base);
      if (display.shared_fb_id > 0) (void)tovSharedFbDestroy(display.shared_fb_id);
      break;
    case kModeSharedClient:
    case kModeSharedClientSecond:
      if (display.info.base != nullptr) (void)gpu.UnmapMemory(display.info.base);
      if (display.shared_fb_id > 0) {
        // The surface can be destroyed between BeginFrame and Flip; the open frame is then closed
        // before the shared frame buffer is released.
        if (display.current != nullptr)
          (void)tovSharedFbClose(display.shared_fb_id, display.current);
        (void)tovSharedFbRelease(display.shared_fb_id);
      }
      break;
    default:
      return;
  }
  color_memory_ = nullptr;
  secondary_memory_ = nullptr;
  display.shared_fb_id = 0;
  // With the id and the information reset, a second release would find nothing to unmap or give
  // back.
  display.info = TovSharedFbInfo{};
}

// ---- Per frame ----------------------------------------------------------------------

int32_t DisplaySurface::BeginFrame() {
  DisplayProcessState& display = Display();
  frame_state_ = 1;
  // Reads as 0 while a frame is being drawn; Flip stores the real duration.
  display.last_duration_us = 0;
  display.begin_us = GetSystemTimeBase();
  const int32_t current = GetCurrentBuffer();
  switch (mode_) {
    case kModeOwnMemory:
      return kSurfaceOk;
    case kModeSharedOwner: {
      TovSharedFbFrame& frame = display.info.frame;
      frame.frame = GetBufferPixels(current);
      frame.depth = GetDepthMemory();
      frame.row_length = record_.row_length;
      frame.width = static_cast<uint32_t>(GetWidth());
      frame.height = static_cast<uint32_t>(GetHeight());
      frame.buffer_number = shared_numbers_ != nullptr ? shared_numbers_[current] : 0;
      frame.secondary = secondary_memory_;
      // A positive answer is a number of entries to query. Each query that answers 0 marks the
      // current buffer as drawn, so QueueFrame will queue it even if this process draws nothing
      // itself.
      const int32_t pending = tovSharedFbWaitFrames(display.shared_fb_id, &frame);
      if (pending > 0) {
        // The scene is flushed before the entries are queried.
        if (QglContext* context = QglContext::Get()) context->FlushScene();
        for (int32_t i = 0; i < pending; ++i) {
          if (tovSharedFbQueryA(display.shared_fb_id, i) == 0) MarkDrawn();
        }
      }
      (void)tovSharedFbEndFrames(display.shared_fb_id);
      SetClearedThisFrame(true);
      return kSurfaceOk;
    }
    case kModeSharedClient:
    case kModeSharedClientSecond: {
      if (const int32_t rc = tovSharedFbGetClientInfo(display.shared_fb_id, &display.info);
          rc != 0) {
        frame_state_ = kFrameNoClientFrame;
        return rc;
      }
      display.current = &display.info.frame;
      TovSharedFbFrame& frame = display.info.frame;
      // Must come before the colour surface and depth are set up, because a new size replaces the
      // render target.
      TakeFrameSize(frame);
      if (ContentReady()) frame.display_request = 1;
      // Mode 2 frames count as cleared, so Clear returns at once; mode 3 frames still get a real
      // clear.
      SetClearedThisFrame(mode_ == kModeSharedClient);
      // Buffer number 2 selects index 1. Number 0 becomes -1 and, like a number past the buffer
      // count, leaves the current buffer unchanged.
      const auto index = static_cast<int32_t>(frame.buffer_number) - 1;
      if (index >= 0 && index < GetBufferCount()) (void)SetCurrentBuffer(index);
      const int32_t buffer = GetCurrentBuffer();
      void* address = ClientFrameAddress(mode_, &frame);
      (void)SetUpTextureRecordAt(buffer, address);
      (void)SetUpColorSurfaceAt(buffer, frame.width, frame.height, frame.row_length, address);
      if (frame.depth != nullptr) (void)SetUpDepthStencilAt(frame.depth);
      return kSurfaceOk;
    }
    case kModeSupplied: {
      const TovSharedFbFrame* supplied = display.supplied;
      // Without a supplied record nothing is set up, and current keeps its earlier value.
      if (supplied == nullptr) return kSurfaceErrorNotPossible;
      display.current = supplied;
      TakeFrameSize(*supplied);
      SetClearedThisFrame(true);
      (void)SetUpColorSurfaceAt(current, supplied->width, supplied->height, supplied->row_length,
                                supplied->frame);
      return kSurfaceOk;
    }
    default:
      return kSurfaceErrorNotPossible;
  }
}

void DisplaySurface::TakeFrameSize(const TovSharedFbFrame& frame) {
  const auto width = static_cast<int16_t>(frame.width);
  const auto height = static_cast<int16_t>(frame.height);
  // An unchanged size ends here, so the render target is rebuilt only when the frame's size really
  // changes.
  if (width == GetWidth() && height == GetHeight()) return;
  TakeSize(width, height);
  if (RenderTargetCreated()) {
    DestroyRenderTarget();
    (void)MakeRenderTarget(kClientMemoryType);
  }
}

int32_t DisplaySurface::Flip() {
  DisplayProcessState& display = Display();
  const uint64_t now = GetSystemTimeBase();
  display.last_duration_us = static_cast<uint32_t>(now - display.begin_us);
  const bool pace = DisplayDialogCount.load(std::memory_order_acquire) != 0 || !ContentReady();
  // The integer division is 0 for a frame shorter than one sixtieth of a second: 16666 us gives
  // 999960 / 1000000 = 0 and waits, while 16667 us gives 1 and does not.
  if (pace && static_cast<uint64_t>(display.last_duration_us) * 60 / 1000000 == 0) {
    (void)tovDisplayWaitSetFrameBuf();
  }
  // Cleared on each flip and set again only by a successful QueueFrame; NextBuffer reads it to
  // decide whether to move on.
  flip_issued_ = 0;
  QglContext* context = QglContext::Get();
  if (QueuesFrames(mode_)) {
    QueueFrame();
  } else if (IsShared(mode_)) {
    if (frame_state_ != kFrameNoClientFrame) {
      // Drawing for the client's frame is flushed before the frame is closed, since it must not be
      // drawn into after that.
      if (context != nullptr) context->FlushScene();
      if (display.current != nullptr) (void)tovSharedFbClose(display.shared_fb_id, display.current);
    }
    display.current = nullptr;
  } else {
    if (context != nullptr) context->FlushScene();
  }
  frame_state_ = 0;
  return kSurfaceOk;
}

void DisplaySurface::QueueFrame() {
  DisplayProcessState& display = Display();
  const int32_t old_buffer = last_queued_;
  const int32_t new_buffer = GetCurrentBuffer();
  int32_t counter = 0;
  // An error from the query, being negative, counts as 0; in mode 0 the counter is 0 throughout.
  if (mode_ == kModeSharedOwner) counter = std::max(0, tovSharedFbQueryB(display.shared_fb_id));
  // The old buffer counts too, so that drawn content is replaced by an empty frame. Say buffer 0
  // was drawn and queued, and the next frame only clears buffer 1: byte 0 is still set, so buffer
  // 1 is queued. If the frame after that only clears buffer 0, both bytes are 0 and nothing is
  // queued.
  const bool drawn = (old_buffer >= 0 && GetDrawn(old_buffer) != 0) || GetDrawn(new_buffer) != 0;
  const bool changed = counter != last_counter_;
  last_counter_ = counter;
  // flip_issued_ stays 0 on this path, so the next frame uses the same buffer again.
  if (!drawn && !changed) return;
  QglContext* context = QglContext::Get();
  // The drawing must be flushed before the buffer is put on the display queue.
  if (context != nullptr) context->FlushScene();
  if (!ContentReady()) return;
  record_.shared_counter = static_cast<uint32_t>(counter);
  {
    ScopedLock<Mutex> lock(mutex_);
    // Set before the entry is queued, because the callback may run on its own thread before
    // DisplayQueueAddEntry returns. Setting it afterwards could overwrite the callback's clear and
    // leave WaitFlip waiting for its full limit.
    flip_pending_ = 1;
  }
  record_.frame = GetBufferPixels(new_buffer);
  // Null for the first queued frame, when last_queued_ is still -1.
  TovRvxSyncObject* old_sync = old_buffer >= 0 ? GetSyncObject(old_buffer) : nullptr;
  if (const int32_t rc = Gpu().DisplayQueueAddEntry(old_sync, GetSyncObject(new_buffer), &record_);
      rc < 0) {
    // Nothing will clear the byte for a frame the library did not take.
    ScopedLock<Mutex> lock(mutex_);
    flip_pending_ = 0;
    (void)Fail("Flip", rc);
    return;
  }
  // Updated only when the entry was accepted, so a refused frame leaves the previous one as the
  // old buffer.
  last_queued_ = new_buffer;
  flip_issued_ = 1;
}

bool DisplaySurface::FlipPending() {
  // WaitFlip calls this before it takes the mutex itself; inside its own lock it reads the byte
  // directly.
  ScopedLock<Mutex> lock(mutex_);
  return flip_pending_ != 0;
}

void DisplaySurface::WaitFlip() {
  // No callback exists for client frames, so one display switch is all there is to wait for.
  if (IsShared(mode_)) {
    (void)tovDisplayWaitSetFrameBuf();
    return;
  }
  // Mode 4 queues nothing and returns without waiting.
  if (!QueuesFrames(mode_)) return;
  if (!FlipPending()) {
    (void)tovDisplayWaitSetFrameBuf();
    return;
  }
  // The callback may be late, or never come (a display that died): wait
  // while the byte is set, but not for ever.
  const uint64_t deadline = GetSystemTimeBase() + static_cast<uint64_t>(kWaitFlipLimitMs) * 1000;
  ScopedLock<Mutex> lock(mutex_);
  // The byte is tested again after every wake, so a timed-out slice or a stray signal does not end
  // the wait early.
  while (flip_pending_ != 0) {
    const uint64_t now = GetSystemTimeBase();
    if (now >= deadline) {
      tovKernelPrintf("[WARNING]DisplaySurface::WaitFlip: the display did not take the frame: %x\n",
                      static_cast<uint32_t>(kWaitFlipLimitMs));
      return;
    }
    // Rounded up so that the last part of a millisecond never turns into a wait of 0: 1 us left
    // gives (1 + 999) / 1000 = 1 ms.
    const auto left_ms = static_cast<int32_t>((deadline - now + 999) / 1000);
    (void)cond_.Wait(std::min(left_ms, kWaitSliceMs));
  }
}

// Uses only what the record carries, as it has no surface pointer. The order matters: both heads
// receive the frame, the switch is awaited, and only then is the byte cleared, so a clear byte
// means the wait for the switch is over.
void DisplaySurface::DisplayCallback(const void* raw) {
  const auto& record = *static_cast<const DisplayCallbackRecord*>(raw);
  TovDisplayFrameBuf frame{};
  frame.size = sizeof(frame);
  frame.base = record.frame;
  frame.pitch = record.row_length;
  frame.pixel_format = kTovDisplayPixelFormatA8B8G8R8;
  frame.width = record.width;
  frame.height = record.height;
  const auto word = static_cast<int32_t>(record.shared_counter);
  (void)tovDisplaySetFrameBuf(kTovDisplayHeadMain, word, &frame, 1);
  (void)tovDisplaySetFrameBuf(kTovDisplayHeadSecond, word, &frame, 1);
  (void)tovDisplayWaitSetFrameBuf();
  // Clearing and signalling under the waiters' mutex means a waiter cannot test the byte, miss the
  // signal and then go to sleep.
  ScopedLock<Mutex> lock(*record.mutex);
  *record.flip_pending = 0;
  record.cond->SignalAll();
}

// ---- Surface operations by mode -------------------------------------------------------

uint8_t DisplaySurface::GetDrawn(int32_t buffer) const {
  // Missing records and bad indices read as not drawn, so QueueFrame can pass its buffers without
  // checking the array first.
  if (drawn_ == nullptr || buffer < 0 || buffer >= GetBufferCount()) return 0;
  return drawn_[buffer];
}

TovRvxSyncObject* DisplaySurface::GetSyncObject(int32_t buffer) const {
  // The null answer is passed on by QueueFrame and BeginScene as no sync object.
  if (sync_ == nullptr || buffer < 0 || buffer >= GetBufferCount()) return nullptr;
  return sync_[buffer];
}

uint32_t DisplaySurface::GetSharedNumber(int32_t buffer) const {
  if (shared_numbers_ == nullptr || buffer < 0 || buffer >= GetBufferCount()) return 0;
  return shared_numbers_[buffer];
}

void DisplaySurface::MarkDrawn() {
  // Has no range check of its own; it relies on the current buffer lying within the buffer count
  // drawn_ was allocated for.
  if (drawn_ != nullptr) drawn_[GetCurrentBuffer()] = 1;
}

int32_t DisplaySurface::Clear(const float colour[4], uint32_t flags) {
  // One clear per frame is enough, and frames marked as cleared in BeginFrame stop here as well.
  if ((GetFlags() & kFlagCleared) != 0) return kSurfaceOk;
  if (QueuesFrames(mode_) && drawn_ != nullptr) {
    const int32_t current = GetCurrentBuffer();
    if (drawn_[current] == 0) {
      // Nothing was drawn into it since its last clear.
      SetClearedThisFrame(true);
      return kSurfaceOk;
    }
    const int32_t rc = Surface::Clear(colour, flags);
    // Reset after the clear, so that any mark set while clearing does not make an otherwise empty
    // buffer count as drawn.
    drawn_[current] = 0;
    return rc;
  }
  return Surface::Clear(colour, flags);
}

void DisplaySurface::NextBuffer() {
  // Client modes move on every time, though BeginFrame then selects the buffer the fetched frame
  // names. Modes 0 and 1 move only after a frame was queued, and mode 4 stays where it is.
  if (IsShared(mode_)) {
    Surface::NextBuffer();
  } else if (QueuesFrames(mode_) && flip_issued_ != 0) {
    Surface::NextBuffer();
  }
}

void* DisplaySurface::Lock(int32_t buffer_index) {
  if (QueuesFrames(mode_)) return Surface::Lock(buffer_index);
  // Outside modes 0 and 1 buffer_index is not used: the address is that of the frame being drawn,
  // and there is none to lock between client frames.
  void* address = mode_ == kModeSharedClientSecond
                      ? ClientFrameAddress(mode_, Display().current)
                      : (Display().current != nullptr ? Display().current->frame : nullptr);
  // The address is tested first, so a failed call without a frame does not leave the lock bit set.
  if (address == nullptr || !TryLockBit()) return nullptr;
  return address;
}

void DisplaySurface::Unlock() {
  if (QueuesFrames(mode_)) {
    Surface::Unlock();
    return;
  }
  ClearLockBit();
  if (IsShared(mode_)) {
    // The texture record is set up again over the address that was just unlocked; with no current
    // frame this is skipped.
    if (void* address = ClientFrameAddress(mode_, Display().current)) {
      (void)SetUpTextureRecordAt(GetCurrentBuffer(), address);
    }
  }
}

// Refused in every mode. The second target of mode 1 is a plain SurfaceRenderTarget, so its own
// ResetTexture call in MakeArrays does not come here.
int32_t DisplaySurface::ResetTexture() { return kSurfaceErrorNotPossible; }

int32_t DisplaySurface::BeginScene(uint32_t flags) {
  const int32_t current = GetCurrentBuffer();
  // A supplied frame brings its own sync object, and its scenes run without a depth buffer.
  if (mode_ == kModeSupplied) {
    const TovSharedFbFrame* supplied = Display().supplied;
    return BeginSceneOn(GetRenderTargetHandle(), supplied != nullptr ? supplied->sync : nullptr,
                        GetColorSurface(current), nullptr, flags);
  }
  return BeginSceneOn(GetRenderTargetHandle(), GetSyncObject(current), GetColorSurface(current),
                      GetDepthStencilRecord(), flags);
}

}  // namespace qel
