// The "pik" value kind: a PNG source stored as a PIK image, the form the
// framework's textures take in an embedded container. The PNG is decoded
// to 8-bit RGBA and written as one linear RGBA8888 level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// False, with the reason in *error, when the bytes are no PNG libpng reads.
bool PngToPik(const std::vector<uint8_t>& png, std::vector<uint8_t>* pik, std::string* error);

}  // namespace tools
