// Programs of the next draw, uniform buffers, texture units, vertex streams,
// render state and the draws themselves.
#include <GLES3/gl32.h>

#include <algorithm>
#include <cstring>

#include "platform/gpu/program_store.h"
#include "platform/gpu/rvx_context_state.h"
#include "platform/gpu/rvx_gl_state.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"
#include "platform/gpu/tov_rvx.h"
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
  const uint64_t key = uint64_t{s.min_filter != 0} | uint64_t{s.mag_filter != 0} << 1 |
                       uint64_t{s.mip_mode & 0xFFFF} << 2 | uint64_t{s.address_u & 0xFF} << 18 |
                       uint64_t{s.address_v & 0xFF} << 26;
  const auto it = context->samplers.find(key);
  if (it != context->samplers.end()) return it->second;
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  GLenum min = s.min_filter != 0 ? GL_LINEAR : GL_NEAREST;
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

int32_t Reserve(TovRvxContext* context, int side, void** buffer) {
  if (context == nullptr || buffer == nullptr) return kTovRvxErrorInvalidArgument;
  const TovRvxProgram* program = nullptr;
  if (side == kVertexSide && context->vertex != nullptr) program = context->vertex->program;
  if (side == kFragmentSide && context->fragment != nullptr) program = context->fragment->program;
  UniformSlice& slice = context->slices[side][context->next_slice[side]];
  context->next_slice[side] = (context->next_slice[side] + 1) % kSlicesPerStage;
  slice.program = program;
  // Values that no one writes keep what GL holds for the program.
  if (program != nullptr && program->applied.size() == program->uniform_floats) {
    slice.values = program->applied;
  } else {
    slice.values.assign(program != nullptr ? program->uniform_floats : 0, 0.0f);
  }
  context->current_slice[side] = &slice;
  *buffer = &slice;
  return 0;
}

int32_t SetTexture(TovRvxContext* context, int side, uint32_t unit, const void* record) {
  if (context == nullptr || unit >= kUnitsPerStage) return kTovRvxErrorInvalidArgument;
  TextureUnit& slot = context->units[side][unit];
  if (record == nullptr) {
    slot.bound = false;
    return 0;
  }
  const TextureRecord* typed = RecordOf(record);
  if (typed == nullptr) return kTovRvxErrorInvalidArgument;
  if (!State().OnGlThread()) return kTovRvxErrorUninitialized;
  slot.texture = TextureRegistry::Get().Use(typed->description);
  slot.sampler = typed->sampler;
  slot.bound = slot.texture != 0;
  return slot.bound ? 0 : kTovRvxErrorInvalidArgument;
}

void ApplyUniforms(TovRvxProgram* program, const UniformSlice* slice) {
  if (slice == nullptr || slice->program != program ||
      slice->values.size() != program->uniform_floats) {
    return;  // nothing was written for this program: GL keeps its values
  }
  if (program->applied.size() != program->uniform_floats) {
    program->applied.assign(program->uniform_floats, 0.0f);
    program->applied_known.assign(program->parameters.size(), 0);
  }
  for (size_t i = 0; i < program->parameters.size(); ++i) {
    const TovRvxParameter& p = *program->parameters[i];
    if (p.kind != ParameterKind::kUniform || p.floats == 0) continue;
    const float* values = slice->values.data() + p.offset;
    float* held = program->applied.data() + p.offset;
    if (program->applied_known[i] != 0 && std::memcmp(values, held, p.floats * 4) == 0) continue;
    const auto n = static_cast<GLsizei>(p.array_size);
    switch (p.gl_type) {
      case GL_FLOAT: glProgramUniform1fv(program->gl, p.location, n, values); break;
      case GL_FLOAT_VEC2: glProgramUniform2fv(program->gl, p.location, n, values); break;
      case GL_FLOAT_VEC3: glProgramUniform3fv(program->gl, p.location, n, values); break;
      case GL_FLOAT_VEC4: glProgramUniform4fv(program->gl, p.location, n, values); break;
      case GL_FLOAT_MAT2:
        glProgramUniformMatrix2fv(program->gl, p.location, n, GL_FALSE, values);
        break;
      case GL_FLOAT_MAT3:
        glProgramUniformMatrix3fv(program->gl, p.location, n, GL_FALSE, values);
        break;
      case GL_FLOAT_MAT4:
        glProgramUniformMatrix4fv(program->gl, p.location, n, GL_FALSE, values);
        break;
      default: break;
    }
    std::memcpy(held, values, p.floats * 4);
    program->applied_known[i] = 1;
  }
}

