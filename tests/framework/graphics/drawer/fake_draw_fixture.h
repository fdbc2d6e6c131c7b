// A GPU context over the recording fake for the drawers' tests: graphics
// memory, the context, its "default" allocator, the textured vertex layout
// (kind 17), an image pool, and requests of one strip (draw_requests.h).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/drawer/draw_requests.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::test {

class FakeDrawTest : public ::testing::Test {
 protected:
  // The parameters the fake's programs declare (uniforms on unit 0).
  explicit FakeDrawTest(std::initializer_list<const char*> parameters) {
    for (const char* name : parameters) gpu_.AddParameter(name, 0);
  }

  void SetUp() override {
    GraphMem::Init(8u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    ASSERT_GE(QglContext::Create(&params), 0);
    context_ = QglContext::Get();
    context_->GetDefaultAllocator(&allocator_);
    QglVertexLayout::Lookup(&layout_, context_->LayoutCache(), 17, 0);
    pool_memory_ = GraphMem::Alloc(0, 1u << 20, "TovQelTestImages", nullptr);
    pool_ = NewForTest<SurfacePool>(pool_memory_, 1u << 20, "TovQelTestImagePool", nullptr, 0);
  }
  void TearDown() override {
    delete pool_;
    GraphMem::Free(0, pool_memory_);
    layout_ = nullptr;
    allocator_ = nullptr;
    QglContext::Destroy();
    GraphMem::Term();
  }

  // An image of the pool, with the caller's reference.
  Surface* NewImage(int16_t w, int16_t h) {
    auto* image = NewForTest<Surface>(pool_, w, h, 4, 1, 1, 1);
    image->AddRef();
    return image;
  }
  static QglDrawRecord Strip(uint32_t kind, const QglVertexBuffer* stream,
                             Surface* const* textures = nullptr, uint32_t texture_count = 0) {
    return StripRequest(kind, stream, textures, texture_count);
  }

  FakeGpuDevice gpu_;
  QglContext* context_ = nullptr;
  SharedRef<QglBufferAllocator> allocator_;
  SharedRef<QglVertexLayout> layout_;
  void* pool_memory_ = nullptr;
  SurfacePool* pool_ = nullptr;
};

}  // namespace qel::test
