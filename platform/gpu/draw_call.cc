/*
 * Turns the context's current drawing state into a DrawCall record and replays such records
 * through GL ES. CaptureDrawCall checks and resolves the state; the record's index and stream
 * pointers aim at the caller's memory until DrawCall::Keep copies the bytes into the record.
 * IssueDrawCall sends a record to GL and skips framebuffer, uniform and attribute-enable calls
 * that the context or program already notes as applied; a changed gl_epoch makes it reset the
 * bindings first. AppendDrawKey writes a draw's inputs out as bytes, with textures given by
 * content id and settings instead of GL name.
 */
#include "platform/gpu/draw_call.h"

#include <GLES3/gl32.h>

#include <algorithm>
#include <cstring>

#include "platform/gpu/program_store.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"
#include "platform/kernel/tov_kernel.h"

namespace platform::gpu {
namespace {

GLenum BlendFactor(uint32_t code) {
  switch (code) {
    case 0: return GL_ZERO;
    case 1: return GL_ONE;
    case 2: return GL_SRC_COLOR;
    case 3: return GL_ONE_MINUS_SRC_COLOR;
    case 4: return GL_SRC_ALPHA;
    case 5: return GL_ONE_MINUS_SRC_ALPHA;
    case 6: return GL_DST_COLOR;
    case 7: return GL_ONE_MINUS_DST_COLOR;
    case 8: return GL_DST_ALPHA;
    case 9: return GL_ONE_MINUS_DST_ALPHA;
    case 10: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// Codes 0 and 1 both add, so a zero colour operation beside a non-zero alpha one still gives GL a
// valid equation.
GLenum BlendOperation(uint32_t code) {
  switch (code) {
    case 2: return GL_FUNC_SUBTRACT;
    case 3: return GL_FUNC_REVERSE_SUBTRACT;
    case 4: return GL_MIN;
    case 5: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum AddressMode(uint32_t mode) {
  switch (mode) {
    case 0: return GL_REPEAT;
    case 1: return GL_MIRRORED_REPEAT;
    case 2: return GL_CLAMP_TO_EDGE;
    case 3: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_BORDER;
  }
}

uint32_t SamplerObject(TovRvxContext* context, const SamplerSettings& s) {
  // Each setting has its own bits, so different settings cannot share a key: both filters on,
  // mip_mode 512 and both address modes 2 give 1 + 2 + (512 << 2) + (2 << 18) + (2 << 26) =
  // 134744067. address_v reaches bit 33, hence 64 bits. The LOD bias is left out because it
  // reaches the shader as a uniform (ApplyBias), so samplers that differ only in bias share one
  // object.
  const uint64_t key = uint64_t{s.min_filter != 0} | uint64_t{s.mag_filter != 0} << 1 |
                       uint64_t{s.mip_mode & 0xFFFF} << 2 | uint64_t{s.address_u & 0xFF} << 18 |
                       uint64_t{s.address_v & 0xFF} << 26;
  const auto it = context->samplers.find(key);
  if (it != context->samplers.end()) return it->second;
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  GLenum min = s.min_filter != 0 ? GL_LINEAR : GL_NEAREST;
  // 512 blends between two mip levels, any other non-zero mode takes the nearest level, and 0
  // keeps the plain filter, which reads the base level only.
  if (s.mip_mode == 512) {
    min = s.min_filter != 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  } else if (s.mip_mode != 0) {
    min = s.min_filter != 0 ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  }
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, s.mag_filter != 0 ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(s.address_u)));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(s.address_v)));
  context->samplers[key] = sampler;
  return sampler;
}

bool PrimitiveMode(uint32_t primitive, GLenum* mode) {
  switch (primitive) {
    case 0: *mode = GL_TRIANGLES; return true;
    case 0x04000000: *mode = GL_LINES; return true;
    case 0x0C000000: *mode = GL_TRIANGLE_STRIP; return true;
    default: return false;
  }
}

FixedState FixedStateOf(const TovRvxContext* context) {
  FixedState f;
  // window x = x0 + w/2 (ndc + 1) and, with clip y turned over, window y =
  // y0 + h/2 (1 - ndc): the platform's offsets and scales give w = 2 xs,
  // x0 = xo - xs, h = -2 ys, y0 = yo + ys.
  const float* v = context->viewport;
  // With offsets 480 and 272 and scales 480 and -272 this gives w = 960, h = 544, x0 = 480 - 480 =
  // 0 and y0 = 272 - 272 = 0. A depth offset and scale of 0.5 each give the range 0 to 1 below.
  float w = 2.0f * v[1];
  float h = -2.0f * v[3];
  float x0 = v[0] - v[1];
  float y0 = v[2] + v[3];
  // GL refuses a negative viewport size, so the rectangle is restated from its other corner: x0 =
  // 960 with w = -960 becomes x0 = 0 with w = 960.
  if (w < 0.0f) {
    x0 += w;
    w = -w;
  }
  if (h < 0.0f) {
    y0 += h;
    h = -h;
  }
  f.viewport[0] = static_cast<int32_t>(x0);
  f.viewport[1] = static_cast<int32_t>(y0);
  f.viewport[2] = static_cast<int32_t>(w);
  f.viewport[3] = static_cast<int32_t>(h);
  f.depth_range[0] = v[4] - v[5];
  f.depth_range[1] = v[4] + v[5];

  // The colour surface's clip, narrowed by the region clip while it is on.
  const SceneState& scene = context->scene;
  // Clip and region hold inclusive corners, so a size is last - first + 1: a surface clip of 0 to
  // 959 narrowed by a region of 100 to 199 gives a scissor at 100 that is 100 wide.
  int64_t clip_x0 = scene.clip[0];
  int64_t clip_y0 = scene.clip[1];
  int64_t clip_x1 = scene.clip[2];
  int64_t clip_y1 = scene.clip[3];
  if ((context->region_mode & 0x80000000u) != 0) {
    clip_x0 = std::max<int64_t>(clip_x0, context->region[0]);
    clip_y0 = std::max<int64_t>(clip_y0, context->region[1]);
    clip_x1 = std::min<int64_t>(clip_x1, context->region[2]);
    clip_y1 = std::min<int64_t>(clip_y1, context->region[3]);
  }
  // The surface bounds the clip as well. Widening to 64 bits before the subtraction turns a width
  // of 0 into a last column of -1, not a huge unsigned number. When nothing is left the scissor
  // keeps the value FixedState starts with.
  clip_x1 = std::min<int64_t>(clip_x1, int64_t{scene.width} - 1);
  clip_y1 = std::min<int64_t>(clip_y1, int64_t{scene.height} - 1);
  if (clip_x1 >= clip_x0 && clip_y1 >= clip_y0) {
    f.scissor[0] = static_cast<int32_t>(clip_x0);
    f.scissor[1] = static_cast<int32_t>(clip_y0);
    f.scissor[2] = static_cast<int32_t>(clip_x1 - clip_x0 + 1);
    f.scissor[3] = static_cast<int32_t>(clip_y1 - clip_y0 + 1);
  }

  static constexpr GLenum kCompare[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  // A compare that always passes without writing leaves depth alone: GL need
  // not touch the depth buffer at all.
  const bool inert = (context->depth_compare & 7) == 7 && !context->depth_write;
  f.depth_test = scene.depth && !inert ? 1 : 0;
  // The mask keeps the index inside the eight-entry table.
  f.depth_func = kCompare[context->depth_compare & 7];
  f.depth_write = context->depth_write ? 1 : 0;

  // Clip y is turned over on the way to GL, which turns every winding over:
  // what winds clockwise in clip space is counter-clockwise (GL's front) in GL.
  f.cull = context->face_mode == 1 || context->face_mode == 2 ? 1 : 0;
  f.cull_face = context->face_mode == 1 ? GL_FRONT : GL_BACK;

  const TovRvxBlendInfo b =
      context->fragment != nullptr ? context->fragment->blend : TovRvxBlendInfo{15, 0, 0x01, 0x01};
  // The platform's mask has alpha in bit 0 and red, green and blue in bits 1 to 3; ApplyFixedState
  // wants red, green, blue, alpha from bit 0 up. A mask of 14 becomes 7 (colour without alpha),
  // and a mask of 1 becomes 8 (alpha alone).
  f.colour_mask = ((b.color_mask & 2) != 0 ? 1u : 0u) | ((b.color_mask & 4) != 0 ? 2u : 0u) |
                  ((b.color_mask & 8) != 0 ? 4u : 0u) | ((b.color_mask & 1) != 0 ? 8u : 0u);
  // The low four bits of operations are for colour and the high ones for alpha; in each factor
  // byte the low half is the source and the high half the destination. A color_factors of 0x54
  // thus means GL_SRC_ALPHA with GL_ONE_MINUS_SRC_ALPHA.
  if (b.operations != 0) {
    f.blend = 1;
    f.blend_equation[0] = BlendOperation(b.operations & 0xF);
    f.blend_equation[1] = BlendOperation(b.operations >> 4);
    f.blend_factor[0] = BlendFactor(b.color_factors & 0xF);
    f.blend_factor[1] = BlendFactor(b.color_factors >> 4);
    f.blend_factor[2] = BlendFactor(b.alpha_factors & 0xF);
    f.blend_factor[3] = BlendFactor(b.alpha_factors >> 4);
  }
  return f;
}

void Switch(GLenum capability, uint32_t on) {
  if (on != 0) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// This state is set again on each draw with no record of what GL holds, which is why ResetBindings
// need not deal with it. Cull face and blend settings are left alone while their switch is off,
// since GL does not use them then.
void ApplyFixedState(const FixedState& f) {
  glViewport(f.viewport[0], f.viewport[1], f.viewport[2], f.viewport[3]);
  glDepthRangef(f.depth_range[0], f.depth_range[1]);
  glEnable(GL_SCISSOR_TEST);
  glScissor(f.scissor[0], f.scissor[1], f.scissor[2], f.scissor[3]);
  Switch(GL_DEPTH_TEST, f.depth_test);
  glDepthFunc(f.depth_func);
  glDepthMask(f.depth_write != 0 ? GL_TRUE : GL_FALSE);
  glFrontFace(GL_CCW);
  Switch(GL_CULL_FACE, f.cull);
  if (f.cull != 0) glCullFace(f.cull_face);
  glColorMask((f.colour_mask & 1) != 0, (f.colour_mask & 2) != 0, (f.colour_mask & 4) != 0,
              (f.colour_mask & 8) != 0);
  Switch(GL_BLEND, f.blend);
  if (f.blend != 0) {
    glBlendEquationSeparate(f.blend_equation[0], f.blend_equation[1]);
    glBlendFuncSeparate(f.blend_factor[0], f.blend_factor[1], f.blend_factor[2],
                        f.blend_factor[3]);
  }
}

// The values a draw leaves with GL for the program: those of a buffer
// reserved for it, else what GL holds from the draws before (zero before
// the first, as GL starts).
void CaptureValues(TovRvxProgram* program, const UniformSlice* slice, std::vector<float>* out) {
  // A slice that belongs to another program, or whose size no longer fits, is passed over. A
  // fitting one is stored in the program itself, which is how the next draw without a slice
  // repeats its values; capturing a draw therefore changes the program.
  if (slice != nullptr && slice->program == program &&
      slice->values.size() == program->uniform_floats) {
    program->values = slice->values;
  } else if (program->values.size() != program->uniform_floats) {
    program->values.assign(program->uniform_floats, 0.0f);
  }
  *out = program->values;
}

std::array<float, kUnitsPerStage> BiasesOf(const std::array<TextureUnit, kUnitsPerStage>& units) {
  std::array<float, kUnitsPerStage> bias{};
  for (uint32_t u = 0; u < kUnitsPerStage; ++u) {
    // The stored bias is in eighths of a level around 31: 31 gives 0, 39 gives 1.0 and 0 gives
    // -3.875. Units without a texture keep 0.
    if (units[u].bound) bias[u] = (static_cast<float>(units[u].sampler.lod_bias) - 31.0f) / 8.0f;
  }
  return bias;
}

// Whether the program samples a unit that no texture is bound to: GL then
// reads whatever an earlier draw or upload left bound there.
bool SamplesUnboundUnit(const TovRvxProgram* program,
                        const std::array<TextureUnit, kUnitsPerStage>& units) {
  for (const auto& parameter : program->parameters) {
    if (parameter->kind != ParameterKind::kSampler) continue;
    const int32_t unit = parameter->resource_index;
    // A sampler array counts as unbound whatever its units hold, because only one unit number is
    // checked per parameter. The range check comes before units is indexed.
    if (parameter->array_size != 1 || unit < 0 || static_cast<uint32_t>(unit) >= kUnitsPerStage || !units[unit].bound) {
      return true;
    }
  }
  return false;
}

// Indices are copied out with memcpy because the caller's pointer may not be aligned for their
// type. The result is 0 for a count of 0, which is also the answer when every index is 0, so the
// caller tests the count separately.
uint32_t MaxIndex(const uint8_t* indices, uint32_t count, bool wide) {
  uint32_t most = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    if (wide) {
      std::memcpy(&index, indices + uint64_t{i} * 4, 4);
    } else {
      uint16_t narrow = 0;
      std::memcpy(&narrow, indices + uint64_t{i} * 2, 2);
      index = narrow;
    }
    most = std::max(most, index);
  }
  return most;
}

void ApplyValues(TovRvxProgram* program, const std::vector<float>& values) {
  if (values.size() != program->uniform_floats) return;
  // applied mirrors the values last sent to the GL program, and applied_known tells which
  // parameters were sent at all. Without that flag the zero fill would match a first value of zero
  // and its upload would be skipped. Both live with the program and outlast ResetBindings, as
  // uniforms belong to the program object and not to the bindings.
  if (program->applied.size() != program->uniform_floats) {
    program->applied.assign(program->uniform_floats, 0.0f);
    program->applied_known.assign(program->parameters.size(), 0);
  }
  for (size_t i = 0; i < program->parameters.size(); ++i) {
    const TovRvxParameter& p = *program->parameters[i];
    if (p.kind != ParameterKind::kUniform || p.floats == 0) continue;
    const float* from = values.data() + p.offset;
    float* held = program->applied.data() + p.offset;
    // Bytes are compared, not numbers: an unchanged NaN is not sent again, while a change from 0.0
    // to -0.0 is.
    if (program->applied_known[i] != 0 && std::memcmp(from, held, p.floats * 4) == 0) continue;
    const auto n = static_cast<GLsizei>(p.array_size);
    switch (p.gl_type) {
      case GL_FLOAT: glProgramUniform1fv(program->gl, p.location, n, from); break;
      case GL_FLOAT_VEC2: glProgramUniform2fv(program->gl, p.location, n, from); break;
      case GL_FLOAT_VEC3: glProgramUniform3fv(program->gl, p.location, n, from); break;
      case GL_FLOAT_VEC4: glProgramUniform4fv(program->gl, p.location, n, from); break;
      case GL_FLOAT_MAT2:
        glProgramUniformMatrix2fv(program->gl, p.location, n, GL_FALSE, from);
        break;
      case GL_FLOAT_MAT3:
        glProgramUniformMatrix3fv(program->gl, p.location, n, GL_FALSE, from);
        break;
      case GL_FLOAT_MAT4:
        glProgramUniformMatrix4fv(program->gl, p.location, n, GL_FALSE, from);
        break;
      default: break;
    }
    std::memcpy(held, from, p.floats * 4);
    program->applied_known[i] = 1;
  }
}

void ApplyBias(TovRvxProgram* program, const std::array<float, kUnitsPerStage>& bias) {
  // A negative location means the program has no bias uniform; AppendDrawKey leaves the biases out
  // of the key by the same test.
  if (program->lod_bias_location < 0) return;
  if (program->applied_bias_known && bias == program->applied_bias) return;
  glProgramUniform1fv(program->gl, program->lod_bias_location, kUnitsPerStage, bias.data());
  program->applied_bias = bias;
  program->applied_bias_known = true;
}

// Whoever used GL outside the draws may have changed bindings and state:
// vertex array 0, no buffers, no program, every attribute array off.
void ResetBindings(TovRvxContext* context) {
  // GL ES accepts client-side attribute pointers only with vertex array 0 bound, and with a buffer
  // bound it would take the stream and index addresses as offsets into that buffer.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // A program made current with glUseProgram takes precedence over the bound pipeline, so one left
  // in place would draw instead of ours.
  glUseProgram(0);
  for (GLuint location = 0; location < 16; ++location) glDisableVertexAttribArray(location);
  // These records must match what GL was just told: no array is enabled, and the next draw has to
  // attach its target afresh.
  context->enabled_inputs = 0;
  context->target_bound = false;
  context->applied_epoch = State().gl_epoch;
}

void PutRaw(std::vector<uint8_t>* key, const void* data, size_t size) {
  const size_t at = key->size();
  key->resize(at + size);
  if (size != 0) std::memcpy(key->data() + at, data, size);
}

template <typename T>
void Put(std::vector<uint8_t>* key, const T& value) {
  PutRaw(key, &value, sizeof(T));
}

// The length goes first so that neighbouring runs cannot blend: the bytes 1 2 followed by 3 give a
// different key from 1 followed by 2 3.
void PutBytes(std::vector<uint8_t>* key, const void* data, uint64_t size) {
  Put(key, size);
  PutRaw(key, data, size);
}

}  // namespace

// Every error return comes before the first write to *call, so a failed capture leaves the record
// as it was. On success each list is emptied before it is filled, so one DrawCall can be used for
// draw after draw. The indices and streams must stay readable until the draw is issued or Keep has
// run.
int32_t CaptureDrawCall(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                        const void* indices, uint32_t count, uint32_t instances, DrawCall* call) {
  if (context == nullptr || indices == nullptr) return kTovRvxErrorInvalidArgument;
  GLenum mode = GL_TRIANGLES;
  if (!PrimitiveMode(primitive, &mode)) {
    tovKernelPrintf("tovRvx: primitive 0x%08x is not one of ours\n", primitive);
    return kTovRvxErrorInvalidArgument;
  }
  if (!context->scene.open || context->vertex == nullptr || context->fragment == nullptr) {
    tovKernelPrintf("tovRvx: a draw outside a scene or without both programs\n");
    return kTovRvxErrorState;
  }
  TovRvxProgram* vertex = context->vertex->program;
  TovRvxProgram* fragment = context->fragment->program;
  if (vertex->gl == 0 || fragment->gl == 0) return kTovRvxErrorState;
  // This has to precede the rest, because SamplerObject below may create GL objects.
  if (!State().OnGlThread()) return kTovRvxErrorUninitialized;

  const SceneState& scene = context->scene;
  TextureRegistry& registry = TextureRegistry::Get();
  call->target = DrawTarget{scene.texture, scene.level,
                            scene.depth_buffer != nullptr ? scene.depth_buffer->renderbuffer : 0};
  call->target_content = registry.ContentOf(scene.texture);
  call->depth_buffer = scene.depth_buffer;
  call->fixed = FixedStateOf(context);
  // A compare of GL_ALWAYS does not depend on the stored depth, so such a draw can write depth
  // without reading it. With the depth test off GL does neither.
  call->reads_depth = call->fixed.depth_test != 0 && call->fixed.depth_func != GL_ALWAYS;
  call->writes_depth = call->fixed.depth_test != 0 && call->fixed.depth_write != 0;
  // The fragment program's ready pipeline fits only the vertex program it was made with; any other
  // pairing is asked of the store.
  call->pipeline = context->fragment->vertex_program == vertex
                       ? context->fragment->pipeline
                       : ProgramStore::Get().Pipeline(vertex, fragment);
  call->vertex = vertex;
  call->fragment = fragment;
  CaptureValues(vertex, context->current_slice[kVertexSide], &call->vertex_values);
  CaptureValues(fragment, context->current_slice[kFragmentSide], &call->fragment_values);
  call->vertex_bias = BiasesOf(context->units[kVertexSide]);
  call->fragment_bias = BiasesOf(context->units[kFragmentSide]);
  call->reads_unbound_unit = SamplesUnboundUnit(vertex, context->units[kVertexSide]) ||
                             SamplesUnboundUnit(fragment, context->units[kFragmentSide]);

  call->textures.clear();
  for (int side = 0; side < 2; ++side) {
    for (uint32_t u = 0; u < kUnitsPerStage; ++u) {
      const TextureUnit& unit = context->units[side][u];
      if (!unit.bound) continue;
      TextureUse use;
      // Both stages share GL's texture units: fragment unit u is GL unit u, and vertex unit u is
      // kVertexUnitBase + u.
      use.gl_unit = u + (side == kVertexSide ? kVertexUnitBase : 0);
      use.texture = unit.texture;
      use.sampler = SamplerObject(context, unit.sampler);
      use.content = registry.ContentOf(unit.texture);
      use.settings = unit.sampler;
      call->textures.push_back(use);
    }
  }

  const bool wide = index_format != 0;
  call->mode = mode;
  call->index_type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  call->count = count;
  call->instances = instances;
  call->indices = static_cast<const uint8_t*>(indices);
  call->index_bytes = uint64_t{count} * (wide ? 4 : 2);
  call->kept.clear();

  // Client-side arrays straight from the streams' memory: GL reads each
  // attribute of every vertex up to the largest index (of every instance,
  // for a stream read per instance).
  const uint32_t last_vertex = count != 0 ? MaxIndex(call->indices, count, wide) : 0;
  call->attributes.clear();
  call->streams.fill(nullptr);
  call->stream_bytes.fill(0);
  for (const TovRvxVertexAttribute& a : context->vertex->attributes) {
    // An attribute skipped here, or for want of a stream address, gets no entry, so IssueDrawCall
    // leaves its array off and the shader reads GL's constant attribute value instead of memory.
    if (a.stream_index >= context->vertex->streams.size() || a.resource_index >= 16) continue;
    const uint8_t* base = context->streams[a.stream_index];
    if (base == nullptr) continue;
    const TovRvxVertexStream& stream = context->vertex->streams[a.stream_index];
    AttributeUse use;
    use.location = a.resource_index;
    use.components = a.component_count;
    use.type = a.format == 8 ? GL_HALF_FLOAT : GL_FLOAT;
    use.stride = stream.stride;
    use.divisor = stream.mode != 0 ? 1 : 0;
    use.stream = a.stream_index;
    use.offset = a.offset;
    call->attributes.push_back(use);
    call->streams[a.stream_index] = base;
    if (count == 0) continue;
    // Only the bytes up to the end of the last element read are counted, not its full stride. With
    // last = 3, stride 20, offset 12 and two floats the end is 60 + 12 + 8 = 80. Attributes that
    // share a stream keep the largest end. An instance count of 0 is drawn once, so it reads
    // element 0 just as a count of 1 does.
    const uint64_t last = use.divisor != 0 ? (instances > 1 ? instances - 1 : 0) : last_vertex;
    const uint64_t end = last * use.stride + use.offset +
                         uint64_t{use.components} * (use.type == GL_HALF_FLOAT ? 2 : 4);
    call->stream_bytes[a.stream_index] = std::max(call->stream_bytes[a.stream_index], end);
  }
  return 0;
}

// Makes the record independent of the caller's memory. Run it at most once per capture: afterwards
// the pointers aim into kept, which the assign below overwrites.
void DrawCall::Keep() {
  constexpr uint64_t kAlign = 16;
  // Each part is rounded up to 16 bytes so that the next one starts aligned: 6 bytes of indices
  // take 16, and 80 bytes of a stream take 80. The whole size is found first because growing kept
  // later could move it and leave the pointers already set dangling.
  uint64_t total = (index_bytes + kAlign - 1) / kAlign * kAlign;
  for (uint64_t bytes : stream_bytes) total += (bytes + kAlign - 1) / kAlign * kAlign;
  kept.assign(total, 0);
  uint64_t at = 0;
  auto keep = [&](const uint8_t** data, uint64_t bytes) {
    // A part of no bytes takes no room and keeps its old pointer, null included.
    if (bytes == 0) return;
    std::memcpy(kept.data() + at, *data, bytes);
    *data = kept.data() + at;
    at += (bytes + kAlign - 1) / kAlign * kAlign;
  };
  keep(&indices, index_bytes);
  for (size_t s = 0; s < streams.size(); ++s) keep(&streams[s], stream_bytes[s]);
}

void IssueDrawCall(TovRvxContext* context, const DrawCall& call) {
  // This comes before the target check because ResetBindings clears target_bound, which forces the
  // framebuffer to be bound and attached again.
  if (context->applied_epoch != State().gl_epoch) ResetBindings(context);
  if (!context->target_bound || context->bound_texture != call.target.texture ||
      context->bound_level != call.target.level || context->bound_depth != call.target.depth) {
    glBindFramebuffer(GL_FRAMEBUFFER, context->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           call.target.texture, static_cast<GLint>(call.target.level));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              call.target.depth);
    context->bound_texture = call.target.texture;
    context->bound_level = call.target.level;
    context->bound_depth = call.target.depth;
    context->target_bound = true;
  }
  ApplyFixedState(call.fixed);
  glBindProgramPipeline(call.pipeline);

