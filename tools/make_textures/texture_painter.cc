#include "tools/make_textures/texture_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

#include "tools/image_writer/library_writers.h"

namespace qrt::tools {
namespace {

struct Rgba {
  float r, g, b, a;  // 0..255
};

using Shader = std::function<Rgba(float x, float y)>;

PaintedTexture Paint(const char* name, uint32_t width, uint32_t height, const Shader& shader) {
  PaintedTexture texture{name, width, height, {}};
  texture.rgba.reserve(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Pixel centres, 0..1 across the picture.
      const Rgba c = shader((x + 0.5f) / width, (y + 0.5f) / height);
      for (const float v : {c.r, c.g, c.b, c.a}) {
        texture.rgba.push_back(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
      }
    }
  }
  return texture;
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Distance (in units of the picture's smaller side) of a point from the
// edge of a rounded rectangle inset by `inset`; negative inside.
float RoundedBoxDistance(float x, float y, float aspect, float inset, float radius) {
  const float px = std::fabs(x - 0.5f) * aspect;
  const float py = std::fabs(y - 0.5f);
  const float hx = 0.5f * aspect - inset - radius;
  const float hy = 0.5f - inset - radius;
  const float dx = std::max(px - hx, 0.0f);
  const float dy = std::max(py - hy, 0.0f);
  return std::sqrt(dx * dx + dy * dy) + std::min(std::max(px - hx, py - hy), 0.0f) - radius;
}

Rgba Panel(float x, float y, Rgba top, Rgba bottom, Rgba rim) {
  const Rgba fill{Mix(top.r, bottom.r, y), Mix(top.g, bottom.g, y), Mix(top.b, bottom.b, y), 255};
  const float edge = std::min({x, y, 1.0f - x, 1.0f - y});
  return edge < 1.5f / 64.0f ? rim : fill;
}

}  // namespace

std::vector<PaintedTexture> PaintCommonTextures() {
  std::vector<PaintedTexture> textures;
  textures.push_back(Paint("panel_dark.png", 64, 64, [](float x, float y) {
    return Panel(x, y, {38, 38, 48, 255}, {14, 14, 18, 255}, {70, 74, 90, 255});
  }));
  textures.push_back(Paint("panel_black.png", 64, 64, [](float x, float y) {
    return Panel(x, y, {10, 10, 10, 255}, {0, 0, 0, 255}, {44, 44, 44, 255});
  }));
  textures.push_back(Paint("busy_ball.png", 32, 32, [](float x, float y) {
    const float d = std::hypot(x - 0.5f, y - 0.5f) * 2.0f;  // 0 centre, 1 rim
    const float a = std::clamp((1.0f - d) * 8.0f, 0.0f, 1.0f);
    return Rgba{255, 255, 255, 255 * a};
  }));
  textures.push_back(Paint("button_frame.png", 64, 32, [](float x, float y) {
    const float d = RoundedBoxDistance(x, y, 2.0f, 0.06f, 0.2f);
    const float ring = std::clamp(1.0f - std::fabs(d + 0.03f) * 32.0f, 0.0f, 1.0f);
    const float inside = d < 0.0f ? 0.25f : 0.0f;
    return Rgba{255, 255, 255, 255 * std::max(ring, inside)};
  }));
  textures.push_back(Paint("button_frame_focus.png", 64, 32, [](float x, float y) {
    const float d = RoundedBoxDistance(x, y, 2.0f, 0.06f, 0.2f);
    const float a = std::clamp(-d * 32.0f, 0.0f, 1.0f);
    return Rgba{108, 255, 255, 255 * a};
  }));
  textures.push_back(Paint("bar.png", 16, 16, [](float, float y) {
    const float shade = 1.0f - 0.3f * std::fabs(y - 0.5f) * 2.0f;
    return Rgba{69 * shade, 160 * shade, 240 * shade, 255};
  }));
  textures.push_back(Paint("bar_track.png", 16, 16, [](float, float y) {
    const float shade = 0.8f + 0.2f * y;
    return Rgba{90 * shade, 100 * shade, 120 * shade, 255};
  }));
  return textures;
}

std::vector<PaintedTexture> PaintUpdaterTextures() {
  std::vector<PaintedTexture> textures;
  // A deep blue field, lighter towards the top, with a soft glow under the
  // title line; drawn small and stretched over the screen.
  textures.push_back(Paint("updater_background.png", 240, 136, [](float x, float y) {
    const float glow = std::exp(-std::pow((y - 0.12f) * 6.0f, 2.0f)) *
                       (1.0f - 0.6f * std::fabs(x - 0.5f) * 2.0f);
    const float t = y;
    return Rgba{Mix(22, 6, t) + 30 * glow, Mix(40, 12, t) + 50 * glow, Mix(78, 28, t) + 70 * glow,
                255};
  }));
  // The line: bright in the middle, fading out towards both ends.
  textures.push_back(Paint("updater_line.png", 64, 2, [](float x, float) {
    const float a = std::clamp(1.0f - std::fabs(x - 0.5f) * 2.0f, 0.0f, 1.0f);
    return Rgba{150, 200, 255, 255 * std::sqrt(a)};
  }));
  return textures;
}

std::vector<uint8_t> EncodeTexturePng(const PaintedTexture& texture) {
  PngImage png;
  png.width = texture.width;
  png.height = texture.height;
  png.colour_type = 6;
  const size_t row = size_t{texture.width} * 4;
  for (uint32_t y = 0; y < texture.height; ++y) {
    png.rows.emplace_back(texture.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                          texture.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
  }
  return WritePng(png);
}

}  // namespace qrt::tools
