// What a GPU context keeps between calls: the programs and uniform buffers
// of the next draw, texture units, vertex streams, render state and the
// open scene. Internal to the stand-in.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/gpu/program_store.h"
#include "platform/gpu/texture_record.h"
#include "platform/gpu/tov_rvx.h"

namespace platform::gpu {

// A reserved default uniform buffer: the floats of one program's uniforms.
struct UniformSlice {
  static constexpr uint32_t kMagic = 0x55565852;  // "RXVU"
  uint32_t magic = kMagic;
  const TovRvxProgram* program = nullptr;
  std::vector<float> values;
};

struct TextureUnit {
  bool bound = false;
  uint32_t texture = 0;  // GL name
  SamplerSettings sampler;
};

struct DepthBuffer {
  uint32_t renderbuffer = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  // Content identity (texture_registry.h): a new one whenever GL's depth
  // may have changed.
  uint64_t content = 0;
  // The key of the frame whose depth writes the buffer holds, when nothing
  // else wrote it since (frame_reuse.h); empty otherwise.
  std::vector<uint8_t> written_by;
};

struct ColorSurfaceRecord {
  static constexpr uint32_t kMagic = 0x53435852;  // "RXCS"
  uint32_t magic;
  uint32_t format;
  uint32_t type;
  uint32_t mode_a;
  uint32_t mode_b;
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint8_t* data;
  uint32_t clip[4];
  uint32_t clip_set;
};
static_assert(sizeof(ColorSurfaceRecord) <= kTovRvxColorSurfaceRecordSize);

struct DepthStencilRecord {
  static constexpr uint32_t kMagic = 0x53445852;  // "RXDS"
  uint32_t magic;
  uint32_t format;
  uint32_t type;
  uint32_t stride;
  void* data;
  uint32_t mode_a;
  uint32_t mode_b;
};
static_assert(sizeof(DepthStencilRecord) <= kTovRvxDepthStencilRecordSize);

struct SceneState {
  bool open = false;
  uint32_t texture = 0;  // GL texture drawn into
  uint32_t level = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  const void* color_record = nullptr;
  uint32_t clip[4] = {};  // inclusive
  bool depth = false;
  DepthBuffer* depth_buffer = nullptr;  // the context's, while `depth`
};

// Stages index the per-stage arrays.
inline constexpr int kVertexSide = 0;
inline constexpr int kFragmentSide = 1;
inline constexpr uint32_t kSlicesPerStage = 8;

}  // namespace platform::gpu

struct TovRvxContext {
  TovRvxContextParams params;

  const TovRvxVertexProgram* vertex = nullptr;
  const TovRvxFragmentProgram* fragment = nullptr;
  std::array<std::array<platform::gpu::UniformSlice, platform::gpu::kSlicesPerStage>, 2> slices;
  std::array<uint32_t, 2> next_slice{};
  std::array<platform::gpu::UniformSlice*, 2> current_slice{};
  std::array<std::array<platform::gpu::TextureUnit, platform::gpu::kUnitsPerStage>, 2> units;
  std::array<const uint8_t*, 4> streams{};

  // Render state as the platform gave it.
  uint32_t depth_compare = 7;  // always
  bool depth_write = true;
  uint32_t back_depth_write = 0;
  uint32_t face_mode = 0;
  float viewport[6] = {0, 0, 0, 0, 0.5f, 0.5f};
  uint32_t region_mode = 0;
  uint32_t region[4] = {};
  uint32_t recorded[6] = {};  // states A, B, C, H, query I, transform B

  platform::gpu::SceneState scene;
  uint32_t framebuffer = 0;
  std::map<std::pair<const void*, uint32_t>, platform::gpu::DepthBuffer> depth_buffers;
  std::map<uint64_t, uint32_t> samplers;  // sampler settings -> GL sampler object
  uint32_t enabled_inputs = 0;            // vertex attribute arrays switched on
  uint64_t applied_epoch = ~0ull;         // State().gl_epoch when GL state was last set
  // What the framebuffer holds while it is bound for draws (target_bound).
  uint32_t bound_texture = 0;
  uint32_t bound_level = 0;
  uint32_t bound_depth = 0;
  bool target_bound = false;
};
