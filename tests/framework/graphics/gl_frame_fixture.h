// A GPU context on the stand-in (llvmpipe) for tests that draw through the
// drawers and read the pixels back: graphics memory, an image pool, image
// surfaces with texels written in code, render-target surfaces and quads.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/graphics/png_dump.h"
#include "tests/framework/graphics/test_images.h"

namespace qel::test {

// RGBA bytes of a pixel or texel as one little-endian word: R in the low byte.
inline uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(a) << 24;
}
inline int Channel(uint32_t pixel, int c) { return static_cast<int>((pixel >> (8 * c)) & 0xFF); }

// Every channel within `tolerance` of the expected one.
inline ::testing::AssertionResult Near(uint32_t expected, uint32_t actual, int tolerance = 2) {
  for (int c = 0; c < 4; ++c) {
    if (std::abs(Channel(expected, c) - Channel(actual, c)) > tolerance) {
      char text[96];
      std::snprintf(text, sizeof(text), "expected %08x, got %08x (channel %d)", expected, actual,
                    c);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// x, y in clip space (y up); u, v across the image (v down), layout kind 17.
struct TexturedVertex {
  float x, y, u, v;
};

// A strip over the clip rectangle (x0, y0) .. (x1, y1) whose texture
// coordinates run (0, 0) at the top left to (1, 1) at the bottom right.
inline std::vector<TexturedVertex> StripQuad(float x0, float y0, float x1, float y1) {
  return {{x0, y1, 0, 0}, {x0, y0, 0, 1}, {x1, y1, 1, 0}, {x1, y0, 1, 1}};
}

// The GPU library, 32 MiB of graphics memory and the GPU context, for one
// test suite.
inline void StartGlContext() {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ASSERT_EQ(0, tovRvxInitialize());
  GraphMem::Init(32u << 20, 0, false);
  const QglContextParams params{4194304, 0};
  ASSERT_GE(QglContext::Create(&params), 0);
}
inline void StopGlContext() {
  QglContext::Destroy();
  GraphMem::Term();
  EXPECT_EQ(0, tovRvxTerminate());
}

class GlFrameTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kPoolBytes = 4u << 20;
  static constexpr uint32_t kTexturedKind = 17;

  void SetUp() override {
    context_ = QglContext::Get();
    ASSERT_NE(nullptr, context_);
    context_->GetDefaultAllocator(&allocator_);
    QglVertexLayout::Lookup(&layout_, context_->LayoutCache(), kTexturedKind, 0);
    pool_memory_ = GraphMem::Alloc(0, kPoolBytes, "TovQelTestImages", nullptr);
    ASSERT_NE(nullptr, pool_memory_);
    pool_ = NewForTest<SurfacePool>(pool_memory_, kPoolBytes, "TovQelTestImagePool", nullptr, 0);
  }
  void TearDown() override {
    context_->FlushScene();
    (void)context_->SetCurrentTarget(nullptr);
    context_->Disable(0);
    for (Surface* surface : images_) surface->Release();
    images_.clear();
    delete pool_;
    GraphMem::Free(0, pool_memory_);
    for (auto& [target, memory] : targets_) {
      target->Release();
      GraphMem::Free(0, memory);
    }
    targets_.clear();
  }

  // An image of the fixture's pool (test_images.h), kept until TearDown.
  template <typename Texel>
  Surface* Image(int16_t w, int16_t h, Texel texel) {
    Surface* surface = MakeImage(pool_, w, h, texel);
    images_.push_back(surface);
    return surface;
  }

  // A one-buffer render-target surface, bound as the current target.
  SurfaceRenderTarget* Target(int16_t w, int16_t h) {
    const int32_t bytes = GetRenderTargetBufferSize(w, h, 4, 1);
    void* memory =
        GraphMem::Alloc(0, static_cast<uint32_t>(bytes + 512), "TovQelTestTarget", nullptr);
    EXPECT_NE(nullptr, memory);
    SurfaceRenderTarget* target = SurfaceRenderTarget::Create(w, h, 4, 1, 1, 0, 1, memory, 1);
    target->AddRef();
    targets_.emplace_back(target, memory);
    EXPECT_EQ(0, target->BeginDraw());
    return target;
  }

  // The current buffer's pixels, rows top first, after the GPU's drawing is
  // read back; QRT_GPU_DUMP_DIR keeps them as PNG.
  std::vector<uint32_t> Pixels(Surface* target, const std::string& name) {
    context_->FlushScene();
    const int32_t w = target->GetWidth();
    const int32_t h = target->GetHeight();
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    auto* memory = static_cast<uint8_t*>(target->Lock(target->GetCurrentBuffer()));
    EXPECT_NE(nullptr, memory);
    for (int32_t y = 0; y < h && memory != nullptr; ++y) {
      std::memcpy(&pixels[static_cast<size_t>(y) * w],
                  memory + static_cast<size_t>(y) * target->GetPitch(), static_cast<size_t>(w) * 4);
    }
    target->Unlock();
    std::vector<uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    DumpPng(name, static_cast<uint32_t>(w), static_cast<uint32_t>(h), bytes);
    return pixels;
  }
  static uint32_t At(const std::vector<uint32_t>& pixels, int32_t w, int32_t x, int32_t y) {
    return pixels[static_cast<size_t>(y) * w + x];
  }

  // A vertex buffer of the textured layout; the test keeps it.
  const QglVertexBuffer* Stream(const std::vector<TexturedVertex>& vertices) {
    streams_.push_back(SharedForTest<QglVertexBuffer>(allocator_, layout_, vertices.data(),
                                                      static_cast<uint32_t>(vertices.size())));
    return streams_.back().Get();
  }

  void Colour(float r, float g, float b, float a) {
    const float colour[4] = {r, g, b, a};
    context_->SetDrawColour(colour);
  }
  // Opens a scene on the bound target and clears it to the colour.
  void ClearTo(float r, float g, float b, float a) {
    context_->BeginScene(0);
    const float colour[4] = {r, g, b, a};
    context_->SetClearColor(colour);
    context_->Clear(4);
  }

  QglContext* context_ = nullptr;
  SharedRef<QglBufferAllocator> allocator_;
  SharedRef<QglVertexLayout> layout_;
  void* pool_memory_ = nullptr;
  SurfacePool* pool_ = nullptr;
  std::vector<Surface*> images_;
  std::vector<std::pair<SurfaceRenderTarget*, void*>> targets_;
  std::vector<SharedRef<QglVertexBuffer>> streams_;
};

}  // namespace qel::test
