// The display calls: a frame handed over is copied at once (the program may
// draw into its buffer right after) and goes to the current sink.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/clock/clock.h"
#include "platform/display/display_exit.h"
#include "platform/display/display_sink.h"
#include "platform/display/display_testing.h"
#include "platform/display/shown_pictures.h"
#include "platform/display/tov_display.h"
#include "platform/kernel/tov_kernel.h"

namespace {

// The largest frame side the display takes.
constexpr uint32_t kMaxFrameSide = 4096;

struct DisplayState {
  std::mutex mutex;
  std::unique_ptr<platform::DisplaySink> sink;  // made on first use
  int frame_count = 0;
  // Frames handed to the sink since the process started (never reset).
  uint64_t frames_handed = 0;
  platform::DisplayFrame last_frame;
  // The storage of the frame before it, which the next copy reuses: a frame
  // arrives every display period, and a fresh 2 MB buffer each time costs
  // its clearing, its page faults and, when it is given back, a TLB
  // shoot-down across the process's threads.
  platform::DisplayFrame spare;
  // The process time of the vertical blank at which the last synced switch
  // happens; 0: no switch pending.
  uint64_t pending_switch_us = 0;
  // Set on the way out: no further frame reaches the sink.
  bool held_for_exit = false;
  platform::ShownPictures pictures;
};

// The first vertical blank after `now_us`: blank k falls on the first whole
// microsecond at or after k/60 s.
uint64_t NextBlankUs(uint64_t now_us) {
  const uint64_t k = now_us * kTovDisplayBlanksPerSecond / 1000000 + 1;
  return (k * 1000000 + kTovDisplayBlanksPerSecond - 1) / kTovDisplayBlanksPerSecond;
}

constexpr platform::WaitLabel kBlankWait{"the vertical blank", nullptr, platform::WaitKind::kTick};

// A display wait with no switch to wait for, in a scheduled virtual run
// (platform/clock/clock.h). On the real clock such a wait returns at once,
// and a loop that polls the display while it hands no frame over spins
// until something changes; in a scheduled run, where nothing changes while
// it runs, it would spin at a standstill. So a poll lets the others run and
// returns at once while the caller's loop is drawing: a frame was handed
// over since the caller's poll before last (the framework's pass polls
// twice, the vertical-blank wait and the flip's pace, before it hands its
// frame over). A loop that hands nothing over waits for the next blank at
// each poll, and time moves on.
void PacePoll(uint64_t frames_handed, uint64_t now_us) {
  thread_local uint64_t seen_before_last = 0;
  thread_local uint64_t seen_last = 0;
  thread_local bool polled = false;
  const bool drawing = polled && frames_handed > seen_before_last;
  seen_before_last = polled ? seen_last : frames_handed;
  seen_last = frames_handed;
  polled = true;
  if (drawing) {
    platform::Clock::Delay(0);
  } else {
    platform::Clock::Delay(NextBlankUs(now_us) - now_us, kBlankWait);
  }
}

DisplayState& State() {
  static DisplayState* const state = new DisplayState();
  return *state;
}

// What the sink still holds is written out when the process ends: by exit,
// or when the clock ends a scheduled run. (A program that ends otherwise
// holds the display first, HoldDisplayForExit.)
void FlushSinkAtExit() {
  DisplayState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.sink != nullptr) state.sink->Flush();
}

// QRT_DISPLAY is read once, when the first frame or question arrives.
platform::DisplaySink& SinkLocked(DisplayState& state) {
  if (state.sink == nullptr) {
    const char* env = std::getenv("QRT_DISPLAY");
    state.sink = platform::CreateDisplaySink(env != nullptr ? env : "none", /*queued=*/true);
    static const bool flushed_at_exit = [] {
      std::atexit(FlushSinkAtExit);
      platform::SetRunStopHook(FlushSinkAtExit);
      return true;
    }();
    (void)flushed_at_exit;
  }
  return *state.sink;
}

int32_t Refuse(const char* why) {
  tovKernelPrintf("tovDisplaySetFrameBuf: %s\n", why);
  return kTovDisplayErrorInvalidValue;
}

