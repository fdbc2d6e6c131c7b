// Surfaces on the real GPU stand-in: what the CPU writes into a surface in
// each layout reads back through GL as the same picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/surface/pixel_copy.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/ref_counted.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/graphics/png_dump.h"
#include "tests/framework/graphics/surface/gl_surface_fixture.h"

namespace qel {
namespace {

// A picture with rings and bands, so that a misplaced texel shows.
std::vector<uint8_t> Picture(uint32_t w, uint32_t h) {
  // The divisors w - 1 and h - 1 below need a picture at least 2 texels wide and 2 high. Red then
  // runs from 0 in column 0 to 255 in the last column, and green does the same down the rows.
  std::vector<uint8_t> rgba(size_t{w} * h * 4);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t{y} * w + x) * 4];
      const int dx = static_cast<int>(x) - static_cast<int>(w / 2);
      const int dy = static_cast<int>(y) - static_cast<int>(h / 2);
      p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      // The squared distance from the centre falls into bands of 64 whose parity picks 230 or 30:
      // at dx 8, dy 0 it is 64 / 64 = 1, so 30.
      p[2] = static_cast<uint8_t>(((dx * dx + dy * dy) / 64) % 2 == 0 ? 230 : 30);
      p[3] = 255;
    }
  }
  return rgba;
}

using SurfaceGlTest = test::GlSurfaceFixture;

TEST_F(SurfaceGlTest, EveryLayoutReadsBackAsThePicture) {
  struct Case {
    const char* name;
    int32_t layout;
    int16_t width, height;
  };
  for (const Case& c : {Case{"linear", 1, 100, 60}, Case{"swizzled", 2, 128, 64},
                        Case{"tiled", 3, 96, 64}}) {
    SCOPED_TRACE(c.name);
    // The capture starts before the surface exists, so that a complaint about a write made at any
    // point of this case is in the text searched at the end.
    platform::DebugCapture capture;
    RefPtr<Surface> surface(NewForTest<Surface>(pool_.get(), c.width, c.height, 4, c.layout, 1, 1));
    const std::vector<uint8_t> picture = Picture(c.width, c.height);
    auto* pixels = static_cast<uint8_t*>(surface->Lock(0));
    ASSERT_NE(nullptr, pixels);
    if (c.layout == 1) {
      // Rows go in one at a time because the surface's pitch can exceed the picture's row of width
      // * 4 bytes.
      for (int y = 0; y < c.height; ++y) {
        std::memcpy(pixels + y * surface->GetPitch(), &picture[size_t(y) * c.width * 4],
                    size_t(c.width) * 4);
      }
    } else if (c.layout == 2) {
      ASSERT_EQ(0, CopyToSwizzled(*surface, pixels, picture.data(), c.width, c.height));
    } else {
      ASSERT_EQ(0, CopyToTiled(*surface, pixels, picture.data(), c.width, c.height));
    }
    // The lock must end before GL reads the texture, since the CPU's writing is finished only
    // here.
    surface->Unlock();
    uint32_t w = 0;
    uint32_t h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(platform::ReadTextureLevelBytesForTesting(surface->GetCurrentTexture(), 0, &w, &h,
                                                          &rgba));
    // The texture is as wide as the padded surface, and the comparison below steps through rgba by
    // this w.
    ASSERT_EQ(static_cast<uint32_t>(surface->GetPaddedWidth()), w);
    test::DumpPng(std::string("surface_") + c.name, w, h, rgba);
    // The two strides differ: w texels in the texture, c.width in the picture. Padding columns are
    // left out of the comparison.
    for (int y = 0; y < c.height; ++y) {
      ASSERT_EQ(0, std::memcmp(&rgba[size_t(y) * w * 4], &picture[size_t(y) * c.width * 4],
                               size_t(c.width) * 4))
          << "row " << y;
    }
    EXPECT_EQ(std::string::npos, capture.Text().find("without a write notice")) << capture.Text();
  }
}

}  // namespace
}  // namespace qel
