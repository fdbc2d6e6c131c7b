/*
 * Turns a text quad into one draw request, setting colour and model matrix in the GPU context
 * before calling the drawer.
 */
#include "framework/drawobj/text/text_drawer_sink.h"

#include <cstring>

#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_unit_quad.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/drawer/drawer.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/runtime/maths/matrix4.h"

namespace qel {

int32_t TextDrawerSink::DrawQuad(const TextQuad& quad) {
  QglContext* context = QglContext::Get();
  if (drawer_ == nullptr || context == nullptr || quad.mesh == nullptr) {
    // Checked before the context is touched, so a refused quad leaves its colour and matrix as
    // they were.
    return kTextErrorUnavailable;
  }
  Matrix4 model;
  std::memcpy(model.m, quad.model, sizeof(model.m));
  context->SetDrawColour(quad.colour);
  context->Model().LoadMatrix(model);
  // A local array, so the request's pointer to it is valid only until this call returns.
  Surface* textures[1] = {quad.texture};
  QglDrawRecord request;
  request.kind = quad.kind;
  request.streams = quad.mesh;
  request.indexCount = TextUnitQuad::kVertexCount;
  request.streamCount = 1;
  if (quad.texture != nullptr) {
    request.textures = textures;
    request.textureCount = 1;
  }
  request.region = quad.has_region ? quad.region : nullptr;
  request.shadowColor = quad.has_shadow ? quad.shadow : nullptr;
  return drawer_->Draw(request);
}

}  // namespace qel
