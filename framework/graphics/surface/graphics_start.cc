#include "framework/graphics/surface/graphics_start.h"

#include <cmath>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_result.h"
#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/input/input_snapshot.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kVerticalLens = 1;
constexpr int32_t kCameras = 2;

struct GraphicsState {
  GraphicsStartParams start;
  GraphicsUtilityParams utility;
  SharedRef<BasicDrawer> draw_context;
  bool gpu_started = false;
  bool frame_seen = false;
  uint32_t last_frame = 0;
};

GraphicsState& State() {
  static GraphicsState* const state = new GraphicsState();  // outlives static exit
  return *state;
}

void Skipped(const char* where, const char* what) {
  tovKernelPrintf("[INFO]%s: no %s registered; skipped\n", where, what);
}

uint32_t StartFlags(int32_t mode) {
  switch (mode) {
    case DisplaySurface::kModeOwnMemory:
      return 2;
    case DisplaySurface::kModeSharedOwner:
      return 6;
    default:
      return 10;
  }
}

// Both cameras take the display's aspect: their projections are updated,
// then each that keeps no projection of its own gets a new frustum.
void SetUpEffectCameras(const EffectWorldSeam& world, float aspect) {
  void* cameras[kCameras] = {};
  for (int32_t i = 0; i < kCameras; ++i) {
    cameras[i] = world.get_camera != nullptr ? world.get_camera(i) : nullptr;
    if (cameras[i] != nullptr && world.update_projection != nullptr) {
      world.update_projection(cameras[i], 1.0f);
    }
  }
  if (world.get_lens == nullptr || world.set_frustum == nullptr) return;
  for (void* camera : cameras) {
    if (camera == nullptr) continue;
    const EffectCameraLens lens = world.get_lens(camera);
    if (lens.custom_projection != 0) continue;
    const float reach = lens.near_distance * std::tan(lens.field_of_view / 2.0f);
    float right = reach;
    float top = reach;
    if (lens.mode == static_cast<int32_t>(kVerticalLens)) {
      right = top * aspect;
    } else {
      top = aspect != 0.0f ? right / aspect : 0.0f;
    }
    const float planes[4] = {-right, right, -top, top};
    const Matrix4 frustum = Matrix4::Frustum(planes[0], planes[1], planes[2], planes[3],
                                             lens.near_distance, lens.far_distance);
    world.set_frustum(camera, frustum, planes, aspect);
  }
}

}  // namespace

void SetupDisplaySize(GraphicsStartParams* out, uint32_t width, uint32_t height, uint32_t word) {
  out->display_width = width;
  out->display_height = height;
  out->display_word = word;
}

int32_t GraphicsStart(const GraphicsStartParams& params) {
  GraphicsState& state = State();
  // Kept first, so that GraphicsStop knows the mode after a failed start.
  state.start = params;
  const int32_t mode = params.display_mode;
  if (mode != DisplaySurface::kModeSupplied) {
    const bool queued =
        mode == DisplaySurface::kModeOwnMemory || mode == DisplaySurface::kModeSharedOwner;
    TovRvxInitializeParams init{};
    init.flags = StartFlags(mode);
    init.word1 = 1;
    init.display_callback = queued ? &DisplaySurface::DisplayCallback : nullptr;
    init.display_record_size = queued ? DisplaySurface::kCallbackRecordSize : 0;
    init.parameter_buffer_size = params.parameter_buffer_size;
    const int32_t rc = Gpu().Initialize(&init, params.parameter_buffer_size, 2, 1);
    if (rc < 0) {
      tovKernelPrintf("[ERROR]GraphicsStart: %08x\n", static_cast<uint32_t>(rc));
    } else {
      state.gpu_started = true;
    }
  }
  GraphMem::Init(params.system_heap_size, params.video_heap_size,
                 mode == DisplaySurface::kModeSupplied);
  // A heap that was asked for and could not be built leaves the GPU context
  // without the memory its buffers come from: every draw would then find no
  // room and the screen stay blank while the program goes on as if it
  // showed something. Graphics do not start without it.
  const bool system_missing = params.system_heap_size != 0 && !GraphMem::GetSystemHeap().Lock();
  const bool video_missing = params.video_heap_size != 0 && !GraphMem::GetVideoHeap().Lock();
  if (system_missing || video_missing) {
    tovKernelPrintf("[ERROR]GraphicsStart: no memory for the graphics heaps: %08x\n",
                    static_cast<uint32_t>(kQglErrorNoMemory));
    GraphicsStop();
    return kQglErrorNoMemory;
  }
  QglContextParams context{};
  context.ring_buffer_size = static_cast<int32_t>(params.ring_buffer_size);
  context.mode = mode;
  if (const int32_t rc = QglContext::Create(&context); rc < 0) {
    tovKernelPrintf("[ERROR]GraphicsStart: %08x\n", static_cast<uint32_t>(rc));
    // Nothing stays half-started: the graphics memory and the GPU library go
    // again (a stop after this finds nothing more to do).
    GraphicsStop();
    return rc;
  }
  FrameCounter::Reset();
  state.frame_seen = false;
  // A supplied frame is content from the start.
  if (mode == DisplaySurface::kModeSupplied) DisplaySurface::SetContentReady(true);
  return 0;
}

