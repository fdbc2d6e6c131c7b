/*
 * Turns a display description into a sink for frames, or into the reason it cannot be served.
 * ReadDisplayDescription sorts the text into one case, and both DisplaySettingProblem and
 * CreateDisplaySink switch on that case, so the check and the making agree on what a text names.
 * The check answers with a message, empty when all is well; the making falls back to a sink that
 * drops frames, so its caller gets a sink either way.
 */
#include "platform/display/display_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/display/png_display_sink.h"
#include "platform/display/window_display_check.h"
#include "platform/display/window_display_sink.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

class NoDisplaySink final : public DisplaySink {
 public:
  std::string Describe() const override { return "none"; }
  void Show(const DisplayFrame&) override {}
};

// Why no frame file can be made in the folder, or empty. The folder is made
// when it is missing; a file is made and removed again, as only that shows
// what the system allows (a read-only file system, the folder's owner).
std::string FolderProblem(const std::string& folder) {
  std::error_code ec;
  // A failed look-up passes this test as if nothing were there; create_directories then sets ec
  // afresh, and its error is the one reported.
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
    return "not a folder";
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot make the folder: " + ec.message();
  std::string probe = (std::filesystem::path(folder) / ".frame-check-XXXXXX").string();
  // mkstemp writes the name it chose over the X's in probe itself, so the unlink below removes
  // that very file.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return std::string("cannot write in the folder: ") + std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return "";
}

}  // namespace

std::string DisplaySettingProblem(std::string_view text) {
  switch (ReadDisplayDescription(text)) {
    case DisplayDescription::kNone:
      return "";
    case DisplayDescription::kPng:
      // kPng promises more than four characters, so the cut is in range and the folder is not
      // empty: "png:out" gives "out".
      return FolderProblem(std::string(text.substr(4)));
    case DisplayDescription::kPngWithoutFolder:
      return "png: needs a folder (png:DIR)";
    case DisplayDescription::kWindow:
      if (std::string problem = WindowDisplayProblem(); !problem.empty()) {
        return problem + "; png:DIR keeps the frames as PNG files instead";
      }
      return "";
    case DisplayDescription::kUnknown:
      break;
  }
  return "the display is none, png:DIR or window";
}

DisplayDescription ReadDisplayDescription(std::string_view text) {
  if (text.empty() || text == "none") return DisplayDescription::kNone;
  // substr stops at the end of a shorter text, so "pn" just compares unequal.
  if (text.substr(0, 4) == "png:") {
    return text.size() > 4 ? DisplayDescription::kPng : DisplayDescription::kPngWithoutFolder;
  }
  if (text == "window") return DisplayDescription::kWindow;
  return DisplayDescription::kUnknown;
}

std::unique_ptr<DisplaySink> CreateDisplaySink(const std::string& description, bool queued) {
  switch (ReadDisplayDescription(description)) {
    case DisplayDescription::kNone:
      break;
    case DisplayDescription::kPng:
      return std::make_unique<PngDisplaySink>(description.substr(4), queued);
    case DisplayDescription::kPngWithoutFolder:
      tovKernelPrintf("tovDisplay: \"png:\" names no folder; frames go nowhere\n");
      break;
    case DisplayDescription::kWindow:
      // A null window leaves the switch and ends in the sink that keeps nothing.
      if (std::unique_ptr<WindowDisplaySink> window = WindowDisplaySink::Open()) return window;
      break;
    case DisplayDescription::kUnknown:
      tovKernelPrintf("tovDisplay: unknown display \"%s\"; frames go nowhere\n",
                      description.c_str());
      break;
  }
  return std::make_unique<NoDisplaySink>();
}

}  // namespace platform
