/*
 * Turns the process clock into the frame step that timers advance by. Update runs first in a
 * frame: it records the interval since the last stamp, may wait for the display, then takes a new
 * stamp and publishes the step. MeasureFrameWork measures from that stamp, so it has to follow
 * Update in the same frame. The throttle in Update therefore compares work times from earlier
 * frames.
 */
#include "framework/runtime/timer/frame_timer.h"

#include <atomic>
#include <cmath>

#include "platform/display/tov_display.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

constexpr int kRing = 6;
// A single interval counts for at most this much of the six-frame mean.
constexpr float kMaxIntervalSeconds = 0.1f;

struct FrameTiming {
  uint64_t stamps[kRing] = {};     // newest first
  uint64_t intervals[kRing] = {};  // newest first
  uint64_t interval_mean = 0;
  uint64_t work[kRing] = {};  // newest first
  uint64_t work_mean = 0;
  float throttle_factor = -1.0f;
  FrameTimer::DisplayWait display_wait = &tovDisplayWaitSetFrameBuf;
};

FrameTiming g_timing;
// Relaxed access is enough: the step is a lone value, and no other data is published along with
// it.
std::atomic<float> g_frame_step{1.0f};

// A clock that steps back gives 0; the unsigned difference would otherwise wrap to a huge
// interval.
uint64_t Elapsed(uint64_t now, uint64_t before) { return now >= before ? now - before : 0; }

float ClampedSeconds(uint64_t microseconds) {
  const float seconds = static_cast<float>(microseconds) * 0.000001f;
  return seconds > kMaxIntervalSeconds ? kMaxIntervalSeconds : seconds;
}

// Shifts the ring one place older and stores the newest value; answers the
// mean of the six.
uint64_t PushAndMean(uint64_t* ring, uint64_t newest) {
  // Slots not yet filled count as zero, so the mean starts low: a first value of 16700 gives 2783.
  uint64_t sum = 0;
  for (int i = kRing - 1; i > 0; --i) {
    ring[i] = ring[i - 1];
    sum += ring[i];
  }
  ring[0] = newest;
  return (sum + newest) / kRing;
}

}  // namespace

float FrameStep() { return g_frame_step.load(std::memory_order_relaxed); }

uint64_t FrameTimer::ScaledNow() {
  // Double keeps whole microseconds; a float would lose them after about 17 seconds of process
  // time.
  return static_cast<uint64_t>(static_cast<double>(tovKernelQueryD()) / (1000.0 / 1001.0));
}

void FrameTimer::Update() {
  FrameTiming& t = g_timing;
  t.interval_mean = PushAndMean(t.intervals, Elapsed(ScaledNow(), t.stamps[0]));

  // With a factor of 0.9 and a mean interval of 16700, a mean work time above 15030 waits. The
  // wait comes before the new stamp, so the time spent in it counts towards this frame's step.
  if (t.throttle_factor > 0.0f &&
      t.throttle_factor * static_cast<float>(t.interval_mean) < static_cast<float>(t.work_mean)) {
    WaitVblank();
  }

  float sum = 0.0f;
  // Runs from the oldest stamp so that each is read before it is overwritten. This sums the five
  // older intervals; the sixth needs the new stamp.
  for (int i = kRing - 1; i > 0; --i) {
    sum += ClampedSeconds(Elapsed(t.stamps[i - 1], t.stamps[i]));
    t.stamps[i] = t.stamps[i - 1];
  }
  t.stamps[0] = ScaledNow();
  const float newest = ClampedSeconds(Elapsed(t.stamps[0], t.stamps[1]));

  // The mean of the last six clamped intervals, in frames.
  const float frames = FrameRate * 0.16666667f * (sum + newest);
  const float whole = std::trunc(frames);
  float fraction = frames - whole;
  // So 1.05 becomes 1 and 1.95 becomes 2, but 0.05 stays, so that very short frames still move the
  // timers.
  if (fraction < 0.1f && whole > 0.9f) {
    fraction = 0.0f;
  } else if (fraction > 0.9f) {
    fraction = 1.0f;
  }
  g_frame_step.store(whole + fraction, std::memory_order_relaxed);
}

void FrameTimer::MeasureFrameWork() {
  FrameTiming& t = g_timing;
  t.work_mean = PushAndMean(t.work, Elapsed(ScaledNow(), t.stamps[0]));
}

void FrameTimer::WaitVblank() {
  if (g_timing.display_wait != nullptr) (void)g_timing.display_wait(0);
}

uint64_t FrameTimer::GetFrameTime() { return g_timing.stamps[0]; }
uint64_t FrameTimer::GetPreviousFrameTime() { return g_timing.stamps[1]; }
uint64_t FrameTimer::GetMeanInterval() { return g_timing.interval_mean; }
uint64_t FrameTimer::GetMeanWorkTime() { return g_timing.work_mean; }

void FrameTimer::SetThrottleFactor(float factor) { g_timing.throttle_factor = factor; }
float FrameTimer::GetThrottleFactor() { return g_timing.throttle_factor; }
void FrameTimer::SetDisplayWait(DisplayWait wait) { g_timing.display_wait = wait; }

void FrameTimer::ResetForTesting() {
  g_timing = FrameTiming();
  g_frame_step.store(1.0f, std::memory_order_relaxed);
}

void FrameTimer::SetFrameStepForTesting(float step) {
  g_frame_step.store(step, std::memory_order_relaxed);
}

}  // namespace qel
