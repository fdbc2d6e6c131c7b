#include "platform/display/tov_display.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/display/display_sink.h"
#include "platform/display/display_testing.h"
#include "platform/display/png_display_sink.h"
#include "platform/kernel/debug_capture.h"
#include "tests/platform/display/test_frame.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "qrt_display_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    SetDisplaySinkForTesting("none");
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct ReadPng {
  bool ok = false;
  bool rgb8 = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
};

ReadPng ReadBack(const fs::path& path) {
  ReadPng result;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return result;
  // As stored: colour, no alpha, 8 bits a channel.
  result.rgb8 = image.format == PNG_FORMAT_RGB;
  result.width = image.width;
  result.height = image.height;
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return result;
}

void ExpectSamePixels(const TestFrame& frame, const ReadPng& png) {
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(png.rgb8);
  ASSERT_EQ(frame.record.width, png.width);
  ASSERT_EQ(frame.record.height, png.height);
  int mismatches = 0;
  for (uint32_t y = 0; y < png.height; ++y) {
    for (uint32_t x = 0; x < png.width; ++x) {
      const uint8_t* want = frame.Pixel(x, y);
      const uint8_t* got = &png.rgb[(static_cast<size_t>(y) * png.width + x) * 3];
      if (std::memcmp(want, got, 3) != 0 && ++mismatches <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(0, mismatches);
}

TEST(DisplayTest, PngSinkWritesEveryShownFrameAsNumberedFiles) {
  ScratchFolder folder;
  const fs::path frames = folder.path() / "frames";
  SetDisplaySinkForTesting("png:" + frames.string());
  EXPECT_EQ("png:" + frames.string(), DisplaySinkForTesting());
  EXPECT_EQ(0, DisplayFrameCount());

  TestFrame first(7, 5, 9, 0);
  TestFrame second(7, 5, 7, 100);
  ASSERT_EQ(0, tovDisplaySetFrameBuf(0, 0, &first.record, 1));
  EXPECT_EQ(0, tovDisplayWaitSetFrameBuf());
  ASSERT_EQ(0, tovDisplaySetFrameBuf(0, 0, &second.record, 1));
  EXPECT_EQ(0, tovDisplayWaitSetFrameBuf(0));
  EXPECT_EQ(2, DisplayFrameCount());

  ExpectSamePixels(first, ReadBack(frames / "frame-00001.png"));
  ExpectSamePixels(second, ReadBack(frames / "frame-00002.png"));
  EXPECT_FALSE(fs::exists(frames / "frame-00003.png"));
}

// A frame that repeats the one before it is counted, not written again:
// the files keep the numbers of the shown frames, so a gap says that the
// screen stood still meanwhile. A picture shown again after another is
// written again.
TEST(DisplayTest, APngSinkWritesAFrameOnlyWhenItDiffersFromTheOneBefore) {
  ScratchFolder folder;
  SetDisplaySinkForTesting("png:" + folder.path().string());
  const TestFrame a(7, 5, 9, 0);
  const TestFrame b(7, 5, 9, 1);
  const TestFrame a_wider(8, 5, 9, 0);  // the same start of rows, one pixel more
  const TestFrame* shown[] = {&a, &a, &b, &b, &b, &a, &a_wider};
  for (const TestFrame* frame : shown) {
    ASSERT_EQ(0, tovDisplaySetFrameBuf(0, 0, &frame->record, 1));
    ASSERT_EQ(0, tovDisplayWaitSetFrameBuf(0));
  }
  EXPECT_EQ(7, DisplayFrameCount()) << "every frame was shown";
  const struct {
    unsigned number;
    const TestFrame* frame;  // null: no file
  } files[] = {{1, &a}, {2, nullptr}, {3, &b}, {4, nullptr}, {5, nullptr},
               {6, &a}, {7, &a_wider}, {8, nullptr}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.number);
    const std::string path = PngDisplaySink::FramePath(folder.path().string(), file.number);
    if (file.frame == nullptr) {
      EXPECT_FALSE(fs::exists(path));
    } else {
      ExpectSamePixels(*file.frame, ReadBack(path));
    }
  }

  // The queued sink numbers its files the same way.
  ScratchFolder queued_folder;
  {
    PngDisplaySink sink(queued_folder.path().string(), /*queued=*/true);
    DisplayFrame frame;
    frame.width = a.record.width;
    frame.height = a.record.height;
    frame.pixels = a.memory;
    sink.Show(frame);
    sink.Repeat();
    sink.Repeat();
    sink.Show(frame);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(queued_folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"frame-00001.png", "frame-00004.png"}), names);
}

// In a scheduled virtual run a screen that only cycles through pictures it
// has shown before, with nothing else going on, ends the run soon after its
// last new picture; one that keeps showing new pictures runs on (here to
// its limit). Each in a child process, as a run lasts as long as it.
TEST(DisplayTest, AScheduledRunWhoseScreenShowsNothingNewEndsSoon) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto show = [](bool cycle) {
    setenv("QRT_CLOCK_LIMIT", "10", 1);
    SetVirtualClockForTesting(true);
    Clock::StartScheduledRun();
    SetDisplaySinkForTesting("none");
    const TestFrame pictures[] = {{4, 2, 4, 10}, {4, 2, 4, 20}, {4, 2, 4, 30}};
    TestFrame counted(4, 2, 4, 0);
    for (uint32_t i = 0;; ++i) {
      std::memcpy(counted.memory.data(), &i, sizeof i);
      const TestFrame& frame = cycle ? pictures[i % 3] : counted;
      (void)tovDisplaySetFrameBuf(0, 0, &frame.record, 1);
      (void)tovDisplayWaitSetFrameBuf(0);
    }
  };
  // Blanks fall at 0.016667, 0.033334, ... s: the third picture is the last
  // new one, and the run ends at the blank 5 s after it.
  EXPECT_EXIT(show(true), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "^virtual clock: stopped at 5\\.016667 s: the run can no longer change: since "
              "0\\.033334 s the screen has shown no picture it had not shown before");
  EXPECT_EXIT(show(false), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "^virtual clock: stopped at [0-9.]+ s: the run reached its limit of 10\\.000000 s");
}

