// Programs of the next draw, uniform buffers, texture units, vertex streams,
// render state and the draws themselves.
#include <algorithm>
#include <cstring>

#include "platform/gpu/draw_call.h"
#include "platform/gpu/frame_reuse.h"
#include "platform/gpu/program_store.h"
#include "platform/gpu/rvx_context_state.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/tov_kernel.h"

namespace platform::gpu {
namespace {

// Collects what the next draw needs in the context and submits it when a draw call arrives. Most
// setters just store a value; textures are the exception, as they are resolved to GL names at once
// and so need the GL thread. A program has to be set before its uniform buffer is reserved,
// because the reservation is tied to the program current at that moment. A draw then captures the
// context into a DrawCall and passes it to FrameReuse, which issues it or holds it.
int32_t Reserve(TovRvxContext* context, int side, void** buffer) {
  if (context == nullptr || buffer == nullptr) return kTovRvxErrorInvalidArgument;
  const TovRvxProgram* program = nullptr;
  if (side == kVertexSide && context->vertex != nullptr) program = context->vertex->program;
  if (side == kFragmentSide && context->fragment != nullptr) program = context->fragment->program;
  // Each stage cycles through 8 slices. The ninth reservation gets the first slice again, so a
  // buffer pointer keeps its contents for seven further reservations on the same side.
  UniformSlice& slice = context->slices[side][context->next_slice[side]];
  context->next_slice[side] = (context->next_slice[side] + 1) % kSlicesPerStage;
  slice.program = program;
  // Values that no one writes keep what the draws before left with GL.
  if (program != nullptr && program->values.size() == program->uniform_floats) {
    slice.values = program->values;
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
  // Unbinding comes before the thread check, so it works on any thread. The old GL name stays in
  // the slot, and bound is what tells whether it counts.
  if (record == nullptr) {
    slot.bound = false;
    return 0;
  }
  const TextureRecord* typed = RecordOf(record);
  // A record that is not recognised leaves the previous binding of the unit untouched.
  if (typed == nullptr) return kTovRvxErrorInvalidArgument;
  if (!State().OnGlThread()) return kTovRvxErrorUninitialized;
  slot.texture = TextureRegistry::Get().Use(typed->description);
  slot.sampler = typed->sampler;
  // GL name 0 means that no texture could be provided; the unit is then left unbound and the call
  // fails.
  slot.bound = slot.texture != 0;
  return slot.bound ? 0 : kTovRvxErrorInvalidArgument;
}

int32_t DrawCommon(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                   const void* indices, uint32_t count, uint32_t instances) {
  // One call kept for the draws that go to GL at once, so that its buffers
  // are reused; a draw that waits takes it over.
  static DrawCall* const scratch = new DrawCall();
  // When the capture fails its code goes back to the caller and nothing is submitted.
  if (const int32_t rc =
          CaptureDrawCall(context, primitive, index_format, indices, count, instances, scratch);
      rc != 0) {
    return rc;
  }
  FrameReuse::Get().Submit(context, scratch);
  return 0;
}

}  // namespace
}  // namespace platform::gpu

using platform::gpu::kFragmentSide;
using platform::gpu::kVertexSide;

// Stores the pointer without copying, so the program must remain alive while it is set. Null is
// accepted, and slices reserved earlier keep the program they were reserved for.
int32_t tovRvxSetVertexProgram(TovRvxContext* context, const TovRvxVertexProgram* program) {
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  context->vertex = program;
  return 0;
}

int32_t tovRvxSetFragmentProgram(TovRvxContext* context, const TovRvxFragmentProgram* program) {
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  context->fragment = program;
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
  // The buffer arrives as an untyped pointer, and the magic word tells a reserved slice from other
  // memory.
  if (slice == nullptr || parameter == nullptr || data == nullptr ||
      slice->magic != platform::gpu::UniformSlice::kMagic) {
    return kTovRvxErrorInvalidArgument;
  }
  // The parameter must be a uniform of the very program the slice was reserved for, because its
  // offset has meaning in that program's layout alone. The size test keeps the copy inside the
  // slice.
  if (parameter->kind != platform::gpu::ParameterKind::kUniform ||
      parameter->program != slice->program || slice->values.size() < parameter->offset + parameter->floats) {
    return kTovRvxErrorState;
  }
  // Has to precede the subtraction below, which is unsigned and would wrap to a huge count for a
  // larger offset.
  if (offset >= parameter->floats) return kTovRvxErrorInvalidArgument;
  // Surplus data is cut off without an error. With 16 floats in the parameter, offset 12 and count
  // 8, n is 4; if the parameter starts at float 32, floats 44 to 47 of the slice are written.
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

// Keeps the address without reading from it; null is stored like any other value. Streams 0 to 3
// exist.
int32_t tovRvxSetVertexStream(TovRvxContext* context, uint32_t stream, const void* address) {
  if (context == nullptr || stream >= context->streams.size()) return kTovRvxErrorInvalidArgument;
  context->streams[stream] = static_cast<const uint8_t*>(address);
  return 0;
}

int32_t tovRvxDraw(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                   const void* indices, uint32_t count) {
  // An instance count of 0 marks a draw without instancing.
  return platform::gpu::DrawCommon(context, primitive, index_format, indices, count, 0);
}

int32_t tovRvxDrawInstanced(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                            const void* indices, uint32_t count, uint32_t instances) {
  // Zero instances draw nothing, and passing the 0 on would turn the call into a plain draw.
  if (instances == 0) return 0;
  return platform::gpu::DrawCommon(context, primitive, index_format, indices, count, instances);
}

namespace {

// The state goes to GL with each draw (draw_call.h).
template <typename Apply>
int32_t Change(TovRvxContext* context, Apply apply) {
  // The one null check shared by the setters below; the callable runs at once, so capturing their
  // arguments by reference is fine.
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  apply(context);
  return 0;
}

}  // namespace

int32_t tovRvxSetStateD(TovRvxContext* context, uint32_t compare) {
  return Change(context, [&](TovRvxContext* c) {
    // Moves bits 22 to 24 down to 0 to 2 and discards the rest: 0x00C00000 gives 3, and 0x01C00000
    // gives 7, the context's initial value.
    c->depth_compare = (compare / 0x400000) & 7;
  });
}
int32_t tovRvxSetStateG(TovRvxContext* context, uint32_t write) {
  return Change(context, [&](TovRvxContext* c) {
    // Just the exact value 0x100000 turns depth writes off; every other value, 0 included, turns
    // them on.
    c->depth_write = write != 0x100000;
  });
}
int32_t tovRvxSetStateE(TovRvxContext* context, uint32_t write) {
  return Change(context, [&](TovRvxContext* c) { c->back_depth_write = write; });
}
int32_t tovRvxSetStateF(TovRvxContext* context, uint32_t mode) {
  return Change(context, [&](TovRvxContext* c) {
    c->face_mode = mode;
  });
}
int32_t tovRvxSetStateA(TovRvxContext* context, uint32_t value) {
  // This setter and the five after it fill recorded in the order noted at its declaration, so the
  // indices and that list must change together.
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
    // Offset and scale alternate for each axis, x then y then z; readers of viewport rely on this
    // order.
    const float values[6] = {x_offset, x_scale, y_offset, y_scale, z_offset, z_scale};
    std::memcpy(c->viewport, values, sizeof(values));
  });
}

int32_t tovRvxSetRegionClip(TovRvxContext* context, uint32_t mode, uint32_t x0, uint32_t y0,
                            uint32_t x1, uint32_t y1) {
  return Change(context, [&](TovRvxContext* c) {
    // Mode and corners are stored as given, without checking their order or comparing them with
    // the target's size.
    c->region_mode = mode;
    c->region[0] = x0;
    c->region[1] = y0;
    c->region[2] = x1;
    c->region[3] = y1;
  });
}