void ApplyBiases(TovRvxProgram* program, const std::array<TextureUnit, kUnitsPerStage>& units) {
  if (program->lod_bias_location < 0) return;
  std::array<float, kUnitsPerStage> bias{};
  for (uint32_t u = 0; u < kUnitsPerStage; ++u) {
    if (units[u].bound) bias[u] = (static_cast<float>(units[u].sampler.lod_bias) - 31.0f) / 8.0f;
  }
  if (program->applied_bias_known && bias == program->applied_bias) return;
  glProgramUniform1fv(program->gl, program->lod_bias_location, kUnitsPerStage, bias.data());
  program->applied_bias = bias;
  program->applied_bias_known = true;
}

void BindUnits(TovRvxContext* context) {
  for (int side = 0; side < 2; ++side) {
    for (uint32_t u = 0; u < kUnitsPerStage; ++u) {
      const TextureUnit& unit = context->units[side][u];
      if (!unit.bound) continue;
      const GLuint gl_unit = u + (side == kVertexSide ? kVertexUnitBase : 0);
      glActiveTexture(GL_TEXTURE0 + gl_unit);
      glBindTexture(GL_TEXTURE_2D, unit.texture);
      glBindSampler(gl_unit, SamplerObject(context, unit.sampler));
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

bool PrimitiveMode(uint32_t primitive, GLenum* mode) {
  switch (primitive) {
    case 0: *mode = GL_TRIANGLES; return true;
    case 0x04000000: *mode = GL_LINES; return true;
    case 0x0C000000: *mode = GL_TRIANGLE_STRIP; return true;
    default: return false;
  }
}

int32_t DrawCommon(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                   const void* indices, uint32_t count, uint32_t instances) {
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
  if (!State().OnGlThread()) return kTovRvxErrorUninitialized;
  if (context->applied_epoch != State().gl_epoch) ApplyAllState(context);

  const uint32_t pipeline = context->fragment->vertex_program == vertex
                                ? context->fragment->pipeline
                                : ProgramStore::Get().Pipeline(vertex, fragment);
  glBindProgramPipeline(pipeline);

  // Client-side arrays on vertex array 0, straight from the streams' memory.
  uint32_t enabled = 0;
  for (const TovRvxVertexAttribute& a : context->vertex->attributes) {
    if (a.stream_index >= context->vertex->streams.size() || a.resource_index >= 16) continue;
    const uint8_t* base = context->streams[a.stream_index];
    if (base == nullptr) continue;
    const TovRvxVertexStream& stream = context->vertex->streams[a.stream_index];
    const GLuint location = a.resource_index;
    glVertexAttribPointer(location, a.component_count, a.format == 8 ? GL_HALF_FLOAT : GL_FLOAT,
                          GL_FALSE, stream.stride, base + a.offset);
    glVertexAttribDivisor(location, stream.mode != 0 ? 1 : 0);
    if ((context->enabled_inputs & (1u << location)) == 0) glEnableVertexAttribArray(location);
    enabled |= 1u << location;
  }
  for (uint32_t location = 0; location < 16; ++location) {
    if ((context->enabled_inputs & ~enabled & (1u << location)) != 0) {
      glDisableVertexAttribArray(location);
    }
  }
  context->enabled_inputs = enabled;

  ApplyUniforms(vertex, context->current_slice[kVertexSide]);
  ApplyUniforms(fragment, context->current_slice[kFragmentSide]);
  ApplyBiases(vertex, context->units[kVertexSide]);
  ApplyBiases(fragment, context->units[kFragmentSide]);
  BindUnits(context);

  const GLenum type = index_format == 0 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  if (instances == 0) {
    glDrawElements(mode, static_cast<GLsizei>(count), type, indices);
  } else {
    glDrawElementsInstanced(mode, static_cast<GLsizei>(count), type, indices,
                            static_cast<GLsizei>(instances));
  }
  return 0;
}

}  // namespace

void ApplyBlend(const TovRvxFragmentProgram* program) {
  const TovRvxBlendInfo b = program != nullptr ? program->blend : TovRvxBlendInfo{15, 0, 0x01, 0x01};
  const uint8_t m = b.color_mask;
  glColorMask((m & 2) != 0, (m & 4) != 0, (m & 8) != 0, (m & 1) != 0);
  if (b.operations == 0) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  glBlendEquationSeparate(BlendOperation(b.operations & 0xF), BlendOperation(b.operations >> 4));
  glBlendFuncSeparate(BlendFactor(b.color_factors & 0xF), BlendFactor(b.color_factors >> 4),
                      BlendFactor(b.alpha_factors & 0xF), BlendFactor(b.alpha_factors >> 4));
}

void ApplyDepth(const TovRvxContext* context) {
  static constexpr GLenum kCompare[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  // A compare that always passes without writing leaves depth alone: GL need
  // not touch the depth buffer at all.
  const bool inert = (context->depth_compare & 7) == 7 && !context->depth_write;
  if (context->scene.open && context->scene.depth && !inert) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthFunc(kCompare[(context->depth_compare) & 7]);
  glDepthMask(context->depth_write ? GL_TRUE : GL_FALSE);
}

void ApplyCull(const TovRvxContext* context) {
  // Clip y is turned over on the way to GL, which turns every winding over:
  // what winds clockwise in clip space is counter-clockwise (GL's front) in GL.
  glFrontFace(GL_CCW);
  switch (context->face_mode) {
    case 1:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case 2:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    default:
      glDisable(GL_CULL_FACE);
      break;
  }
}

void ApplyViewport(const TovRvxContext* context) {
  const float* v = context->viewport;
  // window x = x0 + w/2 (ndc + 1) and, with clip y turned over, window y =
  // y0 + h/2 (1 - ndc): the platform's offsets and scales give w = 2 xs,
  // x0 = xo - xs, h = -2 ys, y0 = yo + ys.
  float w = 2.0f * v[1];
  float h = -2.0f * v[3];
  float x0 = v[0] - v[1];
  float y0 = v[2] + v[3];
  if (w < 0.0f) {
    x0 += w;
    w = -w;
  }
  if (h < 0.0f) {
    y0 += h;
    h = -h;
  }
  glViewport(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(w),
             static_cast<GLsizei>(h));
  glDepthRangef(v[4] - v[5], v[4] + v[5]);
}

void ApplyAllState(TovRvxContext* context) {
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glUseProgram(0);
  // Whoever changed GL may have switched vertex arrays off (or on): none is
  // taken as on, so that the draw switches on every one it reads.
  for (GLuint location = 0; location < 16; ++location) glDisableVertexAttribArray(location);
  context->enabled_inputs = 0;
  if (context->scene.open) glBindFramebuffer(GL_FRAMEBUFFER, context->framebuffer);
  ApplyViewport(context);
  ApplyScissor(context);
  ApplyDepth(context);
  ApplyCull(context);
  ApplyBlend(context->fragment);
  context->applied_epoch = State().gl_epoch;
}

}  // namespace platform::gpu

using platform::gpu::kFragmentSide;
using platform::gpu::kVertexSide;

int32_t tovRvxSetVertexProgram(TovRvxContext* context, const TovRvxVertexProgram* program) {
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  context->vertex = program;
  return 0;
}

int32_t tovRvxSetFragmentProgram(TovRvxContext* context, const TovRvxFragmentProgram* program) {
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  context->fragment = program;
  if (program != nullptr && platform::gpu::State().OnGlThread()) {
    platform::gpu::ApplyBlend(program);
  }
  return 0;
}

int32_t tovRvxReserveVertexDefaultUniformBuffer(TovRvxContext* context, void** buffer) {
  return platform::gpu::Reserve(context, kVertexSide, buffer);
}

int32_t tovRvxReserveFragmentDefaultUniformBuffer(TovRvxContext* context, void** buffer) {
  return platform::gpu::Reserve(context, kFragmentSide, buffer);
}

int32_t tovRvxSetUniformDataF(void* buffer, const TovRvxParameter* parameter, uint32_t offset,
                              uint32_t count, const float* data) {
  auto* slice = static_cast<platform::gpu::UniformSlice*>(buffer);
  if (slice == nullptr || parameter == nullptr || data == nullptr ||
      slice->magic != platform::gpu::UniformSlice::kMagic) {
    return kTovRvxErrorInvalidArgument;
  }
  if (parameter->kind != platform::gpu::ParameterKind::kUniform ||
      parameter->program != slice->program || slice->values.size() < parameter->offset + parameter->floats) {
    return kTovRvxErrorState;
  }
  if (offset >= parameter->floats) return kTovRvxErrorInvalidArgument;
  const uint32_t n = std::min(count, parameter->floats - offset);
  std::memcpy(slice->values.data() + parameter->offset + offset, data, n * sizeof(float));
  return 0;
}

int32_t tovRvxSetTextureA(TovRvxContext* context, uint32_t unit, const void* record) {
  return platform::gpu::SetTexture(context, kVertexSide, unit, record);
}

int32_t tovRvxSetTextureB(TovRvxContext* context, uint32_t unit, const void* record) {
  return platform::gpu::SetTexture(context, kFragmentSide, unit, record);
}

int32_t tovRvxSetVertexStream(TovRvxContext* context, uint32_t stream, const void* address) {
  if (context == nullptr || stream >= context->streams.size()) return kTovRvxErrorInvalidArgument;
  context->streams[stream] = static_cast<const uint8_t*>(address);
  return 0;
}

int32_t tovRvxDraw(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                   const void* indices, uint32_t count) {
  return platform::gpu::DrawCommon(context, primitive, index_format, indices, count, 0);
}

int32_t tovRvxDrawInstanced(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                            const void* indices, uint32_t count, uint32_t instances) {
  if (instances == 0) return 0;
  return platform::gpu::DrawCommon(context, primitive, index_format, indices, count, instances);
}

namespace {

// Applies a state call now when GL may be called; a draw applies it anyway
// after foreign GL use.
template <typename Apply>
int32_t Change(TovRvxContext* context, Apply apply) {
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  apply(context);
  return 0;
}

bool OnGl() { return platform::gpu::State().OnGlThread(); }

}  // namespace

int32_t tovRvxSetStateD(TovRvxContext* context, uint32_t compare) {
  return Change(context, [&](TovRvxContext* c) {
    c->depth_compare = (compare / 0x400000) & 7;
    if (OnGl()) platform::gpu::ApplyDepth(c);
  });
}
int32_t tovRvxSetStateG(TovRvxContext* context, uint32_t write) {
  return Change(context, [&](TovRvxContext* c) {
    c->depth_write = write != 0x100000;
    if (OnGl()) platform::gpu::ApplyDepth(c);
  });
}
int32_t tovRvxSetStateE(TovRvxContext* context, uint32_t write) {
  return Change(context, [&](TovRvxContext* c) { c->back_depth_write = write; });
}
int32_t tovRvxSetStateF(TovRvxContext* context, uint32_t mode) {
  return Change(context, [&](TovRvxContext* c) {
    c->face_mode = mode;
    if (OnGl()) platform::gpu::ApplyCull(c);
  });
}
int32_t tovRvxSetStateA(TovRvxContext* context, uint32_t value) {
  return Change(context, [&](TovRvxContext* c) { c->recorded[0] = value; });
}
int32_t tovRvxSetStateB(TovRvxContext* context, uint32_t value) {
  return Change(context, [&](TovRvxContext* c) { c->recorded[1] = value; });
}
int32_t tovRvxSetStateC(TovRvxContext* context, uint32_t value) {
  return Change(context, [&](TovRvxContext* c) { c->recorded[2] = value; });
}
int32_t tovRvxSetStateH(TovRvxContext* context, uint32_t value) {
  return Change(context, [&](TovRvxContext* c) { c->recorded[3] = value; });
}
int32_t tovRvxQueryI(TovRvxContext* context, uint32_t value) {
  return Change(context, [&](TovRvxContext* c) { c->recorded[4] = value; });
}
int32_t tovRvxSetTransformB(TovRvxContext* context, uint32_t value) {
  return Change(context, [&](TovRvxContext* c) { c->recorded[5] = value; });
}

int32_t tovRvxSetViewport(TovRvxContext* context, float x_offset, float x_scale, float y_offset,
                          float y_scale, float z_offset, float z_scale) {
  return Change(context, [&](TovRvxContext* c) {
    const float values[6] = {x_offset, x_scale, y_offset, y_scale, z_offset, z_scale};
    std::memcpy(c->viewport, values, sizeof(values));
    if (OnGl()) platform::gpu::ApplyViewport(c);
  });
}

int32_t tovRvxSetRegionClip(TovRvxContext* context, uint32_t mode, uint32_t x0, uint32_t y0,
                            uint32_t x1, uint32_t y1) {
  return Change(context, [&](TovRvxContext* c) {
    c->region_mode = mode;
    c->region[0] = x0;
    c->region[1] = y0;
    c->region[2] = x1;
    c->region[3] = y1;
    if (OnGl() && c->scene.open) platform::gpu::ApplyScissor(c);
  });
}
