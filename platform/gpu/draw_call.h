// One draw as GL is to see it. Internal to the stand-in; GL thread only.
//
// A draw is captured when the program asks for it: its render target, the
// fixed-function state in GL's own terms, the programs with every uniform
// value the draw leaves with GL, the texture units, the vertex attributes
// and the memory GL reads for them and for the indices. Issuing the call
// hands all of that to GL, so that a call issued later (frame_reuse.h) draws
// exactly what it would have drawn at once, provided that what it names by
// content (textures, the render target, the depth buffer) is as it was.
// Keep() copies the memory the draw reads, for a call that waits.
//
// A call's key is its bytes as a comparison sees them: everything that
// decides what the draw writes, textures and targets by the content
// identities the registry gives them (texture_registry.h), never by the GL
// names that a later object may be given again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gpu/rvx_context_state.h"

namespace platform::gpu {

// Where a draw goes: the GL names of the colour texture (with its level)
// and of the depth renderbuffer (0: none).
struct DrawTarget {
  uint32_t texture = 0;
  uint32_t level = 0;
  uint32_t depth = 0;
  bool operator==(const DrawTarget&) const = default;
};

// The fixed-function state of a draw, as the arguments of the GL calls that
// set it. Words only, so that its bytes are its value.
struct FixedState {
  int32_t viewport[4] = {};  // x, y, width, height
  float depth_range[2] = {};
  int32_t scissor[4] = {};   // x, y, width, height; the test is on inside a scene
  uint32_t depth_test = 0;
  uint32_t depth_func = 0;
  uint32_t depth_write = 0;
  uint32_t cull = 0;
  uint32_t cull_face = 0;
  uint32_t colour_mask = 0;  // bit 0 red, 1 green, 2 blue, 3 alpha
  uint32_t blend = 0;
  uint32_t blend_equation[2] = {};  // colour, alpha
  uint32_t blend_factor[4] = {};    // source colour, destination colour, source alpha, destination alpha
};

struct TextureUse {
  uint32_t gl_unit = 0;
  uint32_t texture = 0;
  uint32_t sampler = 0;   // the GL sampler object of `settings`
  uint64_t content = 0;   // the texture's content identity when the draw was asked for
  SamplerSettings settings;
};

struct AttributeUse {
  uint32_t location = 0;
  uint32_t components = 0;
  uint32_t type = 0;  // GL_FLOAT or GL_HALF_FLOAT
  uint32_t stride = 0;
  uint32_t divisor = 0;
  uint32_t stream = 0;
  uint32_t offset = 0;
};

struct DrawCall {
  DrawTarget target;
  uint64_t target_content = 0;
  // The depth buffer's identity and content, and how the draw uses it: it
  // reads depth when its test compares (any function but "always"), and
  // writes it when the test is on with depth writes.
  DepthBuffer* depth_buffer = nullptr;
  bool reads_depth = false;
  bool writes_depth = false;
  // A program samples a unit with no texture bound: the draw reads what GL
  // was left holding there, which no key can name.
  bool reads_unbound_unit = false;
  FixedState fixed;
  uint32_t pipeline = 0;
  TovRvxProgram* vertex = nullptr;
  TovRvxProgram* fragment = nullptr;
  std::vector<float> vertex_values;
  std::vector<float> fragment_values;
  std::array<float, kUnitsPerStage> vertex_bias{};
  std::array<float, kUnitsPerStage> fragment_bias{};
  std::vector<TextureUse> textures;
  std::vector<AttributeUse> attributes;
  // Where GL reads each stream, and how many bytes from there.
  std::array<const uint8_t*, 4> streams{};
  std::array<uint64_t, 4> stream_bytes{};
  const uint8_t* indices = nullptr;
  uint64_t index_bytes = 0;
  uint32_t mode = 0;        // GL primitive
  uint32_t index_type = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
  uint32_t count = 0;
  uint32_t instances = 0;   // 0: not instanced
  std::vector<uint8_t> kept;  // the streams and indices, once Keep() copied them

  // Copies what the draw reads from the program's memory into the call.
  void Keep();
};

// The draw the context's state describes now: 0, or the code of a draw that
// cannot be made (with a debug line where the platform gives one). GL
// thread: sampler objects and a pipeline may be made.
int32_t CaptureDrawCall(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                        const void* indices, uint32_t count, uint32_t instances, DrawCall* call);
// Hands the call to GL.
void IssueDrawCall(TovRvxContext* context, const DrawCall& call);
// Appends the call's key; `target_at` receives where in the key the content
// identity of the call's colour target lies (8 bytes). A comparison of what
// the call writes to depth leaves those bytes out: that does not depend on
// the target's texels (blending comes after the depth test and write, and a
// texture the draw samples is among its textures, by content).
void AppendDrawKey(const DrawCall& call, std::vector<uint8_t>* key, size_t* target_at);

}  // namespace platform::gpu
