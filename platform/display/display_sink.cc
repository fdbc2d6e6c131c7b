#include "platform/display/display_sink.h"

#include <string_view>

#include "platform/display/png_display_sink.h"
#include "platform/display/window_display_sink.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

class NoDisplaySink final : public DisplaySink {
 public:
  std::string Describe() const override { return "none"; }
  void Show(const DisplayFrame&) override {}
};

}  // namespace

DisplayDescription ReadDisplayDescription(std::string_view text) {
  if (text.empty() || text == "none") return DisplayDescription::kNone;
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
