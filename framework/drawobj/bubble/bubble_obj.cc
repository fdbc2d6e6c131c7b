/*
 * Keeps one renderer record in step with a draw object's colour, placement, size and texture, and
 * hands it on through the panel renderer port. The record may be null after a failed allocation,
 * so the methods that use it check first. Update refills the record before it calls the port, and
 * each port entry is tested for null because none may be installed.
 */
#include "framework/drawobj/bubble/bubble_obj.h"

#include <cmath>

#include "framework/drawobj/bubble/panel_renderer_port.h"
#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/graphics/surface/surface.h"

namespace qel {
namespace {

// The comparison is false for NaN, so NaN becomes 0 too.
float NonNegative(float value) { return value > 0.0f ? value : 0.0f; }

}  // namespace

const char BubbleObj::kTypeName[] = "BubbleObj";
const char PanelObj::kTypeName[] = "PanelObj";

BubbleObj::BubbleObj(uint32_t render_state) : DrawObj(render_state) {
  const PanelRendererPort& port = GetPanelRendererPort();
  // Registration comes before the record is made, so GetRecord still answers null inside this
  // callback.
  if (port.register_instance != nullptr) port.register_instance(this, 0);
  GlobalPtr<PanelInstanceRecord> made_record = MakeGlobal<PanelInstanceRecord>();
  record_ = made_record ? made_record.Detach() : nullptr;
}

BubbleObj::~BubbleObj() {
  const PanelRendererPort& port = GetPanelRendererPort();
  // Unregistering comes first, so the record still exists while the renderer drops the object.
  if (port.unregister_instance != nullptr) port.unregister_instance(this);
  delete record_;
  record_ = nullptr;
}

bool BubbleObj::IsKindOf(const char* type_name) const {
  return type_name == kTypeName || DrawObj::IsKindOf(type_name);
}

void BubbleObj::Update(const Matrix4* world, uint32_t colour, DrawPass*, float alpha) {
  if (!IsVisible() || record_ == nullptr) return;
  ApplyColor(&colour, &alpha);
  // Written as a negated comparison so that a NaN alpha is turned away as well.
  if (!(alpha >= kMinimumAlpha)) return;
  record_->colour = Vector4(static_cast<float>(colour & 0xFF) * (1.0f / 255.0f),
                            static_cast<float>((colour >> 8) & 0xFF) * (1.0f / 255.0f),
                            static_cast<float>((colour >> 16) & 0xFF) * (1.0f / 255.0f), alpha);
  Matrix4 matrix;
  // This object's size is left out of the matrix because the record carries it separately as its
  // scale.
  UpdateTransform(&matrix, world, true);
  record_->position = matrix.Column(3);
  Quaternion q = Quaternion::FromMatrix(matrix);
  const float length_squared = Dot(q, q);
  // A zero quaternion is stored as it is, which avoids dividing by zero.
  if (length_squared > 0.0f) {
    const float inverse = 1.0f / std::sqrt(length_squared);
    q = Quaternion(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
  }
  record_->rotation = q;
  const PanelRendererPort& port = GetPanelRendererPort();
  // Flags 0 or 2 draw the instance as kind 0, flags 1 draw the record into the primary pass, and
  // flags 3 draw the instance as kind 1.
  if ((bubble_flags_ & kDrawIntoPrimaryPass) == 0) {
    if (port.draw_instance != nullptr) port.draw_instance(this, 0);
  } else if ((bubble_flags_ & kSecondKind) == 0) {
    if (port.draw_bubble != nullptr) port.draw_bubble(record_, 1, GetCurrentPrimaryRenderPass());
  } else if (port.draw_instance != nullptr) {
    port.draw_instance(this, 1);
  }
}

void BubbleObj::SetTexture(const RefPtr<Surface>& texture, int32_t index) {
  if (index != 0 || record_ == nullptr) return;
  record_->texture_resource = nullptr;
  record_->texture = texture;
}

void BubbleObj::GetTexture(RefPtr<Surface>* texture, int32_t index) const {
  if (index != 0 || record_ == nullptr) return;
  *texture = record_->texture;
}

void BubbleObj::SetSize(const Vector4& size) {
  StoreSize(Vector4(NonNegative(size.x), NonNegative(size.y), NonNegative(size.z),
                    NonNegative(size.w)));
  MarkRedraw();
  if (record_ != nullptr) record_->scale = Vector4(size.x, size.x, size.x, size.x);
}

void BubbleObj::SetBubbleParams(const Vector4& params) {
  if (record_ == nullptr) return;
  record_->flags |= PanelInstanceRecord::kFlagParamsChanged;
  record_->bubble_params = params;
}

void PanelObj::SetParams(PanelRecord* record, float a, float b, float c, float d) {
  record->params[0] = a;
  record->params[1] = b;
  record->params[2] = c;
  record->params[3] = d;
}

Vector4 PanelObj::GetParams(const PanelRecord& record) {
  return Vector4(record.params[0], record.params[1], record.params[2], record.params[3]);
}

}  // namespace qel
