#include "updater/gui/view/frame_times_log.h"

namespace updater::gui {
namespace {

std::string Line(const char* key, FrameTimesLog::TimePoint from, FrameTimesLog::TimePoint to) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
  return std::string(key) + " " + std::to_string(static_cast<long long>(us)) + "\n";
}

}  // namespace

std::string FrameTimesLog::OnPass(TimePoint now, bool page_opened, int frames_shown,
                                  uint64_t frames_reused) {
  std::string line;
  if (!started_) {
    // The page opens inside a pass that also draws it, so the first call
    // that finds it open ends that first frame.
    if (page_opened) {
      started_ = true;
      line = Line("startup_us", start_up_, now);
    }
  } else if (frames_shown != frames_seen_) {
    line = Line(frames_reused != reused_seen_ ? "reused_frame_us" : "frame_us", previous_, now);
  }
  previous_ = now;
  frames_seen_ = frames_shown;
  reused_seen_ = frames_reused;
  return line;
}

}  // namespace updater::gui