// The sink that QRT_DISPLAY=png:DIR makes writes off the display's path:
// a burst of frames the queue can hold never waits, however slow the
// writers; a longer burst waits for room and still loses no frame; the
// sink's end writes what it still holds.
TEST(DisplayTest, AQueuedPngSinkTakesFramesWithoutWaitingAndLosesNone) {
  struct Case {
    const char* name;
    size_t frames;
    bool flush;  // else the sink's end writes what is queued
  };
  const Case cases[] = {
      {"a burst the queue holds", PngDisplaySink::kQueueFrames, true},
      {"a burst five times as long", 5 * PngDisplaySink::kQueueFrames, true},
      {"a burst the sink's end writes out", PngDisplaySink::kQueueFrames, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<TestFrame> frames;
    for (size_t i = 0; i < c.frames; ++i) frames.emplace_back(96, 54, 96, static_cast<uint8_t>(i));
    {
      PngDisplaySink sink(folder.path().string(), /*queued=*/true);
      for (const TestFrame& frame : frames) {
        DisplayFrame shown;
        shown.width = frame.record.width;
        shown.height = frame.record.height;
        shown.pixels = frame.memory;
        sink.Show(shown);
      }
      if (c.frames <= PngDisplaySink::kQueueFrames) {
        EXPECT_EQ(0u, sink.WaitsForRoom()) << "the display's path never waited";
      }
      if (c.flush) sink.Flush();
    }
    for (size_t i = 0; i < c.frames; ++i) {
      SCOPED_TRACE(i + 1);
      ExpectSamePixels(frames[i], ReadBack(PngDisplaySink::FramePath(
                                      folder.path().string(), static_cast<unsigned>(i + 1))));
    }
    EXPECT_FALSE(fs::exists(PngDisplaySink::FramePath(folder.path().string(),
                                                      static_cast<unsigned>(c.frames + 1))));
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      EXPECT_EQ('f', entry.path().filename().string()[0]) << "no temporary file is left";
    }
  }
}

TEST(DisplayTest, TheFrameIsCopiedWhenItIsHandedOver) {
  ScratchFolder folder;
  SetDisplaySinkForTesting("png:" + folder.path().string());
  TestFrame frame(480, 272, 512, 7);
  const TestFrame original = frame;
  ASSERT_EQ(0, tovDisplaySetFrameBuf(0, 0, &frame.record, 1));
  std::memset(frame.memory.data(), 0, frame.memory.size());  // the next drawing
  ExpectSamePixels(original, ReadBack(folder.path() / "frame-00001.png"));
  const DisplayFrame shown = LastDisplayFrameForTesting();
  ASSERT_EQ(480u, shown.width);
  ASSERT_EQ(272u, shown.height);
  EXPECT_EQ(0, std::memcmp(shown.pixels.data(), original.Pixel(0, 0), 4));
  EXPECT_EQ(0, std::memcmp(&shown.pixels[(271 * 480 + 479) * 4], original.Pixel(479, 271), 4));
}

