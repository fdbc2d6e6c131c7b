// The one routine that sizes pixel memory: padded size, row pitch,
// alignment and buffer size from a size, a format, a layout and a usage.
#pragma once

#include <cstdint>

namespace qel {

struct SurfaceLayoutRequest {
  int16_t width = 0;
  int16_t height = 0;
  int32_t format = 0;
  int32_t layout = 0;
  uint32_t shift = 0;       // of the format
  int32_t mip_count = 1;
  int32_t pitch = 0;        // bytes; 0 = computed
  int32_t usage = 0;
  int32_t buffer_count = 1;
};

struct SurfaceLayout {
  int16_t padded_width = 0;
  int16_t padded_height = 0;
  int32_t pitch = 0;
  int16_t alignment_shift = 0;  // in: the caller's; out: raised by the rules
  int32_t buffer_size = 0;
};

// For a layout outside 1..3 the padded size becomes 0 and the other fields
// are left as they were.
void ComputeSurfaceLayout(const SurfaceLayoutRequest& request, SurfaceLayout* layout);

int32_t GetSurfaceBufferSize(int32_t usage, int16_t width, int16_t height, int32_t format,
                             int32_t layout, int32_t mip_count, int32_t pitch,
                             int16_t alignment_shift, int32_t buffer_count);
// Usage 1, one level, no pitch, alignment shift 1, one buffer.
int32_t GetRenderTargetBufferSize(int16_t width, int16_t height, int32_t format, int32_t layout);

}  // namespace qel
