// The pictures the display has shown, kept as 64-bit hashes of their pixels,
// so that a frame can be told to be one seen before: a screen whose frames
// only cycle through known pictures (a focused button's pulse, a spinner)
// shows nothing new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "platform/display/display_sink.h"

namespace platform {

class ShownPictures {
 public:
  // Past this many pictures the oldest knowledge is dropped (every frame is
  // new again for a while): a run that keeps showing new pictures is not
  // still anyway.
  static constexpr size_t kMaxPictures = 1 << 16;

  // Whether the frame's picture is shown for the first time; it is known
  // from then on.
  bool IsNew(const DisplayFrame& frame);
  void Clear() { hashes_.clear(); }

  static uint64_t HashOf(const DisplayFrame& frame);

 private:
  std::unordered_set<uint64_t> hashes_;
};

}  // namespace platform
