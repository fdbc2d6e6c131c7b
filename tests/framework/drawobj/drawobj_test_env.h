// The draw objects' test bench: the Qgl context over the recording GPU
// device, a default surface pool over host memory, and a recording drawer
// installed as the global draw context. Draw objects made inside it take
// the recorder as their drawer; each Draw they send lands in Requests() with
// the context's draw colour and model top at that moment.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/drawobj/base/draw_context_testing.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::test {

struct RecordedDraw {
  uint32_t kind = 0;
  const QglVertexBuffer* stream = nullptr;
  const QglIndexBuffer* index_buffer = nullptr;
  uint32_t index_count = 0;
  uint32_t stream_count = 0;
  std::vector<Surface*> textures;
  bool has_region = false;
  float region[4] = {};
  float colour[4] = {};
  Matrix4 model;
  std::vector<float> vertices;  // the first stream's vertex floats
};

class RecordingDrawer : public Drawer {
 public:
  int32_t Draw(const QglDrawRecord& request) override {
    RecordedDraw d;
    d.kind = request.kind;
    d.stream = request.streams;
    d.index_buffer = request.indexBuffers;
    d.index_count = request.indexCount;
    d.stream_count = request.streamCount;
    for (uint32_t i = 0; i < request.textureCount; ++i) d.textures.push_back(request.textures[i]);
    if (request.region != nullptr) {
      d.has_region = true;
      for (int i = 0; i < 4; ++i) d.region[i] = request.region[i];
    }
    if (QglContext* context = QglContext::Get()) {
      for (int i = 0; i < 4; ++i) d.colour[i] = context->GetDrawColour()[i];
      d.model = context->Model().Top().matrix;
    }
    if (request.streams != nullptr && request.streams->GetBuffer()) {
      const auto* floats = static_cast<const float*>(request.streams->Data());
      d.vertices.assign(floats, floats + request.streams->GetBuffer()->Size() / 4);
    }
    requests_.push_back(d);
    return 0;
  }
  const std::vector<RecordedDraw>& Requests() const { return requests_; }
  void Clear() { requests_.clear(); }

 private:
  std::vector<RecordedDraw> requests_;
};

class DrawObjTest : public testing::Test {
 protected:
  void SetUp() override {
    GraphMem::Init(1 << 20, 0, false);
    ASSERT_GE(QglContext::Create(&params_), 0);
    region_.assign(8 << 20, 0);
    pool_ = UniqueForTest<SurfacePool>(region_.data(), 8 << 20, "TovQelTestPool", &no_abort_, 0);
    SetDefaultSurfacePool(pool_.get());
    auto drawer = SharedForTest<RecordingDrawer>();
    drawer_ = drawer.Get();
    SetDrawContextForTesting(drawer);
  }
  void TearDown() override {
    SetDrawContextForTesting(nullptr);
    SetDefaultSurfacePool(nullptr);
    pool_.reset();
    QglContext::Destroy();
    GraphMem::Term();
  }
  RefPtr<Surface> MakeSurface(int16_t w, int16_t h, int32_t format = 6) {
    return RefPtr<Surface>(NewForTest<Surface>(pool_.get(), w, h, format, 1, 1, 1));
  }

  FakeGpuDevice gpu_;
  QglContextParams params_{4194304, 0};
  std::vector<uint8_t> region_;
  HeapAllocatorOptions no_abort_{{}, 1, 0, 0};
  std::unique_ptr<SurfacePool> pool_;
  RecordingDrawer* drawer_ = nullptr;  // owned by the draw context
};

}  // namespace qel::test