  uint32_t enabled = 0;
  for (const AttributeUse& a : call.attributes) {
    // The pointer is set for each draw even if the array is already enabled, since the stream's
    // address or layout may differ from the last draw's.
    glVertexAttribPointer(a.location, static_cast<GLint>(a.components), a.type, GL_FALSE,
                          static_cast<GLsizei>(a.stride), call.streams[a.stream] + a.offset);
    glVertexAttribDivisor(a.location, a.divisor);
    if ((context->enabled_inputs & (1u << a.location)) == 0) glEnableVertexAttribArray(a.location);
    enabled |= 1u << a.location;
  }
  // Arrays that the last draw used and this one does not are switched off, or GL would go on
  // reading through their old pointers. With enabled_inputs 0b0111 and enabled 0b0101 only
  // location 1 is turned off.
  for (uint32_t location = 0; location < 16; ++location) {
    if ((context->enabled_inputs & ~enabled & (1u << location)) != 0) {
      glDisableVertexAttribArray(location);
    }
  }
  context->enabled_inputs = enabled;

  ApplyValues(call.vertex, call.vertex_values);
  ApplyValues(call.fragment, call.fragment_values);
  ApplyBias(call.vertex, call.vertex_bias);
  ApplyBias(call.fragment, call.fragment_bias);
  // Units without an entry are not cleared, so they keep their earlier texture; reads_unbound_unit
  // marks the draws this can affect.
  for (const TextureUse& use : call.textures) {
    glActiveTexture(GL_TEXTURE0 + use.gl_unit);
    glBindTexture(GL_TEXTURE_2D, use.texture);
    glBindSampler(use.gl_unit, use.sampler);
  }
  glActiveTexture(GL_TEXTURE0);

