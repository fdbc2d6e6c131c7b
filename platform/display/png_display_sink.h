// The sink that writes every shown frame as DIR/frame-NNNNN.png, numbered
// from 1: 8-bit RGB, the alpha byte left out as the unit's display ignores it.
#pragma once

#include <string>

#include "platform/display/display_sink.h"

namespace platform {

class PngDisplaySink final : public DisplaySink {
 public:
  explicit PngDisplaySink(std::string folder);

  std::string Describe() const override;
  void Show(const DisplayFrame& frame) override;

  // The file the nth frame (from 1) goes to.
  std::string FramePath(unsigned number) const;

 private:
  std::string folder_;
  unsigned next_number_ = 1;
};

}  // namespace platform
