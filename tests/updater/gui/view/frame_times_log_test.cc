#include "updater/gui/view/frame_times_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater::gui {
namespace {

using TimePoint = FrameTimesLog::TimePoint;

struct Pass {
  long long at_us;  // since the start of the start-up
  bool page_opened;
  int frames_shown;
  const char* line;
  uint64_t frames_reused = 0;
};

// The passes before the first page frame belong to the start-up; after it
// only the passes that handed the display a frame are written, each with
// the time from its own start to the next pass, and named apart when the
// GPU did not draw the frame again.
TEST(FrameTimesLogTest, StartUpEndsWithTheFirstPageFrameAndOnlyDrawnPassesCount) {
  struct Case {
    const char* name;
    std::vector<Pass> passes;
  };
  const Case kCases[] = {
      {"the container still loading, then the page's first frame",
       {{100, false, 0, ""},
        {150, false, 1, ""},
        {180, false, 1, ""},
        {900, true, 2, "startup_us 900\n"},
        {950, true, 3, "frame_us 50\n"}}},
      {"passes that draw nothing write nothing and do not stretch the next frame",
       {{10, true, 1, "startup_us 10\n"},
        {15, true, 1, ""},
        {17, true, 1, ""},
        {30, true, 2, "frame_us 13\n"},
        {31, true, 2, ""}}},
      {"a page that never opens leaves the start-up unwritten",
       {{10, false, 1, ""}, {20, false, 2, ""}}},
      {"frames not drawn again",
       {{10, true, 1, "startup_us 10\n"},
        {20, true, 2, "reused_frame_us 10\n", 1},
        {35, true, 3, "frame_us 15\n", 1},
        {40, true, 3, "", 1},
        {45, true, 4, "reused_frame_us 5\n", 2}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const TimePoint start{};
    FrameTimesLog log(start);
    for (const Pass& pass : c.passes) {
      SCOPED_TRACE(pass.at_us);
      EXPECT_EQ(pass.line, log.OnPass(start + std::chrono::microseconds(pass.at_us),
                                      pass.page_opened, pass.frames_shown, pass.frames_reused));
    }
  }
}

}  // namespace
}  // namespace updater::gui