// The copies reuse the storage of earlier frames: whatever the sizes before,
// each shown frame holds exactly its own pixels.
TEST(DisplayTest, EachShownFrameHoldsOnlyItsOwnPixelsWhateverCameBefore) {
  SetDisplaySinkForTesting("none");
  const TestFrame frames[] = {
      {6, 4, 8, 1}, {6, 4, 6, 2}, {3, 2, 5, 3}, {9, 5, 9, 4}, {6, 4, 8, 5}, {6, 4, 8, 6},
  };
  for (const TestFrame& frame : frames) {
    SCOPED_TRACE(static_cast<int>(frame.Pixel(0, 0)[0]));
    ASSERT_EQ(0, tovDisplaySetFrameBuf(kTovDisplayHeadMain, 0, &frame.record, 1));
    // The second head's copy of the same frame leaves the shown one alone.
    ASSERT_EQ(0, tovDisplaySetFrameBuf(kTovDisplayHeadSecond, 0, &frame.record, 1));
    const DisplayFrame shown = LastDisplayFrameForTesting();
    ASSERT_EQ(frame.record.width, shown.width);
    ASSERT_EQ(frame.record.height, shown.height);
    ASSERT_EQ(size_t{frame.record.width} * frame.record.height * 4, shown.pixels.size());
    for (uint32_t y = 0; y < shown.height; ++y) {
      EXPECT_EQ(0, std::memcmp(&shown.pixels[size_t{y} * shown.width * 4], frame.Pixel(0, y),
                               size_t{shown.width} * 4))
          << "row " << y;
    }
  }
}