  // Zero instances stands for a plain draw; passed to glDrawElementsInstanced it would draw
  // nothing.
  if (call.instances == 0) {
    glDrawElements(call.mode, static_cast<GLsizei>(call.count), call.index_type, call.indices);
  } else {
    glDrawElementsInstanced(call.mode, static_cast<GLsizei>(call.count), call.index_type,
                            call.indices, static_cast<GLsizei>(call.instances));
  }
}

// Appends to whatever the key already holds, and *target_at gets the offset of the target's 8-byte
// content id from the key's start. Stream and index data go in by value, so memory rewritten at
// the same address gives a different key.
void AppendDrawKey(const DrawCall& call, std::vector<uint8_t>* key, size_t* target_at) {
  static_assert(sizeof(FixedState) % 4 == 0 && alignof(FixedState) == 4);
  static_assert(sizeof(call.target_content) == 8);
  *target_at = key->size();
  Put(key, call.target_content);
  Put(key, call.target.level);
  Put(key, reinterpret_cast<uintptr_t>(call.depth_buffer));
  Put(key, static_cast<uint8_t>((call.reads_depth ? 1 : 0) | (call.writes_depth ? 2 : 0) |
                                (call.reads_unbound_unit ? 4 : 0)));
  // The depth content matters only to a draw that reads it. The flag byte just before tells
  // whether it follows, so keys with and without it cannot be confused.
  if (call.reads_depth) Put(key, call.depth_buffer->content);
  Put(key, call.fixed);
  Put(key, call.mode);
  Put(key, call.index_type);
  Put(key, call.count);
  Put(key, call.instances);
  Put(key, call.vertex->id);
  Put(key, call.fragment->id);
  PutBytes(key, call.vertex_values.data(), call.vertex_values.size() * sizeof(float));
  PutBytes(key, call.fragment_values.data(), call.fragment_values.size() * sizeof(float));
  // The program ids written above settle whether each bias block is present, so leaving one out is
  // not ambiguous.
  if (call.vertex->lod_bias_location >= 0) Put(key, call.vertex_bias);
  if (call.fragment->lod_bias_location >= 0) Put(key, call.fragment_bias);
  Put(key, static_cast<uint32_t>(call.textures.size()));
  for (const TextureUse& use : call.textures) {
    Put(key, use.gl_unit);
    Put(key, use.content);
    Put(key, use.settings);
  }
  Put(key, static_cast<uint32_t>(call.attributes.size()));
  for (const AttributeUse& a : call.attributes) Put(key, a);
  // Each stream writes its length even when unused, so an empty stream still holds its place and
  // data cannot pass from one stream number to another unnoticed.
  for (size_t s = 0; s < call.streams.size(); ++s) {
    PutBytes(key, call.streams[s], call.stream_bytes[s]);
  }
  PutBytes(key, call.indices, call.index_bytes);
}

}  // namespace platform::gpu
