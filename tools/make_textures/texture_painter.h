// Draws the common resource's textures: the panels of the dark and black
// dialog backgrounds, the button frames, the progress bar's parts and the
// busy indicator's ball. Each is an RGBA picture computed per pixel, so the
// build makes the same bytes every time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qrt::tools {

struct PaintedTexture {
  std::string file_name;  // e.g. "panel_dark.png"
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
};

std::vector<PaintedTexture> PaintCommonTextures();

// The texture as a PNG file's bytes.
std::vector<uint8_t> EncodeTexturePng(const PaintedTexture& texture);

}  // namespace qrt::tools
