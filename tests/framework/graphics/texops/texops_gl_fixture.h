// The texture operations drawing for real on the GPU stand-in (llvmpipe):
// the GL frame fixture with a TextureOps, textures uploaded from pixel
// words, and texture levels and surfaces read back as pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/texops/texture_ops.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel::test {

inline constexpr CornerRect kWhole{};
inline constexpr uint32_t kRendered = kTextureRenderedFlag;

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> words;  // RGBA words, memory row 0 (the top) first
  uint32_t At(int32_t x, int32_t y) const { return words[static_cast<size_t>(y) * width + x]; }
};

class TexopsGlFixture : public GlFrameTest {
 protected:
  static void SetUpTestSuite() { StartGlContext(); }
  static void TearDownTestSuite() { StopGlContext(); }
  void SetUp() override {
    GlFrameTest::SetUp();
    ops_ = TakeForTest(TextureOps::Create());
  }
  void TearDown() override {
    size_t count = 0;
    std::string log;
    EXPECT_TRUE(platform::ValidateProgramPipelinesForTesting(&count, &log)) << log;
    ops_.reset();
    GlFrameTest::TearDown();
  }

  // An RGBA texture of the picture (rows at the store's row length).
  SharedRef<QglTexture> Upload(const Picture& p, uint32_t flags = 0) {
    SharedRef<QglTexture> texture = Empty(p.width, p.height, flags);
    const uint32_t row = texture->GetStore()->GetRowLength();
    std::vector<uint32_t> texels(size_t{row} * p.height, 0);
    for (int32_t y = 0; y < p.height; ++y) {
      std::memcpy(&texels[size_t{row} * y], &p.words[static_cast<size_t>(y) * p.width],
                  static_cast<size_t>(p.width) * 4);
    }
    EXPECT_EQ(1, texture->UploadLevel(0, p.width, p.height, 4, 0, texels.data()));
    return texture;
  }
  SharedRef<QglTexture> Empty(int32_t w, int32_t h, uint32_t flags = 0, uint32_t levels = 1) {
    SharedRef<QglTexture> texture = SharedForTest<QglTextureRef>(allocator_);
    texture->InitFromPixels(w, h, 4, levels, flags);
    return texture;
  }
  static Picture Solid(int32_t w, int32_t h, uint32_t word) {
    return {w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, word)};
  }

  // A level as the GPU holds it, memory row 0 first.
  Picture Read(const SharedRef<QglTexture>& texture, uint32_t level, const char* name) {
    context_->FlushScene();
    uint32_t w = 0;
    uint32_t h = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(
        platform::ReadTextureLevelBytesForTesting(texture->GetRecord(), level, &w, &h, &rgba));
    DumpPng(name, w, h, rgba);
    Picture p{static_cast<int32_t>(w), static_cast<int32_t>(h), std::vector<uint32_t>(w * h)};
    std::memcpy(p.words.data(), rgba.data(), std::min(rgba.size(), p.words.size() * 4));
    return p;
  }
  // What a render-target surface shows.
  Picture Shown(Surface* target, const char* name) {
    return {target->GetWidth(), target->GetHeight(), Pixels(target, name)};
  }

  std::unique_ptr<TextureOps> ops_;
};

}  // namespace qel::test
