#include "framework/drawobj/base/draw_obj.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "framework/drawobj/base/draw_obj_memory.h"
#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/function_render_call.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/graphics/surface/graphics_start.h"
#include "framework/runtime/maths/quaternion.h"

namespace qel {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kRotationEpsilon = 0.0001f;
constexpr uint32_t kDepthCodeStep = 0x400000;

uint8_t g_suppress_redraw = 0;
uint32_t g_redraw_count = 0;

uint32_t PackChannel(float value) {
  if (value > 1.0f) value = 1.0f;
  if (!(value > 0.0f)) return 0;  // negative and NaN components give 0
  return static_cast<uint32_t>(value * 255.0f);
}

// GPU compare code for the depth field: k x 0x400000 with k = 0 never,
// 1 less, 2 equal, 3 less or equal, 4 greater, 5 not equal, 6 greater or
// equal, 7 always.
uint32_t DepthCode(uint32_t field) {
  switch (field) {
    case 2: return 0 * kDepthCodeStep;  // never
    case 3: return 1 * kDepthCodeStep;  // less
    case 4: return 3 * kDepthCodeStep;  // less or equal
    case 5: return 2 * kDepthCodeStep;  // equal
    case 6: return 5 * kDepthCodeStep;  // not equal
    case 7: return 6 * kDepthCodeStep;  // greater or equal
    case 8: return 4 * kDepthCodeStep;  // greater
    default: return 7 * kDepthCodeStep;  // always
  }
}

float BitsFloat(uintptr_t word) {
  const auto bits = static_cast<uint32_t>(word);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

float ClampSize(float value) { return value > 0.0f ? value : 0.0f; }

// A drawer that tests put in place of the global draw context. Never
// destroyed, like the global one: an object still holding it at exit
// releases it after static destruction.
SharedRef<Drawer>& TestDrawContext() {
  static auto* drawer = new SharedRef<Drawer>();
  return *drawer;
}

SharedRef<Drawer> NewObjectDrawContext() {
  if (TestDrawContext()) return TestDrawContext();
  return SharedRef<Drawer>(*GetDrawContext());
}

}  // namespace

const char DrawObj::kTypeName[] = "DrawObj";

void SetDrawContextForTesting(SharedRef<Drawer> drawer) { TestDrawContext() = std::move(drawer); }

uint32_t PackDrawObjColor(const Vector4& colour) {
  return PackChannel(colour.x) | (PackChannel(colour.y) << 8) | (PackChannel(colour.z) << 16) |
         (PackChannel(colour.w) << 24);
}

Vector4 UnpackDrawObjColor(uint32_t colour) {
  constexpr float kByteScale = 0.003921569f;  // 1 / 255
  return Vector4(static_cast<float>(colour & 0xFF) * kByteScale,
                 static_cast<float>((colour >> 8) & 0xFF) * kByteScale,
                 static_cast<float>((colour >> 16) & 0xFF) * kByteScale,
                 static_cast<float>(colour >> 24) * kByteScale);
}

float WrapDrawObjAngle(float angle) { return angle - std::trunc(angle / kTwoPi) * kTwoPi; }

Matrix4 DrawObjRotationMatrix(const Vector4& angles) {
  return Quaternion::ToMatrix(Quaternion::FromEulerAngles(angles, EulerOrder::kYXZ),
                              kRotationEpsilon);
}

DrawObj::DrawObj(uint32_t render_state)
    : render_state_(render_state), draw_context_(NewObjectDrawContext()) {}

DrawObj::~DrawObj() {
  for (Listener& listener : listeners_) {
    if (listener.function != nullptr) listener.function(this, listener.argument);
  }
  DrawObjFree(rotation_);
  rotation_ = nullptr;
}

bool DrawObj::IsKindOf(const char* type_name) const { return type_name == kTypeName; }

void DrawObj::GetBounds(Vector4* minimum, Vector4* maximum) const {
  *minimum = Vector4(position_.x - size_.x * 0.5f, position_.y - size_.y * 0.5f,
                     position_.z - size_.z * 0.5f, position_.w - size_.w * 0.5f);
  *maximum = Vector4(position_.x + size_.x * 0.5f, position_.y + size_.y * 0.5f,
                     position_.z + size_.z * 0.5f, position_.w + size_.w * 0.5f);
}

void DrawObj::SetPos(const Vector4& position) {
  position_ = position;
  MarkRedraw();
}

void DrawObj::StoreSize(const Vector4& size) {
  size_ = Vector4(ClampSize(size.x), ClampSize(size.y), ClampSize(size.z), ClampSize(size.w));
}

void DrawObj::SetSize(const Vector4& size) {
  StoreSize(size);
  MarkRedraw();
}

void DrawObj::SetColor(const Vector4& colour) { colour_ = PackDrawObjColor(colour); }

void DrawObj::SetRotation(const Vector4& angles) {
  if (rotation_ == nullptr) {
    void* block = DrawObjAlloc(sizeof(Vector4));
    if (block == nullptr) return;
    rotation_ = new (block) Vector4();
  }
  *rotation_ = Vector4(WrapDrawObjAngle(angles.x), WrapDrawObjAngle(angles.y),
                       WrapDrawObjAngle(angles.z), 0.0f);
  MarkRedraw();
}

void DrawObj::StepRedraw(const Matrix4* /*world*/) {
  const uint32_t countdown = GetRedrawCountdown();
  if (countdown > 0) {
    flags_ = (flags_ & ~kCountdownMask) | ((countdown - 1) << kCountdownShift);
  }
}

void DrawObj::UpdateTransform(Matrix4* out, const Matrix4* parent, bool without_size) const {
  Matrix4 local = rotation_ != nullptr ? DrawObjRotationMatrix(*rotation_) : Matrix4::Identity();
  if (!without_size) {
    local.SetColumn(0, local.Column(0) * ClampSize(size_.x));
    local.SetColumn(1, local.Column(1) * ClampSize(size_.y));
    local.SetColumn(2, local.Column(2) * ClampSize(size_.z));
  }
  local.SetColumn(3, Vector4(position_.x, position_.y, position_.z, 1.0f));
  *out = parent != nullptr ? Matrix4::Multiply(*parent, local) : local;
}

void DrawObj::ModulateColor(uint32_t* colour, float* alpha) const {
  const uint32_t c = *colour;
  uint32_t result = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t x = (c >> shift) & 0xFF;
    const uint32_t y = (colour_ >> shift) & 0xFF;
    result |= (((x * y + x + y) >> 8) & 0xFF) << shift;
  }
  *colour = result;
  const uint32_t own_alpha = colour_ >> 24;
  if (own_alpha != 0xFF) *alpha *= static_cast<float>(own_alpha) / 255.0f;
}

