// Where shown frames go: the sinks that QRT_DISPLAY names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A shown frame, copied out of the program's frame buffer: width x height
// pixels of pixel format 0 (byte 0 red, 1 green, 2 blue, 3 alpha), rows
// packed without padding.
struct DisplayFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // 4 bytes a pixel
};

class DisplaySink {
 public:
  virtual ~DisplaySink() = default;
  // The sink's description, as QRT_DISPLAY would name it ("none", "png:DIR").
  virtual std::string Describe() const = 0;
  // Takes one shown frame. A sink that cannot keep a frame says so on the
  // debug print; the frame still counts as shown.
  virtual void Show(const DisplayFrame& frame) = 0;
  // Takes a shown frame that is the same as the one taken before, pixel for
  // pixel (the display compares them). A sink that keeps frames need not
  // keep it again.
  virtual void Repeat() {}
  // Returns once every frame taken so far is kept (a sink that writes them
  // off the display's path has written them).
  virtual void Flush() {}
};

// What a description names.
enum class DisplayDescription { kNone, kPng, kPngWithoutFolder, kWindow, kUnknown };
DisplayDescription ReadDisplayDescription(std::string_view text);

// Why a QRT_DISPLAY value cannot be served as it says, or empty: an unknown
// name, "png:" without a folder or with one in which no file can be made
// (the folder is made here when it is missing), "window" where SDL shows
// nothing (window_display_check.h). For the host's start, before the
// program runs.
std::string DisplaySettingProblem(std::string_view text);

// The sink for a description. "none" and anything that cannot be served
// (an unknown name, "window" where SDL opens no window, "png:" without a
// folder) give the sink that keeps nothing; the latter with one debug line.
// `queued`: a PNG sink writes its files off the display's path
// (png_display_sink.h).
std::unique_ptr<DisplaySink> CreateDisplaySink(const std::string& description, bool queued);

}  // namespace platform