void GraphicsStop() {
  GraphicsState& state = State();
  QglContext::Destroy();
  GraphMem::Term();
  if (state.start.display_mode != DisplaySurface::kModeSupplied && state.gpu_started) {
    (void)Gpu().Terminate();
    state.gpu_started = false;
  }
}

int32_t GraphicsUtilityInit(const GraphicsUtilityParams& params) {
  GraphicsState& state = State();
  // Each part that cannot be made is named; the first one's code is the
  // answer. Drawing without any of them would show a screen short of what
  // the program thinks it shows, so the caller must not go on as if it had
  // started.
  int32_t failure = 0;
  const auto fail = [&failure](const char* what, int32_t code) {
    tovKernelPrintf("[ERROR]GraphicsUtilityInit: %s: %08x\n", what, static_cast<uint32_t>(code));
    if (failure == 0) failure = code;
  };
  if (QglContext* context = QglContext::Get()) {
    const int32_t viewport[4] = {0, 0, static_cast<int32_t>(params.viewport_width),
                                 static_cast<int32_t>(params.viewport_height)};
    context->SetViewport(viewport);
  } else {
    tovKernelPrintf("[ERROR]GraphicsUtilityInit: no GPU context\n");
  }

  const EffectWorldSeam& world = GetEffectWorldSeam();
  if (world.create_world != nullptr) {
    if (const int32_t rc = world.create_world(); rc < 0) fail("no memory for the effect world", rc);
    const float aspect =
        params.viewport_height != 0
            ? static_cast<float>(params.viewport_width) / static_cast<float>(params.viewport_height)
            : 0.0f;
    SetUpEffectCameras(world, aspect);
  } else {
    Skipped("GraphicsUtilityInit", "effect world");
  }

  if (params.surface_pool_size != 0) {
    GlobalPtr<SurfacePool> pool =
        MakeGlobal<SurfacePool>(params.surface_pool_base, params.surface_pool_size,
                                "TovQelGUtilDefaultSurfacePool", nullptr, 0);
    if (pool == nullptr) {
      // The pool there was (if any) stays the default.
      fail("no memory for the default surface pool", kQglErrorNoMemory);
    } else {
      SurfacePool* old = GetDefaultSurfacePool();
      SetDefaultSurfacePool(pool.Detach());
      delete old;
    }
  }

  // The old draw context goes with the last draw object that holds it.
  MustTest<SharedRef<BasicDrawer>> made_draw_context = MakeShared<BasicDrawer>();
  state.draw_context = made_draw_context ? made_draw_context.Take() : nullptr;
  if (!state.draw_context) fail("no memory for the draw context", kQglErrorNoMemory);
  state.utility = params;

  if (params.skip_text == 0) {
    TextStartParams text;
    text.surface_memory = params.text_pool_base;
    text.surface_memory_size = params.text_pool_size;
    text.font_heap_size = params.font_heap_size;
    text.language = params.language;
    for (int i = 0; i < 4; ++i) text.font_memory[i] = params.font_memory[i];
    text.image_font_data = params.image_font_data;
    text.image_font_size = params.image_font_size;
    if (const TextSeam& seam = GetTextSeam(); seam.start != nullptr) {
      if (const int32_t rc = seam.start(text); rc < 0) fail("text start-up failed", rc);
    } else {
      Skipped("GraphicsUtilityInit", "text start-up");
    }
  }
  return failure;
}

void GraphicsUtilityTerm() {
  GraphicsState& state = State();
  if (const TextSeam& seam = GetTextSeam(); seam.term != nullptr) {
    seam.term();
  } else {
    Skipped("GraphicsUtilityTerm", "text shut-down");
  }
  state.draw_context = nullptr;
  SurfacePool* pool = GetDefaultSurfacePool();
  SetDefaultSurfacePool(nullptr);
  delete pool;
  if (const EffectWorldSeam& world = GetEffectWorldSeam(); world.destroy_world != nullptr) {
    world.destroy_world();
  } else {
    Skipped("GraphicsUtilityTerm", "effect world");
  }
}

int32_t GraphicsFrame() {
  GraphicsState& state = State();
  QglContext* context = QglContext::Get();
  if (context != nullptr) context->FrameTimeDelta();
  const uint32_t frame = FrameCounter::Get();
  if (state.frame_seen && frame == state.last_frame) return 0;
  state.frame_seen = true;
  state.last_frame = frame;
  PointerRecord* pointers = InputSnapshot::GetPointerRecord();
  InputSnapshot::UpdatePointers(pointers);
  InputSnapshot::FrameHook();
  InputSnapshot::UpdateKeys(InputSnapshot::GetKeyTable());
  if (context != nullptr) {
    const int32_t* viewport = context->TopViewport().viewport;
    pointers->viewportWidth = viewport[2] - viewport[0];
    pointers->viewportHeight = viewport[3] - viewport[1];
  }
  return 0;
}

int32_t GraphicsBeginFrame() { return 0; }

SharedRef<BasicDrawer>* GetDrawContext() { return &State().draw_context; }

const GraphicsStartParams& GetGraphicsStartParams() { return State().start; }
const GraphicsUtilityParams& GetGraphicsUtilityParams() { return State().utility; }

}  // namespace qel