void DrawObj::ApplyRenderState() const {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  switch (render_state_ & kRenderStateBlendMask) {
    case 0:
      context->Disable(0);
      break;
    case 1:
      context->Enable(0);
      context->SetBlendEquation(1, 1);
      context->SetBlendFactors(4, 5, 1, 5);
      break;
    case 2:
      context->Enable(0);
      context->SetBlendEquation(1, 1);
      context->SetBlendFactors(4, 1, 0, 1);
      break;
    case 3:
      context->Enable(0);
      context->SetBlendEquation(3, 1);
      context->SetBlendFactors(4, 1, 0, 1);
      break;
    case 15:
      context->Enable(0);
      context->SetBlendEquation(1, 1);
      context->SetBlendFactors(1, 5, 1, 5);
      break;
    default:
      break;
  }
  context->SetDepthFunc(DepthCode((render_state_ >> kRenderStateDepthShift) & 0xF), 3);
  const uint32_t face = (render_state_ >> kRenderStateFaceShift) & 0x3;
  if (face != 3) context->SetCullMode(face);
}

void DrawObj::SetVisible(bool visible) {
  if (visible == IsVisible()) return;
  flags_ = visible ? (flags_ | kVisible) : (flags_ & ~kVisible);
  MarkRedraw();
}

void DrawObj::SetBusy(bool busy) {
  if (busy) {
    if (IsBusy()) return;
    flags_ |= kBusy;
    MarkRedraw();
    return;
  }
  flags_ &= ~kBusy;
}

bool DrawObj::AddDestroyListener(DestroyListener listener, uintptr_t argument) {
  for (Listener& slot : listeners_) {
    if (slot.function == nullptr) {
      slot = Listener{listener, argument};
      return true;
    }
  }
  return false;
}

void DrawObj::RemoveDestroyListener(DestroyListener listener) {
  for (Listener& slot : listeners_) {
    if (slot.function == listener) slot = Listener();
  }
}

void DrawObj::RemoveDestroyListener(DestroyListener listener, uintptr_t argument) {
  for (Listener& slot : listeners_) {
    if (slot.function == listener && slot.argument == argument) slot = Listener();
  }
}

void DrawObj::BeginSuppressRedraw() { g_suppress_redraw = 1; }
void DrawObj::EndSuppressRedraw() { g_suppress_redraw = 0; }
bool DrawObj::IsRedrawSuppressed() { return g_suppress_redraw != 0; }
void DrawObj::SetRedrawCount(int32_t count) { g_redraw_count = static_cast<uint32_t>(count); }
int32_t DrawObj::GetRedrawCount() { return static_cast<int32_t>(g_redraw_count); }

void DrawObj::MarkRedraw() {
  if (g_suppress_redraw != 0) return;
  flags_ = (flags_ & ~kCountdownMask) | ((g_redraw_count & 3) << kCountdownShift);
}

void DrawObj::RenderCallFunction(const uintptr_t* args) {
  auto* object = reinterpret_cast<DrawObj*>(args[0]);
  object->Draw(reinterpret_cast<const Matrix4*>(args[1]), static_cast<uint32_t>(args[2]),
               BitsFloat(args[3]));
}

}  // namespace qel
