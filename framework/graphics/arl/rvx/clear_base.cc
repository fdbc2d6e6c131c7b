/*
 * Clears a colour target by drawing a full-screen quad, and provides the quad helpers that the
 * frame-buffer copy shares. SetColor only stores the colour; clear sends it through the vertex
 * binding when it draws. Set-up waits for the first colour clear because it needs a context.
 */
#include "framework/graphics/arl/rvx/clear_base.h"

#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"

namespace qel {
namespace {

constexpr uint32_t kQuadKind = 0;  // two floats: x, y
constexpr uint32_t kStrip = 0x0C000000;
// As a strip, corners 0, 1, 2 cover the upper-left half and corners 1, 2, 3 the lower-right half.
constexpr float kQuad[8] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
constexpr uint32_t kClearColourFlag = 4;
constexpr uint32_t kBlending = 0;

}  // namespace

bool MakeFullScreenQuad(QglContext* context, SharedRef<QglVertexLayout>* layout,
                        SharedRef<QglBufferHolder>* buffer) {
  QglVertexLayout::Lookup(layout, context->LayoutCache(), kQuadKind, 0);
  if (!*layout) return false;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  // Room for four vertices; the copy below writes 8 floats, 32 bytes, so the layout's stride must
  // be at least 8.
  MustTest<SharedRef<QglBufferHolder>> made_buffer =
      MakeShared<QglBufferHolder>(allocator, 4 * (*layout)->GetStride());
  *buffer = made_buffer ? made_buffer.Take() : nullptr;
  if (!*buffer || (*buffer)->Data() == nullptr) return false;
  std::memcpy((*buffer)->Data(), kQuad, sizeof(kQuad));
  // The vertices were written by the CPU, so the device is told which range changed.
  Gpu().NotifyCpuWrite((*buffer)->Data(), sizeof(kQuad));
  return true;
}

void DrawFullScreenQuad(QglContext* context, const SharedRef<QglBufferHolder>& buffer) {
  (void)Gpu().SetVertexStream(context->GetGpuContext(), 0, buffer ? buffer->Data() : nullptr);
  (void)context->DrawIndexed(kStrip, 0, 4);
}

ClearBase::ClearBase() = default;

void ClearBase::SetColor(const float colour[4]) { std::memcpy(colour_, colour, sizeof(colour_)); }

void ClearBase::Init(QglContext* context) {
  (void)MakeFullScreenQuad(context, &layout_, &quad_);
  SharedRef<TovRvxShaderPatcher*> patcher = context->GetPatcherRef();
  CreateProgramPair(&vertex_, context, patcher, layout_, nullptr, nullptr, nullptr);
  fragment_.Create(context, patcher);
  // Set whatever the outcome of the steps above, so set-up runs once per object.
  initialised_ = 1;
}

void ClearBase::clear(QglContext* context, uint32_t flags) {
  // Flags of 5 contain the value 4 and go on; flags of 3 return here, before anything is built.
  if ((flags & kClearColourFlag) == 0) return;
  if (initialised_ == 0) Init(context);
  const bool scene_was_open = context->SceneSetUp();
  if (!scene_was_open) context->BeginScene(0);
  context->Disable(kBlending);
  vertex_binding_.clear_color.Set(colour_);
  vertex_.Bind();
  fragment_.Bind();
  DrawFullScreenQuad(context, quad_);
  fragment_.Unbind();
  vertex_.Unbind();
  // The scene stays open for the drawing that follows.
  if (!scene_was_open) context->EndScene(nullptr, 0);
}

}  // namespace qel
