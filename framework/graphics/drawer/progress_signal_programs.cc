/*
 * Draws an image strip whose texture coordinates are shifted and scaled by the request's region.
 * The drawer makes its vertex and fragment programs together on the first request that can supply
 * a layout, and keeps them until it is destroyed. Each draw sets all the bindings' values first,
 * then binds both programs once and runs the streams.
 */
#include "framework/graphics/drawer/progress_signal_programs.h"

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/drawer/draw_parameters.h"
#include "framework/graphics/drawer/drawer_result.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_result.h"

namespace qel {
namespace {

constexpr uint32_t kStrip = 0x0C000000;

}  // namespace

ProgressSignalVpBinding::ProgressSignalVpBinding()
    : EmbeddedShaderBinding("qel/cg/drawobj/progress_signal.vp") {
  mvp.Init(this);
  uv_offset.Init(this);
  uv_scale.Init(this);
}

// The names must match the parameters in the shader program; each one resolved here is sent in
// BindAll.
void ProgressSignalVpBinding::ResolveParams() {
  mvp.Resolve("MVP", ShaderParam::kUniform, 0);
  uv_offset.Resolve("UVOffset", ShaderParam::kUniform, 0);
  uv_scale.Resolve("UVScale", ShaderParam::kUniform, 0);
}

void ProgressSignalVpBinding::BindAll() {
  mvp.Send();
  uv_offset.Send();
  uv_scale.Send();
}

ProgressSignalFpBinding::ProgressSignalFpBinding()
    : EmbeddedShaderBinding("qel/cg/drawobj/progress_signal.fp") {
  color.Init(this);
  texture0.Init(this);
}

void ProgressSignalFpBinding::ResolveParams() {
  color.Resolve("Color", ShaderParam::kUniform, 0);
  texture0.Resolve("Texture0", 1, 0);
}

void ProgressSignalFpBinding::BindAll() {
  color.Send();
  texture0.Send();
}

// The layout shapes the vertex program only and is fixed from here on.
void ProgressSignalPrograms::Create(QglContext* context, const SharedRef<QglVertexLayout>& layout) {
  CreateProgramPair(&vertex, context, context->GetPatcherRef(), layout, nullptr, nullptr, nullptr);
  fragment.Create(context, context->GetPatcherRef());
}

// Deleting null is harmless, so a drawer that never drew needs no test.
ProgressSignalDrawer::~ProgressSignalDrawer() { delete programs_; }

int32_t ProgressSignalDrawer::Draw(const QglDrawRecord& request) {
  // The offset and scale come from the region: without it, as without the
  // image, there is nothing to run.
  if (request.textures == nullptr || request.textures[0] == nullptr || request.region == nullptr) {
    return kDrawerErrorBadRequest;
  }
  // Streams are required only while the programs are still to be made; afterwards a streamCount of
  // 0 draws nothing and returns kDrawerOk.
  if (programs_ == nullptr && (request.streams == nullptr || request.streamCount == 0)) {
    return kDrawerErrorBadRequest;
  }
  QglContext* context = QglContext::Get();
  if (context == nullptr) return kSurfaceErrorNoContext;
  if (programs_ == nullptr) {
    GlobalPtr<ProgressSignalPrograms> made_programs = MakeGlobal<ProgressSignalPrograms>();
    // A failed allocation leaves the pointer null, so the next request tries again.
    programs_ = made_programs ? made_programs.Detach() : nullptr;
    if (programs_ == nullptr) return kDrawerErrorNoMemory;
    programs_->Create(context, request.streams[0].GetLayout());
  }
  Surface* image = request.textures[0];
  (void)image->PrepareTexture(0, 0.0f, 0.0f, 1.0f, 1.0f);
  const Matrix4 mvp = ModelViewProjection(context);
  programs_->vertex_binding.mvp.Set(mvp.m);
  // The region is in the image's own terms; the texture may be padded, so
  // both vectors go to texture coordinates through its (u, v) scale.
  const float* offset = request.region;
  // The region holds offset u, v and then width, height, so the scale starts at the third float.
  const float* scale = request.region + 2;
  // With scales u 0.75 and v 0.5, region (0.25, 0.5, 0.5, 1) gives offset (0.1875, 0.25) and scale
  // (0.375, 0.5).
  const float uv_offset[2] = {offset[0] * image->GetUScale(), offset[1] * image->GetVScale()};
  const float uv_scale[2] = {scale[0] * image->GetUScale(), scale[1] * image->GetVScale()};
  programs_->vertex_binding.uv_offset.Set(uv_offset);
  programs_->vertex_binding.uv_scale.Set(uv_scale);
  programs_->fragment_binding.color.Set(context->GetDrawColour());
  programs_->fragment_binding.texture0.Set(nullptr, image);
  // Binding sends the values, so every Set has to come before this point.
  programs_->vertex.Bind();
  programs_->fragment.Bind();
  // The request's index buffers are not consulted; each stream is drawn as a strip with the same
  // programs and values.
  for (uint32_t i = 0; i < request.streamCount; ++i) {
    (void)Gpu().SetVertexStream(context->GetGpuContext(), 0, request.streams[i].Data());
    (void)context->DrawIndexed(kStrip, 0, request.indexCount);
  }
  programs_->fragment.Unbind();
  programs_->vertex.Unbind();
  return kDrawerOk;
}

}  // namespace qel
