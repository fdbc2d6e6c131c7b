// The texture operations drawing for real on the GPU stand-in (llvmpipe):
// a context, a TextureOps, textures uploaded from pixel words, texture
// levels and render-target surfaces read back as RGBA words.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/graphics/texops/texture_ops.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/graphics/png_dump.h"

namespace qel::test {

// Pixels as words of the bytes R, G, B, A (R in the low byte).
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}
inline uint32_t Channel(uint32_t word, int c) { return (word >> (8 * c)) & 0xFF; }

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> words;  // rows top (memory row 0) first
  uint32_t At(int32_t x, int32_t y) const { return words[static_cast<size_t>(y) * width + x]; }
};

class TexopsGlFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ASSERT_EQ(0, tovRvxInitialize());
    GraphMem::Init(64u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    ASSERT_GE(QglContext::Create(&params), 0);
  }
  static void TearDownTestSuite() {
    QglContext::Destroy();
    GraphMem::Term();
    EXPECT_EQ(0, tovRvxTerminate());
  }
  void SetUp() override {
    context_ = QglContext::Get();
    ASSERT_NE(nullptr, context_);
    context_->GetDefaultAllocator(&allocator_);
    ops_ = std::make_unique<TextureOps>();
  }
  void TearDown() override {
    context_->FlushScene();
    (void)context_->SetCurrentTarget(nullptr);
    context_->Disable(0);
    size_t count = 0;
    std::string log;
    EXPECT_TRUE(platform::ValidateProgramPipelinesForTesting(&count, &log)) << log;
    ops_.reset();
    allocator_ = nullptr;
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
    SharedRef<QglTexture> texture = MakeShared<QglTextureRef>(allocator_);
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
    EXPECT_TRUE(platform::ReadTextureLevelBytesForTesting(texture->GetRecord(), level, &w, &h,
                                                          &rgba));
    DumpPng(name, w, h, rgba);
    Picture p{static_cast<int32_t>(w), static_cast<int32_t>(h), std::vector<uint32_t>(w * h)};
    std::memcpy(p.words.data(), rgba.data(), std::min(rgba.size(), p.words.size() * 4));
    return p;
  }

  // A render-target surface over graphics memory, bound as the target.
  SurfaceRenderTarget* Target(int16_t w, int16_t h) {
    const int32_t colour = GetRenderTargetBufferSize(w, h, 4, 1);
    memory_ = GraphMem::Alloc(0, static_cast<uint32_t>(colour + 512), "TovQelTestTarget", nullptr);
    EXPECT_NE(nullptr, memory_);
    SurfaceRenderTarget* target = SurfaceRenderTarget::Create(w, h, 4, 1, 1, 0, 1, memory_, 1);
    target->AddRef();
    EXPECT_EQ(0, target->GetSetupResult());
    EXPECT_EQ(0, target->BeginDraw());
    return target;
  }
  Picture Pixels(SurfaceRenderTarget* target, const char* name) {
    context_->FlushScene();
    const int32_t w = target->GetWidth();
    const int32_t h = target->GetHeight();
    auto* memory = static_cast<uint8_t*>(target->Lock(target->GetCurrentBuffer()));
    EXPECT_NE(nullptr, memory);
    Picture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    for (int32_t y = 0; y < h && memory != nullptr; ++y) {
      std::memcpy(&p.words[static_cast<size_t>(y) * w],
                  memory + static_cast<size_t>(y) * target->GetPitch(), static_cast<size_t>(w) * 4);
    }
    target->Unlock();
    std::vector<uint8_t> bytes(p.words.size() * 4);
    std::memcpy(bytes.data(), p.words.data(), bytes.size());
    DumpPng(name, static_cast<uint32_t>(w), static_cast<uint32_t>(h), bytes);
    return p;
  }
  void Free(SurfaceRenderTarget* target) {
    context_->FlushScene();
    (void)context_->SetCurrentTarget(nullptr);
    target->Release();
    GraphMem::Free(0, memory_);
    memory_ = nullptr;
  }

  QglContext* context_ = nullptr;
  SharedRef<QglBufferAllocator> allocator_;
  std::unique_ptr<TextureOps> ops_;
  void* memory_ = nullptr;
};

}  // namespace qel::test
