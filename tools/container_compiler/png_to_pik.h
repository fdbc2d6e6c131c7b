// The "pik" value kind: a PNG source stored as a PIK image, the form the
// framework's textures take in an embedded container. The PNG is decoded
// to 8-bit RGBA and written as one linear RGBA8888 level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The picture's size as the converter read it from the PNG.
struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// False, with the reason in *error, when the bytes are no PNG libpng reads,
// or a PNG that does not begin with its header chunk (libpng itself would
// take an ancillary chunk ahead of it). On success `size` (when given) gets
// the picture's size.
bool PngToPik(const std::vector<uint8_t>& png, std::vector<uint8_t>* pik, std::string* error,
              PngSize* size = nullptr);

}  // namespace tools
