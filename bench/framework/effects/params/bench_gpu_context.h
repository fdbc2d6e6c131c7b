// A Qgl context over a test GPU device for the effect benchmarks, made for
// one benchmark run and taken down after it.
#pragma once

#include <benchmark/benchmark.h>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"

namespace qel::bench {

// Brings up graphics memory and then the global Qgl context in its constructor, and takes them
// down in reverse order in its destructor. When the context can't be created, the benchmark is
// marked as skipped and Get() returns null, so a caller has to test Get() before calling Layout(),
// which dereferences the context.
class BenchGpuContext {
 public:
  BenchGpuContext(benchmark::State& state, uint32_t graphics_bytes) {
    GraphMem::Init(graphics_bytes, 0, false);
    const QglContextParams params{4194304, 0};
    if (QglContext::Create(&params) < 0) {
      state.SkipWithError("no context");
      return;
    }
    context_ = QglContext::Get();
    context_->GetDefaultAllocator(&allocator_);
  }
  ~BenchGpuContext() {
    // Dropped by hand because a member is otherwise released after this body, when the context and
    // graphics memory are already gone.
    allocator_ = nullptr;
    if (context_ != nullptr) QglContext::Destroy();
    GraphMem::Term();
  }
  BenchGpuContext(const BenchGpuContext&) = delete;
  BenchGpuContext& operator=(const BenchGpuContext&) = delete;

  QglContext* Get() const { return context_; }
  const SharedRef<QglBufferAllocator>& Allocator() const { return allocator_; }
  SharedRef<QglVertexLayout> Layout(uint32_t kind) const {
    SharedRef<QglVertexLayout> layout;
    QglVertexLayout::Lookup(&layout, context_->LayoutCache(), kind, 0);
    return layout;
  }

 private:
  QglContext* context_ = nullptr;
  SharedRef<QglBufferAllocator> allocator_;
};

}  // namespace qel::bench
