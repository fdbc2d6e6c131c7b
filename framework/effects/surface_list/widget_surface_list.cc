/*
 * Draws a textured quad into the target of each listed entry that is due, choosing the texture by
 * the entry's source kind. The list, program, quad and display are program-wide and set from
 * outside, and DrawAll runs the global list. Draw prepares the shared sources once, then gives
 * every due entry its own scene. An entry's state decides whether it is skipped, delayed, drawn
 * once or drawn on each pass.
 */
#include "framework/effects/surface_list/widget_surface_list.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "platform/gpu/tov_rvx.h"

namespace qel {
namespace {

constexpr uint32_t kFilter = 1;
constexpr uint32_t kCullNone = 0;
constexpr uint32_t kBlending = 0;
constexpr uint32_t kDepthTest = 3;
constexpr uint32_t kBothFaces = 3;

struct Globals {
  WidgetSurfaceList* list = nullptr;
  WidgetSurfaceProgram* program = nullptr;
  QuadMesh quad;
  Surface* display = nullptr;
};

// Built on the first call, so it does not depend on the initialisation order of other globals.
Globals& TheGlobals() {
  static Globals globals;
  return globals;
}

// A texture record over one buffer of `surface`, at the surface's own size
// and format, with both filters 1; false when there is nothing to show.
bool ShowBuffer(void* record, Surface* surface, int32_t buffer) {
  if (surface == nullptr) return false;
  void* pixels = surface->Lock(buffer);
  surface->Unlock();
  if (pixels == nullptr) return false;
  GpuDevice& gpu = Gpu();
  // Negative sizes are clamped before the cast, since -1 would turn into 4294967295.
  const auto width = static_cast<uint32_t>(std::max<int16_t>(surface->GetWidth(), 0));
  const auto height = static_cast<uint32_t>(std::max<int16_t>(surface->GetHeight(), 0));
  // Rows are stepped by the padded width, not the visible one: a surface 100 wide and padded to
  // 128 needs a row length of 128.
  const auto row_length = static_cast<uint32_t>(std::max<int16_t>(surface->GetPaddedWidth(), 0));
  const auto format = static_cast<uint32_t>(surface->GetGpuTextureFormat());
  if (gpu.TextureInitA(record, pixels, format, width, height, 0, row_length) < 0) return false;
  (void)gpu.TextureSetFilterB(record, kFilter);
  (void)gpu.TextureSetFilterA(record, kFilter);
  return true;
}

// The two records mean something only while their flag is true; an unset flag makes Draw pass null
// instead of a zeroed record.
struct PreparedSources {
  alignas(16) uint8_t buffer_zero[kTovRvxTextureRecordSize] = {};
  alignas(16) uint8_t previous[kTovRvxTextureRecordSize] = {};
  bool has_buffer_zero = false;
  bool has_previous = false;
  const void* display = nullptr;
};

}  // namespace

WidgetSurfaceList::~WidgetSurfaceList() {
  for (WidgetSurfaceEntry* entry : entries_) delete entry;
}

WidgetSurfaceList*& WidgetSurfaceList::Global() { return TheGlobals().list; }
void WidgetSurfaceList::SetProgram(WidgetSurfaceProgram* program) {
  TheGlobals().program = program;
}
void WidgetSurfaceList::SetQuad(const QuadMesh& quad) { TheGlobals().quad = quad; }
void WidgetSurfaceList::SetDisplaySurface(Surface* display) { TheGlobals().display = display; }

// The list takes ownership and its destructor deletes each stored pointer, so an entry must be
// added only once.
void WidgetSurfaceList::Add(WidgetSurfaceEntry* entry) {
  if (entry != nullptr) entries_.push_back(entry);
}

void WidgetSurfaceList::DrawAll() {
  if (WidgetSurfaceList* list = Global(); list != nullptr) list->Draw();
}

// Works on the global list. An entry that is not found there is left alone and stays the caller's;
// a found one is deleted, so the caller's pointer is dead afterwards.
void WidgetSurfaceList::Remove(WidgetSurfaceEntry* entry) {
  WidgetSurfaceList* list = Global();
  if (list == nullptr || entry == nullptr) return;
  auto found = std::find(list->entries_.begin(), list->entries_.end(), entry);
  if (found == list->entries_.end()) return;
  list->entries_.erase(found);
  entry->source = nullptr;
  entry->target = nullptr;
  delete entry;
}

void WidgetSurfaceList::Draw() {
  QglContext* context = QglContext::Get();
  if (entries_.empty() || context == nullptr) return;
  GpuDevice& gpu = Gpu();
  Globals& globals = TheGlobals();

  // The shared sources: both buffers of the current target at its own size
  // and format, and the display's current image.
  PreparedSources prepared;
  // The current target is read once, before any entry begins drawing to its own target, so all
  // entries share the same source surface.
  if (Surface* current = context->GetCurrentTargetSurface(); current != nullptr) {
    prepared.has_buffer_zero = ShowBuffer(prepared.buffer_zero, current, 0);
    int32_t previous = 0;
    prepared.has_previous = current->GetBufferIndex(0, &previous) >= 0 &&
                            ShowBuffer(prepared.previous, current, previous);
  }
  if (globals.display != nullptr) prepared.display = globals.display->GetCurrentTexture();

  for (WidgetSurfaceEntry* entry : entries_) {
    if (entry->state == WidgetSurfaceEntry::kIdle) continue;
    // A delayed entry takes three passes: the first only turns kNextFrame into kOnce, the second
    // draws it and sets kIdle, and the third skips it.
    if (entry->state == WidgetSurfaceEntry::kNextFrame) {
      entry->state = WidgetSurfaceEntry::kOnce;
      continue;
    }
    Surface* target = entry->target.Get();
    // Without a target the quad goes to whatever target the context already has.
    if (target != nullptr) (void)target->BeginDraw();
    context->BeginScene(0);
    context->SetCullMode(kCullNone);
    context->Disable(kDepthTest);
    context->SetDepthWrite(0, kBothFaces);
    context->SetColorMask(1, 1, 1, 1);
    context->Disable(kBlending);

    // Declared outside the switch because the record must still exist when the quad is drawn.
    alignas(16) uint8_t own[kTovRvxTextureRecordSize] = {};
    const void* record = nullptr;
    switch (entry->source_kind) {
      case WidgetSurfaceEntry::kPreviousBuffer:
        record = prepared.has_previous ? prepared.previous : nullptr;
        break;
      case WidgetSurfaceEntry::kDisplay:
        record = prepared.display;
        break;
      case WidgetSurfaceEntry::kBufferZero:
        record = prepared.has_buffer_zero ? prepared.buffer_zero : nullptr;
        break;
      case WidgetSurfaceEntry::kSource:
        record = ShowBuffer(own, entry->source.Get(), 0) ? own : nullptr;
        break;
      default:
        break;
    }
    // With no record, or when binding fails, the quad is skipped, but the scene is still closed
    // and a kOnce entry still becomes idle.
    const bool bound =
        record != nullptr && gpu.SetTextureB(context->GetGpuContext(), 0, record) >= 0;
    if (bound && globals.program != nullptr) {
      globals.program->SetMatrix(Matrix4::Identity());
      globals.program->SetColour(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
      globals.program->Bind();
      DrawQuadMesh(context, globals.quad);
      globals.program->Unbind();
    }
    // The scene ends before the target's EndDraw, mirroring the order in which they were opened.
    context->EndScene(nullptr, 0);
    if (target != nullptr) (void)target->EndDraw();
    if (entry->state == WidgetSurfaceEntry::kOnce) entry->state = WidgetSurfaceEntry::kIdle;
  }
}

}  // namespace qel
