#include "framework/app/plugin/texture_items.h"

#include <cstring>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_image_options.h"
#include "framework/resource/cxml/cxml_element.h"
#include "framework/runtime/compress/decompress.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::app {
namespace {

// A pair from a one- or two-value array attribute, else the default.
template <typename T, typename Read>
void ReadPair(const CxmlElement& item, const char* name, T fallback, T out[2], Read read) {
  const T* values = nullptr;
  uint32_t count = 0;
  out[0] = out[1] = fallback;
  if ((item.*read)(name, &values, &count) < 0 || values == nullptr || count == 0) return;
  out[0] = values[0];
  out[1] = count >= 2 ? values[1] : values[0];
}

}  // namespace

uint16_t DivisionMode(const char* text, uint32_t length) {
  struct Mode {
    const char* text;
    uint16_t mode;
  };
  constexpr Mode kModes[] = {{"3x3", 3}, {"3x1", 2}, {"1x3", 1}, {"5x3", 5}, {"3x5", 4}};
  if (text == nullptr || length != 3) return 0;
  for (const Mode& m : kModes) {
    if (std::memcmp(text, m.text, 3) == 0) return m.mode;
  }
  return 0;
}

void ApplyTextureDivision(Surface* surface, const CxmlElement& item) {
  if (surface == nullptr || item.IsEmpty()) return;
  const char* mode_text = nullptr;
  uint32_t mode_length = 0;
  if (item.GetStringAttribute("div_mode", &mode_text, &mode_length) < 0) mode_text = nullptr;
  surface->SetDivMode(DivisionMode(mode_text, mode_length));
  float horizontal[2];
  float vertical[2];
  float stretch[2];
  ReadPair<float>(item, "div_ratio_h", 0.33333334f, horizontal, &CxmlElement::GetFloatArrayAttribute);
  ReadPair<float>(item, "div_ratio_v", 0.33333334f, vertical, &CxmlElement::GetFloatArrayAttribute);
  surface->SetDivRatio(horizontal, vertical);
  ReadPair<float>(item, "div_ratio_stretch", 0.0f, stretch, &CxmlElement::GetFloatArrayAttribute);
  surface->SetDivStretch(stretch);
  int32_t margin_h[2];
  int32_t margin_v[2];
  ReadPair<int32_t>(item, "margin_h", 0, margin_h, &CxmlElement::GetIntArrayAttribute);
  ReadPair<int32_t>(item, "margin_v", 0, margin_v, &CxmlElement::GetIntArrayAttribute);
  surface->margins[0] = static_cast<int16_t>(margin_h[0]);
  surface->margins[1] = static_cast<int16_t>(margin_v[1]);
  surface->margins[2] = static_cast<int16_t>(margin_h[1]);
  surface->margins[3] = static_cast<int16_t>(margin_v[0]);
}

void CreateTextureSurface(RefPtr<Surface>* out, SurfacePool* pool, HeapAllocator* heap,
                          const void* data, uint32_t size, bool compressed,
                          uint32_t inflated_size) {
  *out = RefPtr<Surface>();
  SurfaceImageOptions options;
  options.decode_heap = heap;
  if (!compressed) {
    (void)Surface::CreateFromImage(out, pool, data, size, &options);
    return;
  }
  HeapAllocator* from = heap != nullptr ? heap : GetGlobalHeap();
  if (from == nullptr || inflated_size == 0) return;
  void* buffer = from->Alloc(inflated_size);
  if (buffer == nullptr) return;
  const int32_t inflated = Decompress(buffer, inflated_size, data, size, kDecompressZlib);
  if (inflated < 0) {
    tovKernelPrintf("Plugin: texture does not inflate (0x%08x)\n", static_cast<uint32_t>(inflated));
  } else {
    (void)Surface::CreateFromImage(out, pool, buffer, static_cast<uint32_t>(inflated), &options);
  }
  from->Free(buffer);
}

}  // namespace qel::app
