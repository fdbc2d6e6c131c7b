/*
 * Lets a vector animation read and write a draw object's properties through a constant table of
 * functions. DescriptorFor picks the row for a key, the constructor hands it to VectorAnimation,
 * and the row's functions get from the animation back to the draw object it holds.
 */
#include "framework/widget/animation/draw_obj_animation.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"

namespace qel::widget {
namespace {

// The cast is unchecked: the animation must be a DrawObjAnimation and its drawObj must not be
// null.
DrawObj& D(WidgetAnimation* animation) {
  return *static_cast<DrawObjAnimation*>(animation)->drawObj.Get();
}
// Also requires the draw object to be a PlaneObj; only the texture region row depends on this.
PlaneObj& P(WidgetAnimation* animation) { return static_cast<PlaneObj&>(D(animation)); }

// The lowest byte becomes x and the highest w: 0xFF000080 gives x = 128 / 255, about 0.502, y and
// z 0, and w 1.
Vector4 UnpackColour(uint32_t packed) {
  return Vector4(static_cast<float>(packed & 0xFF) / 255.0f,
                 static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((packed >> 24) & 0xFF) / 255.0f);
}

// The panel parameters have no draw object that carries them: their
// animation is refused before it is made.
const PropertyDescriptor kDescriptors[] = {
    {kDrawObjKeyPosition, [](WidgetAnimation* a, const Vector4& v) { D(a).SetPos(v); },
     [](WidgetAnimation* a) {
       const Vector4& p = D(a).GetPos();
       return Vector4(p.x, p.y, p.z, 1.0f);
     },
     nullptr, nullptr, false},
    {kDrawObjKeySize, [](WidgetAnimation* a, const Vector4& v) { D(a).SetSize(v); },
     [](WidgetAnimation* a) {
       const Vector4& s = D(a).GetSize();
       return Vector4(s.x, s.y, s.z, 0.0f);
     },
     nullptr, nullptr, false},
    {kDrawObjKeyColour, [](WidgetAnimation* a, const Vector4& v) { D(a).SetColor(v); },
     [](WidgetAnimation* a) { return UnpackColour(D(a).GetColor()); }, nullptr, nullptr, false},
    {kDrawObjKeyRotation, [](WidgetAnimation* a, const Vector4& v) { D(a).SetRotation(v); },
     [](WidgetAnimation* a) {
       const Vector4* r = D(a).GetRotation();
       return r != nullptr ? Vector4(r->x, r->y, r->z, 0.0f) : Vector4();
     },
     nullptr, nullptr, false},
    {kDrawObjKeyTexRegion, [](WidgetAnimation* a, const Vector4& v) { P(a).SetTexRegion(v); },
     [](WidgetAnimation* a) {
       const float* r = P(a).GetTexRegion();
       // With no region set the whole texture counts as the current one: origin 0, 0 and extent 1,
       // 1.
       return r != nullptr ? Vector4(r[0], r[1], r[2], r[3]) : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
     },
     nullptr, nullptr, false},
};

}  // namespace

// Takes no callbacks or user word, so the base gets null and 0 for them.
DrawObjAnimation::DrawObjAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                                   const PropertyDescriptor* descriptor_value,
                                   const Vector4& start_value, const Vector4& target_value,
                                   SharedRef<DrawObj> draw_obj)
    : VectorAnimation(std::move(timer), widget_value, nullptr, nullptr, 0, descriptor_value,
                      start_value, target_value),
      drawObj(std::move(draw_obj)) {}

// The frames and panel keys have no row and give null. The answer points into a static table, so
// it can be kept and must not be freed.
const PropertyDescriptor* DrawObjAnimation::DescriptorFor(uint32_t property_key) {
  for (const PropertyDescriptor& descriptor : kDescriptors) {
    if (descriptor.key == property_key) return &descriptor;
  }
  return nullptr;
}

}  // namespace qel::widget
