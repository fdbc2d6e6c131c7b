/*
 * Tells new pictures from known ones by keeping a hash of each frame's pixels and size in a set.
 */
#include "platform/display/shown_pictures.h"

#include <functional>
#include <string_view>

namespace platform {

uint64_t ShownPictures::HashOf(const DisplayFrame& frame) {
  const std::string_view bytes(reinterpret_cast<const char*>(frame.pixels.data()),
                               frame.pixels.size());
  // The size is mixed in because equal bytes can be a 2 x 1 or a 1 x 2 picture.
  const uint64_t size = (uint64_t{frame.width} << 32) | frame.height;
  return std::hash<std::string_view>()(bytes) ^ (size * 0x9E3779B97F4A7C15ull);
}

bool ShownPictures::IsNew(const DisplayFrame& frame) {
  // A full set is emptied whole before the insert, so even the picture shown just before counts as
  // new.
  if (hashes_.size() >= kMaxPictures) hashes_.clear();
  return hashes_.insert(HashOf(frame)).second;
}

}  // namespace platform
