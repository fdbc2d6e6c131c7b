// The display surface: the render target whose buffers the display shows.
//
// How it works: the framework makes one at start-up (two buffers of the
// display size, format 4, linear, a 32-bit float depth buffer) and draws each
// frame into its current buffer, between BeginFrame and Flip (both reached
// through Surface::BeginFrameLocked and Surface::FlipLocked). Where the
// frame-buffer memory comes from, and how a finished frame reaches the
// display, is the display mode's:
//
//   0  own video memory "TovQelFrameBufferMemory"; Flip queues the finished
//      buffer on the GPU library's display queue, and the library runs
//      DisplayCallback on its own thread, which hands the frame to the
//      display and clears the flip-pending byte
//   1  a shared frame buffer this process owns, with one more buffer behind
//      the colour buffers for a second render target; as mode 0, and each
//      frame is announced to the shared frame buffer
//   2  a shared frame buffer opened as client: each frame is one the system
//      gives (BeginFrame) and hands back (Flip); frames count as cleared
//   3  as 2, drawing at each frame's second address, cleared as usual
//   4  a frame record supplied from outside (SetSuppliedFrame); no hand-off
//
// Pacing: while the updater's screens want every frame paced
// (DisplayDialogCount above 0) or before any page exists (the content-ready
// flag clear), a flip that came sooner than one display period waits for
// one display switch; WaitFlip, once a frame, waits until the queued frame
// is on the display. In modes 0 and 1 a frame in which neither the last
// queued buffer nor the current one was drawn into queues nothing.
//
// Locks: begin-frame and flip run under "TovQelSurfaceList"; the display
// callback and WaitFlip meet on "TovQelDisplaySurfaceMutex" and
// "TovQelDisplaySurfaceCond".
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/sync/cond.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/display/tov_shared_fb.h"

struct TovRvxSyncObject;

namespace qel {

// How many of the updater's open dialogs want every frame paced to the
// display; they raise and lower it, Flip reads it.
extern std::atomic<uint32_t> DisplayDialogCount;

// The record handed to the GPU library with every queued frame and given
// back to DisplaySurface::DisplayCallback: the frame, and where the
// flip-pending byte and its lock are.
struct DisplayCallbackRecord {
  void* frame;
  uint32_t row_length;  // pixels
  uint32_t width;
  uint32_t height;
  uint32_t shared_counter;  // mode 1: the shared frame buffer's counter; 0 otherwise
  uint8_t* flip_pending;
  Mutex* mutex;
  Cond* cond;
};

class DisplaySurface final : public SurfaceRenderTarget {
 public:
  static constexpr int32_t kModeOwnMemory = 0;
  static constexpr int32_t kModeSharedOwner = 1;
  static constexpr int32_t kModeSharedClient = 2;
  static constexpr int32_t kModeSharedClientSecond = 3;
  static constexpr int32_t kModeSupplied = 4;

  static constexpr uint32_t kMemoryGranule = 262144;
  static constexpr uint64_t kFramePeriodUs = 16667;  // the display's 1/60 s
  // How long WaitFlip waits for the display callback before it gives up.
  static constexpr int32_t kWaitFlipLimitMs = 1000;

  // The framework passes format 4, layout 1, 2 buffers, depth format 101 and
  // depth layout 1. Never null unless the heap is exhausted; a surface whose
  // memory or GPU objects could not be had says so in GetInitResult.
  static DisplaySurface* Create(int16_t width, int16_t height, int32_t color_format, int32_t layout,
                                int32_t buffer_count, int32_t depth_format, int32_t depth_layout,
                                int32_t display_mode);
  ~DisplaySurface() override;

  // ---- Per frame -----------------------------------------------------------------
  // Starts the frame: state 1, the begin time; by mode, the shared frame
  // record is announced (1) or fetched (2, 3: a result of the shared frame
  // buffer is answered with frame state 2), or the supplied one taken (4:
  // kSurfaceErrorNotPossible without one).
  [[nodiscard]] int32_t BeginFrame() override;
  // Ends the frame: pacing, then by mode the frame queued (0, 1), handed back
  // (2, 3) or only the scene flushed; state 0.
  [[nodiscard]] int32_t Flip() override;
  // Waits until the last queued frame is on the display (modes 0 and 1: the
  // flip-pending byte clear, at most kWaitFlipLimitMs, with a log line when
  // it does not come), or for one display switch (2, 3, and 0 and 1 with
  // nothing pending).
  void WaitFlip();
  // The GPU library's display callback: hands the record's frame to the
  // display (both heads), waits for the switch, then clears the
  // flip-pending byte under the record's mutex and wakes every waiter.
  // Runs on the library's thread; makes no GPU call.
  static void DisplayCallback(const void* record);
  static constexpr uint32_t kCallbackRecordSize = sizeof(DisplayCallbackRecord);