int32_t CheckFrame(int32_t head, const TovDisplayFrameBuf* frame) {
  if (head != kTovDisplayHeadMain && head != kTovDisplayHeadSecond) return Refuse("no such head");
  if (frame == nullptr) return Refuse("no frame record");
  if (frame->size != sizeof(TovDisplayFrameBuf)) return Refuse("record size is wrong");
  if (frame->base == nullptr) return Refuse("frame has no memory");
  if (frame->pixel_format != kTovDisplayPixelFormatA8B8G8R8) return Refuse("unknown pixel format");
  if (frame->width == 0 || frame->height == 0 || frame->width > kMaxFrameSide ||
      frame->height > kMaxFrameSide) {
    return Refuse("frame size out of range");
  }
  if (frame->pitch < frame->width || frame->pitch > kMaxFrameSide) {
    return Refuse("pitch out of range");
  }
  return 0;
}

}  // namespace

int32_t tovDisplaySetFrameBuf(int32_t head, int32_t reserved, const TovDisplayFrameBuf* frame,
                              int32_t sync) {
  if (const int32_t rc = CheckFrame(head, frame); rc < 0) return rc;
  DisplayState& state = State();
  const auto* source = static_cast<const uint8_t*>(frame->base);
  const size_t row_bytes = static_cast<size_t>(frame->width) * 4;
  const auto row = [&](uint32_t y) { return source + static_cast<size_t>(y) * frame->pitch * 4; };
  std::unique_lock<std::mutex> lock(state.mutex);
  state.pending_switch_us = sync != 0 ? NextBlankUs(platform::Clock::NowUs()) : 0;
  if (head != kTovDisplayHeadMain || state.held_for_exit) return 0;
  // A frame equal to the one before changes nothing on screen: the sink
  // hears only that it came. A run whose screen stands still, or only
  // cycles through pictures it has shown before (a focused button's pulse),
  // can be seen to (platform/clock/clock.h). The frame is compared where it
  // lies, and copied only when it changed: a screen that stands still
  // hands over the same picture every display period.
  bool changed = frame->width != state.last_frame.width ||
                 frame->height != state.last_frame.height;
  for (uint32_t y = 0; y < frame->height && !changed; ++y) {
    changed = std::memcmp(&state.last_frame.pixels[y * row_bytes], row(y), row_bytes) != 0;
  }
  if (!changed) {
    platform::NoteShownFrame(false);
    SinkLocked(state).Repeat();
    ++state.frame_count;
    ++state.frames_handed;
    return 0;
  }
  platform::DisplayFrame copy = std::move(state.spare);
  lock.unlock();
  copy.width = frame->width;
  copy.height = frame->height;
  copy.pixels.resize(static_cast<size_t>(frame->width) * frame->height * 4);
  for (uint32_t y = 0; y < frame->height; ++y) {
    std::memcpy(&copy.pixels[y * row_bytes], row(y), row_bytes);
  }
  lock.lock();
  if (state.held_for_exit) return 0;
  platform::NoteShownFrame(state.pictures.IsNew(copy));
  SinkLocked(state).Show(copy);
  ++state.frame_count;
  ++state.frames_handed;
  state.spare = std::move(state.last_frame);
  state.last_frame = std::move(copy);
  return 0;
}

int32_t tovDisplayWaitSetFrameBuf(int32_t head) {
  DisplayState& state = State();
  uint64_t until = 0;
  uint64_t frames_handed = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    until = std::exchange(state.pending_switch_us, 0);
    frames_handed = state.frames_handed;
  }
  const uint64_t now = platform::Clock::NowUs();
  if (until > now) {
    platform::Clock::Delay(until - now, kBlankWait);
  } else if (platform::Clock::IsScheduled()) {
    PacePoll(frames_handed, now);
  }
  return 0;
}

namespace platform {

int DisplayFrameCount() {
  DisplayState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.frame_count;
}

std::string DisplaySinkForTesting() {
  DisplayState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return SinkLocked(state).Describe();
}

void SetDisplaySinkForTesting(const std::string& sink) {
  std::unique_ptr<DisplaySink> made = CreateDisplaySink(sink, /*queued=*/false);
  DisplayState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sink = std::move(made);
  state.frame_count = 0;
  state.last_frame = DisplayFrame();
  state.pictures.Clear();
  state.pending_switch_us = 0;
}

DisplayFrame LastDisplayFrameForTesting() {
  DisplayState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.last_frame;
}

void HoldDisplayForExit() {
  DisplayState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.held_for_exit = true;
  if (state.sink != nullptr) state.sink->Flush();
}

}  // namespace platform
