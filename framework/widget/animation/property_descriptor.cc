/*
 * Maps property keys to functions that read and write a widget's properties, so an animation can
 * drive one without knowing which it is. Vector properties fill the first setter and getter and
 * scalar ones the second, with null in the unused pair. The functions capture nothing and reach
 * the widget through the animation they are given, which lets all animations share the same
 * constant tables. Setters of geometry also pass on a word from AnimationChangeWord.
 */
#include "framework/widget/animation/property_descriptor.h"

#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

// The animation's widget must not be null here.
WidgetBase& W(WidgetAnimation* animation) { return *animation->widget; }

// Components are passed in x, y, z, w order and nothing is normalised here.
Quaternion AsQuaternion(const Vector4& v) { return Quaternion(v.x, v.y, v.z, v.w); }
Vector4 AsVector(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }

// ForKey answers the first match, so a key needs a single row. The final flag is false in all of
// these rows.
const PropertyDescriptor kDescriptors[] = {
    {kKeyPosition,
     [](WidgetAnimation* a, const Vector4& v) {
       (void)W(a).ApplyPosition(v, AnimationChangeWord(a, kChangePosition), 0);
     },
     [](WidgetAnimation* a) { return W(a).GetPosition(0); }, nullptr, nullptr, false},
    {kKeyColour, [](WidgetAnimation* a, const Vector4& v) { (void)W(a).ApplyColor(v); },
     [](WidgetAnimation* a) { return W(a).GetColor(); }, nullptr, nullptr, false},
    {kKeyShowRatio, nullptr, nullptr, [](WidgetAnimation* a, float v) { W(a).ApplyShowRatio(v); },
     [](WidgetAnimation* a) { return W(a).show_ratio_; }, false},
    {kKeyAlpha, nullptr, nullptr, [](WidgetAnimation* a, float v) { (void)W(a).ApplyAlpha(v); },
     [](WidgetAnimation* a) { return W(a).alpha_; }, false},
    {kKeySize,
     [](WidgetAnimation* a, const Vector4& v) {
       (void)W(a).ApplySizeAdjusted(v, AnimationChangeWord(a, kChangeSize), 0);
     },
     [](WidgetAnimation* a) { return W(a).GetSize(0); }, nullptr, nullptr, false},
    {kKeyScale,
     [](WidgetAnimation* a, const Vector4& v) {
       (void)W(a).ApplyScale(v, AnimationChangeWord(a, kChangeScale));
     },
     [](WidgetAnimation* a) { return W(a).GetScale(0); }, nullptr, nullptr, false},
    {kKeyEuler,
     [](WidgetAnimation* a, const Vector4& v) {
       (void)W(a).ApplyRotationEuler(v, 0, AnimationChangeWord(a, kChangeRotation));
     },
     [](WidgetAnimation* a) { return W(a).GetRotation(0, nullptr, Vector4(), 0); }, nullptr,
     nullptr, false},
    {kKeyQuaternion,
     [](WidgetAnimation* a, const Vector4& v) {
       (void)W(a).ApplyRotation(AsQuaternion(v), AnimationChangeWord(a, kChangeRotation));
     },
     [](WidgetAnimation* a) { return AsVector(W(a).GetRotationQuat(0)); }, nullptr, nullptr, false},
    {kKeyAlignOffset,
     [](WidgetAnimation* a, const Vector4& v) {
       (void)W(a).ApplyAlignOffset(v, AnimationChangeWord(a, kChangeAlignOffset));
     },
     [](WidgetAnimation* a) { return W(a).GetAlignOffset(0); }, nullptr, nullptr, false},
    {kKeyOriginOffset,
     [](WidgetAnimation* a, const Vector4& v) {
       (void)W(a).ApplyOriginOffset(v, AnimationChangeWord(a, kChangeOriginOffset));
     },
     [](WidgetAnimation* a) { return W(a).GetOriginOffset(0); }, nullptr, nullptr, false},
    {kKeyAnchorOffset,
     [](WidgetAnimation* a, const Vector4& v) {
       (void)W(a).ApplyAnchorOffset(v, AnimationChangeWord(a, kChangeAnchorOffset));
     },
     [](WidgetAnimation* a) { return W(a).GetAnchorOffset(0); }, nullptr, nullptr, false},
};

// The same key and functions as the Euler row above but with the final flag true. It has to stand
// outside the table, where a second row with this key would never be found.
const PropertyDescriptor kShortestEuler = {
    kKeyEuler,
    [](WidgetAnimation* a, const Vector4& v) {
      (void)W(a).ApplyRotationEuler(v, 0, AnimationChangeWord(a, kChangeRotation));
    },
    [](WidgetAnimation* a) { return W(a).GetRotation(0, nullptr, Vector4(), 0); },
    nullptr,
    nullptr,
    true};

}  // namespace

// Null for a key without a row; otherwise a pointer into static storage, which the caller can keep
// and must not free.
const PropertyDescriptor* PropertyDescriptor::ForKey(uint32_t key) {
  for (const PropertyDescriptor& descriptor : kDescriptors) {
    if (descriptor.key == key) return &descriptor;
  }
  return nullptr;
}

// Has to be asked for by name, since ForKey(kKeyEuler) gives the row whose flag is false.
const PropertyDescriptor* PropertyDescriptor::ShortestEuler() { return &kShortestEuler; }

// Exactly one source bit is set: 0x0100 once the timer has started, 0x0200 when it has not or
// there is no timer. The change bit is added only if isExplicit is 1, so a started explicit
// animation with change bit 0x4 gives 0x0104, and otherwise 0x0100.
uint32_t AnimationChangeWord(const WidgetAnimation* animation, uint32_t change_bit) {
  const Timer* timer = animation->timer();
  const uint32_t source = timer != nullptr && timer->IsStarted() ? 0x0100 : 0x0200;
  return source | (animation->isExplicit == 1 ? change_bit : 0);
}

}  // namespace qel::widget