  // ---- Surface operations by mode --------------------------------------------------
  void MarkDrawn() override;
  [[nodiscard]] int32_t Clear(const float colour[4], uint32_t flags) override;
  void NextBuffer() override;
  void* Lock(int32_t buffer_index) override;
  void Unlock() override;
  [[nodiscard]] int32_t ResetTexture() override;
  [[nodiscard]] int32_t BeginScene(uint32_t flags) override;

  // ---- Fields -----------------------------------------------------------------------
  int32_t GetDisplayMode() const { return mode_; }
  int32_t GetFrameState() const { return frame_state_; }
  int32_t GetInitResult() const { return init_result_; }
  bool GpuObjectsReady() const { return ready_ != 0; }
  uint8_t GetDrawn(int32_t buffer) const;
  int32_t GetLastQueued() const { return last_queued_; }
  bool FlipIssued() const { return flip_issued_ != 0; }
  bool FlipPending();
  TovRvxSyncObject* GetSyncObject(int32_t buffer) const;
  uint32_t GetSharedNumber(int32_t buffer) const;
  const DisplayCallbackRecord& GetCallbackRecord() const { return record_; }
  void* GetColorMemory() const { return color_memory_; }
  void* GetSecondaryMemory() const { return secondary_memory_; }

  // ---- Process-wide display state ------------------------------------------------------
  // The content-ready (page-change) flag: set once a page has been built or
  // opened, and at start in mode 4.
  static void SetContentReady(bool ready);
  static bool ContentReady();
  // Mode 4's frame record (null: none); the caller keeps it alive.
  static void SetSuppliedFrame(const TovSharedFbFrame* frame);
  // The shared frame record of the frame being drawn (null between frames).
  static const TovSharedFbFrame* CurrentSharedFrame();
  // Mode 1's second render target over the memory behind the colour buffers.
  static SurfaceRenderTarget* SecondTarget();
  static int32_t SharedFrameBufferId();
  // How long the last frame took from BeginFrame to Flip, in microseconds.
  static uint32_t LastFrameDuration();

 private:
  friend class GlobalHeapAccess;
  DisplaySurface(int16_t width, int16_t height, int32_t color_format, int32_t layout,
                 int32_t buffer_count, int32_t display_mode);
  // The frame-buffer memory of the mode (the first step of construction).
  int32_t TakeMemory(int16_t width, int16_t height, int32_t color_format, int32_t layout,
                     int32_t buffer_count, int32_t depth_format, int32_t depth_layout);
  // Reads the shared frame buffer's information and maps its memory.
  int32_t MapSharedFrameBuffer(int32_t id);
  // The per-buffer records (and the shared owner's second target):
  // kSurfaceErrorNoMemory when one of them could not be made.
  int32_t MakeArrays();
  int32_t InitGpuObjects();
  // Modes 2 to 4: the surface takes a frame's size (and a new render target).
  void TakeFrameSize(const TovSharedFbFrame& frame);
  void ReleaseMemory();
  // Queues the current buffer (modes 0 and 1).
  void QueueFrame();

  TovRvxSyncObject** sync_ = nullptr;   // buffer count entries
  uint8_t* drawn_ = nullptr;            // modes 0 and 1
  uint32_t* shared_numbers_ = nullptr;  // mode 1
  DisplayCallbackRecord record_{};
  int32_t last_queued_ = -1;
  uint8_t flip_issued_ = 0;
  uint8_t flip_pending_ = 0;
  Mutex mutex_{"TovQelDisplaySurfaceMutex"};
  Cond cond_{&mutex_, "TovQelDisplaySurfaceCond"};
  void* secondary_memory_ = nullptr;
  int32_t mode_;
  uint32_t ready_ = 0;
  int32_t frame_state_ = 0;
  int32_t init_result_ = 0;
  void* color_memory_ = nullptr;
  uint32_t memory_size_ = 0;
  int32_t last_counter_ = 0;  // mode 1: the shared counter at the last flip
  int32_t buffer_total_ = 0;  // bytes of the colour buffers
};

}  // namespace qel
