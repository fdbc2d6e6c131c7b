// Surfaces from any image with any options, into a small pool: detection,
// decoding, clip and size, the converters, the level writers, padding and
// colour tables. The GPU stand-in only describes the texture records; no
// texture is used, so nothing reaches GL. Input: a 16-byte control head, then the image.
//   0  flags: 1 clip, 2 output size, 4 keep aspect, 8 tiled layout request,
//      16 size limit, 32 through a file, 64 streamed from the file
//   1-4  clip x, y (signed), width, height    5-6  output width, height
//   7  scale mode    8  quarter turns    9  flip mode
//   10 target format (an index into kTargets)    11  its option
//   12 border    13  size limit in KiB    14-15  read offset, read length
#include <cstdint>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_image_options.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/resource/file/memory_file.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace {

constexpr int32_t kTargets[] = {-1, 4, 16, 18, 20, 0, 22};
constexpr uint32_t kPoolBytes = 4u << 20;

qel::SurfacePool& Pool() {
  static std::vector<uint8_t> region(kPoolBytes);
  static const qel::HeapAllocatorOptions no_abort{{}, 1, 0, 0};
  static qel::SurfacePool pool(region.data(), kPoolBytes, "TovQelFuzzPool", &no_abort, 0);
  return pool;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  const uint8_t* head = data;
  const std::vector<uint8_t> image(data + 16, data + size);
  qel::SurfaceImageOptions o;
  if ((head[0] & 1) != 0) {
    o.clip_x = static_cast<int8_t>(head[1]);
    o.clip_y = static_cast<int8_t>(head[2]);
    o.clip_width = head[3];
    o.clip_height = head[4];
  }
  if ((head[0] & 2) != 0) {
    o.output_width = head[5];
    o.output_height = head[6];
  }
  o.keep_aspect = (head[0] & 4) != 0 ? 1 : 0;
  o.layout_request = (head[0] & 8) != 0 ? 3 : 0;
  if ((head[0] & 16) != 0) o.size_limit_kib = head[13];
  o.scale_mode = head[7] % 10;
  o.rotation = head[8] % 4;
  o.flip = head[9] % 3;
  o.target_format = kTargets[head[10] % (sizeof(kTargets) / sizeof(kTargets[0]))];
  o.target_option = head[11] % 5;
  o.border = head[12] % 4;
  o.read_offset = head[14];
  o.read_length = head[15];
  o.stream = (head[0] & 64) != 0 ? 1 : 0;

  qel::RefPtr<qel::Surface> surface;
  if ((head[0] & 32) != 0) {
    qel::SharedRef<qel::File> file =
        qel::MemoryFile::Create(image.data(), static_cast<uint32_t>(image.size()));
    static_cast<void>(qel::Surface::CreateFromFile(&surface, &Pool(), file, &o));
  } else {
    static_cast<void>(qel::Surface::CreateFromImage(&surface, &Pool(), image.data(),
                                                    static_cast<uint32_t>(image.size()), &o));
  }
  if (surface) {
    const uint32_t fill = head[13];
    static_cast<void>(surface->PadLevelEdges(0, &fill, 0));
    static_cast<void>(surface->BuildMipLevels());
  }
  return 0;
}
