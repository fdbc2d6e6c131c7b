// FrameTimesLog: the lines of the frame-times file (QRT_FRAME_TIMES), made
// from the main loop's per-pass calls.
//
// The view's start-up runs from the start of GuiView::Initialize until the
// updater's first page has been drawn once: the framework, graphics and
// fonts, the containers (the updater's loads on a job worker while the loop
// already runs) and that first frame, whose draws upload the page's
// textures and build its shaders. It is written once, as "startup_us N".
//
// After it, one "frame_us N" line for each pass that handed a frame to the
// display: the wall time from the call at that pass's start to the next
// one. Passes that draw nothing (the loop waiting for a job) write no line;
// they would only hide the drawn frames' times among passes that take
// microseconds. A frame that the GPU did not draw again, since its buffer
// showed its picture already (tovRvxHostFramesReused), is a
// "reused_frame_us N" line instead. On the virtual clock no wait sleeps,
// so a line is the work done for the frame (by every thread, as they take
// turns).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace updater::gui {

class FrameTimesLog {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit FrameTimesLog(TimePoint start_up) : start_up_(start_up) {}

  // One pass's call at `now`: whether the updater's first page was opened
  // before this call (in an earlier pass), how many frames the display has
  // been handed so far, and how many of them were not drawn again. Answers
  // the line to write, with its '\n', or "" for none.
  std::string OnPass(TimePoint now, bool page_opened, int frames_shown, uint64_t frames_reused);

 private:
  TimePoint start_up_;
  TimePoint previous_{};
  int frames_seen_ = 0;
  uint64_t reused_seen_ = 0;
  bool started_ = false;
};

}  // namespace updater::gui