TEST(DisplayTest, RecordsTheDisplayCannotTakeAreRefused) {
  SetDisplaySinkForTesting("none");
  struct Case {
    const char* name;
    int32_t head;
    void (*spoil)(TovDisplayFrameBuf*);
  };
  const Case cases[] = {
      {"no such head", 2, [](TovDisplayFrameBuf*) {}},
      {"negative head", -1, [](TovDisplayFrameBuf*) {}},
      {"wrong record size", 0, [](TovDisplayFrameBuf* r) { r->size = 24; }},
      {"no memory", 0, [](TovDisplayFrameBuf* r) { r->base = nullptr; }},
      {"other pixel format", 0, [](TovDisplayFrameBuf* r) { r->pixel_format = 1; }},
      {"zero width", 0, [](TovDisplayFrameBuf* r) { r->width = 0; }},
      {"zero height", 0, [](TovDisplayFrameBuf* r) { r->height = 0; }},
      {"too wide", 0, [](TovDisplayFrameBuf* r) { r->width = r->pitch = 4097; }},
      {"pitch below width", 0, [](TovDisplayFrameBuf* r) { r->pitch = r->width - 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrame frame(8, 4, 8, 0);
    c.spoil(&frame.record);
    DebugCapture capture;
    EXPECT_EQ(kTovDisplayErrorInvalidValue, tovDisplaySetFrameBuf(c.head, 0, &frame.record, 1));
    const std::string text = capture.Text();
    EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
  }
  EXPECT_EQ(kTovDisplayErrorInvalidValue, tovDisplaySetFrameBuf(0, 0, nullptr, 1));
  EXPECT_EQ(0, DisplayFrameCount());
}

TEST(DisplayTest, TheSecondHeadTakesFramesAndShowsNone) {
  ScratchFolder folder;
  SetDisplaySinkForTesting("png:" + folder.path().string());
  TestFrame frame(8, 4, 8, 3);
  DebugCapture capture;
  // The graphics layer hands each frame to both heads, then waits once.
  EXPECT_EQ(0, tovDisplaySetFrameBuf(kTovDisplayHeadMain, 0, &frame.record, 1));
  EXPECT_EQ(0, tovDisplaySetFrameBuf(kTovDisplayHeadSecond, 0, &frame.record, 1));
  EXPECT_EQ(0, tovDisplayWaitSetFrameBuf());
  EXPECT_EQ("", capture.Text());
  EXPECT_EQ(1, DisplayFrameCount());
  EXPECT_TRUE(fs::exists(folder.path() / "frame-00001.png"));
  EXPECT_FALSE(fs::exists(folder.path() / "frame-00002.png"));
  frame.record.base = nullptr;
  EXPECT_EQ(kTovDisplayErrorInvalidValue,
            tovDisplaySetFrameBuf(kTovDisplayHeadSecond, 0, &frame.record, 1));
}

// Whether a process time falls on a vertical blank: the first whole
// microsecond at or after k/60 s for some k.
bool IsBlank(uint64_t us) { return us * 60 % 1000000 < 60; }

TEST(DisplayTest, ASyncedSwitchIsWaitedForUntilTheNextVerticalBlank) {
  SetDisplaySinkForTesting("none");
  TestFrame frame(4, 4, 4, 0);
  Clock::Delay(1234);  // somewhere between two blanks
  const uint64_t before = Clock::NowUs();
  ASSERT_EQ(0, tovDisplaySetFrameBuf(0, 0, &frame.record, 1));
  EXPECT_EQ(before, Clock::NowUs()) << "handing over does not wait";
  ASSERT_EQ(0, tovDisplayWaitSetFrameBuf());
  const uint64_t first = Clock::NowUs();
  EXPECT_GT(first, before);
  EXPECT_LE(first - before, 16667u);
  EXPECT_TRUE(IsBlank(first)) << first;

  // Nothing pending: the wait returns at once, as after a switch without sync.
  EXPECT_EQ(0, tovDisplayWaitSetFrameBuf());
  ASSERT_EQ(0, tovDisplaySetFrameBuf(0, 0, &frame.record, 0));
  EXPECT_EQ(0, tovDisplayWaitSetFrameBuf());
  EXPECT_EQ(first, Clock::NowUs());

  // A program that waits for every switch runs at the display's rate.
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(0, tovDisplaySetFrameBuf(0, 0, &frame.record, 1));
    ASSERT_EQ(0, tovDisplayWaitSetFrameBuf());
  }
  EXPECT_EQ(first + 1000000, Clock::NowUs());
}

// The host's start refuses a QRT_DISPLAY value that could not be served as
// it says; a png: folder is made when it is missing.
TEST(DisplayTest, SettingsThatCannotBeServedAreToldAtStart) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "a-file";
  { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(nullptr, f); std::fclose(f); }
  const fs::path fresh = folder.path() / "new" / "frames";
  struct Case {
    std::string value;
    const char* problem;  // empty: served
  };
  const Case cases[] = {
      {"", ""},
      {"none", ""},
      {"png:" + folder.path().string(), ""},
      {"png:" + fresh.string(), ""},
      {"png:", "png: needs a folder"},
      {"png:" + file.string(), "not a folder"},
      {"png:" + (file / "frames").string(), "cannot make the folder: "},
      {"hologram", "the display is none, png:DIR or window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string problem = DisplaySettingProblem(c.value);
    if (c.problem[0] == '\0') {
      EXPECT_EQ("", problem);
    } else {
      EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
    }
  }
  EXPECT_TRUE(fs::is_directory(fresh));
  EXPECT_TRUE(fs::is_empty(fresh)) << "the check leaves no file behind";
  // A window where SDL shows nothing names the way that keeps the frames.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string window = DisplaySettingProblem("window");
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_NE(std::string::npos, window.find("\"offscreen\"")) << window;
  EXPECT_NE(std::string::npos, window.find("png:DIR")) << window;
}

TEST(DisplayTest, SinksThatCannotBeServedShowNothing) {
  struct Case {
    const char* description;
    int lines;
  };
  const Case cases[] = {{"none", 0}, {"png:", 1}, {"hologram", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    DebugCapture capture;
    SetDisplaySinkForTesting(c.description);
    EXPECT_EQ("none", DisplaySinkForTesting());
    const std::string text = capture.Text();
    EXPECT_EQ(c.lines, std::count(text.begin(), text.end(), '\n')) << text;
    TestFrame frame(2, 2, 2, 0);
    EXPECT_EQ(0, tovDisplaySetFrameBuf(0, 0, &frame.record, 0));
    EXPECT_EQ(1, DisplayFrameCount());
  }
}

}  // namespace
}  // namespace platform
