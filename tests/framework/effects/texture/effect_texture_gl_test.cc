// The generated textures as the GPU stand-in samples them: every level read
// back from GL equals the texels computed on the CPU.
#include <gtest/gtest.h>

#include <vector>

#include "framework/effects/texture/effect_texture_generators.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

// Fixture whose one GL context lasts from before the suite's first test until after its last, so a
// test added here shares that context with the others.
class EffectTextureGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
};

TEST_F(EffectTextureGlTest, GeneratedTexelsReadBackAsComputed) {
  struct Case {
    const char* name;
    SharedRef<QglTexture> texture;
  };
  const Case kCases[] = {
      {"white", CreateSolidColorTexture(allocator_, 0xFFFFFFFF, 16, 16, 0)},
      {"red", CreateSolidColorTexture(allocator_, 0x000000FF, 16, 16, 0)},
      {"noise", CreateNoiseTexture(allocator_, 64, 64, 0)},
      {"checker", CreateCheckerTexture(allocator_, 8, 8, 1, 1, 0)},
      {"radial", CreateRadialTexture(allocator_, 64, 0, true, false)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // An empty reference has to stop the test here, since the next lines reach through the texture
    // for its store, format and levels.
    ASSERT_TRUE(c.texture);
    const SharedRef<QglTextureStore>& store = c.texture->GetStore();
    // The read-back holds four bytes a texel, while the store holds bpp of them. The channel loop
    // stops at bpp, so with a bpp of 1 only channel 0 is compared.
    const uint32_t bpp = QglTextureStore::BytesPerTexel(c.texture->GetFormat());
    for (uint32_t level = 0; level < c.texture->GetLevelCount(); ++level) {
      SCOPED_TRACE(level);
      uint32_t w = 0;
      uint32_t h = 0;
      std::vector<uint8_t> rgba;
      ASSERT_TRUE(
          platform::ReadTextureLevelBytesForTesting(c.texture->GetRecord(), level, &w, &h, &rgba));
      const QglTextureLevel& entry = store->GetLevel(level);
      // The shift halves the side once a level: 64 texels become 8 at level 3.
      const uint32_t width = static_cast<uint32_t>(c.texture->GetWidth()) >> level;
      ASSERT_EQ(static_cast<uint32_t>(c.texture->GetHeight()) >> level, h);
      // GL's level may be wider than the texels in use, because stored rows can be padded: the
      // 8-texel checkerboard lies in rows of 16. Each side is therefore stepped by its own row
      // length, entry.width for the CPU and w for GL, and the padding is not compared.
      ASSERT_GE(w, width);
      for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t* cpu = store->Data() + entry.offset + (size_t{y} * entry.width + x) * bpp;
          const uint8_t* gpu = &rgba[(size_t{y} * w + x) * 4];
          for (uint32_t channel = 0; channel < bpp; ++channel) {
            ASSERT_EQ(cpu[channel], gpu[channel]) << x << "," << y << " channel " << channel;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace qel
