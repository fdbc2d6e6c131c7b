#include "framework/widget/screen/graphics_backend.h"

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/surface/surface.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

GraphicsBackend* g_installed = nullptr;

}  // namespace

GraphicsBackend& GraphicsBackend::Get() {
  static GraphicsBackend fallback;
  return g_installed != nullptr ? *g_installed : fallback;
}

void GraphicsBackend::Install(GraphicsBackend* backend) { g_installed = backend; }

void* GraphicsBackend::AllocMemory(uint32_t size, const char* name) {
  return GraphMem::Alloc(0, size, name, 0);
}

void GraphicsBackend::FreeMemory(void* block) {
  if (block != nullptr) GraphMem::Free(0, block);
}

void GraphicsBackend::SkipNextClear(Surface* surface) {
  if (surface != nullptr) surface->MarkCleared();
}

Surface* GraphicsBackend::CreateSurfaceFromImage(SurfacePool* pool, const uint8_t* data,
                                                 uint32_t size, int32_t* result) {
  if (result != nullptr) *result = kWidgetNoDecoder;
  return nullptr;
}

}  // namespace qel::widget
