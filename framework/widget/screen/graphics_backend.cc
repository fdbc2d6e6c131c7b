#include "framework/widget/screen/graphics_backend.h"

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/render_hook_list.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_image_options.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

// The display surface's fixed parameters: colour format 4, linear layout,
// two buffers, depth format 0x65 in the linear layout.
constexpr int32_t kDisplayColorFormat = 4;
constexpr int32_t kDisplayLayout = 1;
constexpr int32_t kDisplayBuffers = 2;
constexpr int32_t kDisplayDepthFormat = 0x65;
constexpr int32_t kDisplayDepthLayout = 1;

GraphicsBackend* g_installed = nullptr;

DisplaySurface* AsDisplay(Surface* surface) { return dynamic_cast<DisplaySurface*>(surface); }

}  // namespace

GraphicsBackend& GraphicsBackend::Get() {
  static GraphicsBackend graphics_layer;
  return g_installed != nullptr ? *g_installed : graphics_layer;
}

void GraphicsBackend::Install(GraphicsBackend* backend) { g_installed = backend; }

int32_t GraphicsBackend::GraphicsStart(const GraphicsStartParams& params) {
  return qel::GraphicsStart(params);
}

void GraphicsBackend::GraphicsStop() { qel::GraphicsStop(); }

int32_t GraphicsBackend::GraphicsUtilityInit(const GraphicsUtilityParams& params) {
  return qel::GraphicsUtilityInit(params);
}

void GraphicsBackend::GraphicsUtilityTerm() { qel::GraphicsUtilityTerm(); }

void* GraphicsBackend::AllocMemory(uint32_t size, const char* name) {
  return GraphMem::Alloc(0, size, name, 0);
}

void GraphicsBackend::FreeMemory(void* block) {
  if (block != nullptr) GraphMem::Free(0, block);
}

Surface* GraphicsBackend::CreateDisplaySurface(int32_t width, int32_t height,
                                               int32_t display_mode) {
  if (width < 1 || height < 1 || width > Surface::kMaxSize || height > Surface::kMaxSize) {
    return nullptr;
  }
  DisplaySurface* display = DisplaySurface::Create(
      static_cast<int16_t>(width), static_cast<int16_t>(height), kDisplayColorFormat,
      kDisplayLayout, kDisplayBuffers, kDisplayDepthFormat, kDisplayDepthLayout, display_mode);
  if (display == nullptr) return nullptr;
  display->AddRef();
  // A display that makes its own frames (its memory, or the shared frame
  // buffer it owns) and could not make them or their GPU objects shows
  // fewer frames than it is asked for, or none: no display at all is the
  // honest answer. A display of another process's frames takes them frame
  // by frame and says so in its frame state; without a GPU context (a start
  // of the UI layer that draws nothing, as tests make) no display can have
  // GPU objects, and the surface stands as the record of the display's size.
  const bool makes_its_frames = display_mode == DisplaySurface::kModeOwnMemory ||
                                display_mode == DisplaySurface::kModeSharedOwner;
  if (const int32_t rc = display->GetInitResult();
      rc < 0 && makes_its_frames && QglContext::Get() != nullptr) {
    tovKernelPrintf("[ERROR]CreateDisplaySurface: the display could not be set up: %08x\n",
                    static_cast<uint32_t>(rc));
    display->Release();
    return nullptr;
  }
  return display;
}

int32_t GraphicsBackend::ModeState(Surface* display) {
  const DisplaySurface* surface = AsDisplay(display);
  return surface != nullptr ? surface->GetDisplayMode() : 0;
}

int32_t GraphicsBackend::DisplayState(Surface* display) {
  const DisplaySurface* surface = AsDisplay(display);
  return surface != nullptr ? surface->GetFrameState() : 0;
}

void GraphicsBackend::BeginFrameLocked(Surface* display) {
  (void)Surface::BeginFrameLocked(display);
}

void GraphicsBackend::FlipLocked(Surface* display) { (void)Surface::FlipLocked(display); }

void GraphicsBackend::EndFrame(Surface* display) {
  if (display != nullptr) display->NextBuffer();
}

void GraphicsBackend::WaitFlip(Surface* display) {
  if (DisplaySurface* surface = AsDisplay(display); surface != nullptr) surface->WaitFlip();
}

void GraphicsBackend::SkipNextClear(Surface* surface) {
  if (surface != nullptr) surface->MarkCleared();
}

int32_t GraphicsBackend::GraphicsFrame(int32_t width, int32_t height, uint32_t word) {
  return qel::GraphicsFrame();
}

int32_t GraphicsBackend::GraphicsBeginFrame() { return qel::GraphicsBeginFrame(); }

void GraphicsBackend::CallRenderHooks() { RenderHookList::CallAll(); }

Surface* GraphicsBackend::CreateSurfaceFromImage(SurfacePool* pool, const uint8_t* data,
                                                 uint32_t size, int32_t* result) {
  RefPtr<Surface> surface;
  SurfaceImageOptions options;
  const int32_t rc = Surface::CreateFromImage(&surface, pool, data, size, &options);
  if (surface.Get() == nullptr) {
    int32_t code = options.result != 0 ? options.result : rc;
    if (code >= 0) code = -1;  // no surface is never a success
    if (result != nullptr) *result = code;
    return nullptr;
  }
  if (result != nullptr) *result = 0;
  return surface.Leak();
}

}  // namespace qel::widget
