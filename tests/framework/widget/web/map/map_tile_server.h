// The tile server of the map tests: a loopback HTTP server with 256 x 256
// PNG tiles at /tiles/Z/X/Y.png, one colour per tile, written with libpng.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/http/http_test_server.h"

namespace qel::widget::testing_map {

struct TileRgb {
  uint8_t r, g, b;
};

// Red from the zoom, green and blue from x and y, each well apart from its
// neighbours' values.
inline TileRgb MapTileColour(int z, int x, int y) {
  return {static_cast<uint8_t>(z * 20), static_cast<uint8_t>((x % 8) * 32),
          static_cast<uint8_t>((y % 8) * 32)};
}

// The colour as 0xRRGGBBAA, opaque.
inline uint32_t MapTileWord(int z, int x, int y) {
  const TileRgb c = MapTileColour(z, x, y);
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
         static_cast<uint32_t>(c.b) << 8 | 0xFF;
}

inline std::string MapTilePng(const TileRgb& colour) {
  std::vector<uint8_t> rgba(256 * 256 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = colour.r;
    rgba[i + 1] = colour.g;
    rgba[i + 2] = colour.b;
    rgba[i + 3] = 255;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 256;
  image.height = 256;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr), 0);
  std::string out(size, '\0');
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr), 0);
  out.resize(size);
  return out;
}

class MapTileServer {
 public:
  // Serves the tiles of zoom `z` within 3 columns and 2 rows of (x, y).
  void Serve(int z, int x, int y) {
    for (int tx = x - 3; tx <= x + 3; ++tx) {
      for (int ty = y - 2; ty <= y + 2; ++ty) {
        server_.Route("/tiles/" + std::to_string(z) + "/" + std::to_string(tx) + "/" +
                          std::to_string(ty) + ".png",
                      platform::HttpTestServer::Resource(MapTilePng(MapTileColour(z, tx, ty))));
      }
    }
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(server_.Port()); }
  // The requests whose target starts with `prefix`.
  size_t RequestsStartingWith(const std::string& prefix) const {
    size_t count = 0;
    for (const auto& request : server_.Requests()) {
      if (request.target.rfind(prefix, 0) == 0) ++count;
    }
    return count;
  }

 private:
  platform::HttpTestServer server_;
};

}  // namespace qel::widget::testing_map
