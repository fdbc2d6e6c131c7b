#include "platform/display/display_sink.h"

#include <string_view>

#include "platform/display/png_display_sink.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

class NoDisplaySink final : public DisplaySink {
 public:
  std::string Describe() const override { return "none"; }
  void Show(const DisplayFrame&) override {}
};

}  // namespace

std::unique_ptr<DisplaySink> CreateDisplaySink(const std::string& description) {
  const std::string_view text(description);
  if (text.empty() || text == "none") return std::make_unique<NoDisplaySink>();
  if (text.substr(0, 4) == "png:") {
    if (text.size() > 4) return std::make_unique<PngDisplaySink>(description.substr(4));
    tovKernelPrintf("tovDisplay: \"png:\" names no folder; frames go nowhere\n");
    return std::make_unique<NoDisplaySink>();
  }
  if (text == "window") {
    tovKernelPrintf("tovDisplay: this build has no window; frames go nowhere\n");
    return std::make_unique<NoDisplaySink>();
  }
  tovKernelPrintf("tovDisplay: unknown display \"%s\"; frames go nowhere\n", description.c_str());
  return std::make_unique<NoDisplaySink>();
}

}  // namespace platform
