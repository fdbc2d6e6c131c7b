// Draws the textures of the two embedded resources. The common resource's:
// the panels of the dark and black dialog backgrounds, the button frames,
// the progress bar's parts and the busy indicator's ball. The updater
// plugin's: the background picture and the line under the page titles. Each is an RGBA picture computed per pixel, so the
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
std::vector<PaintedTexture> PaintUpdaterTextures();

// The texture as a PNG file's bytes.
std::vector<uint8_t> EncodeTexturePng(const PaintedTexture& texture);

}  // namespace qrt::tools
