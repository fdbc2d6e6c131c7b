// DrawObjAnimation: animates the position, size, colour, rotation, texture
// region or panel parameters of one of a widget's draw objects. It holds a
// reference of its own to the draw object, so an object the widget replaces
// while the animation runs is still alive when it is written.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/animation/vector_animation.h"

namespace qel::widget {

// Property keys of a draw object (the animation map key adds the slot).
inline constexpr uint32_t kDrawObjKeyPosition = 0x20100;
inline constexpr uint32_t kDrawObjKeySize = 0x20200;
inline constexpr uint32_t kDrawObjKeyColour = 0x20300;
inline constexpr uint32_t kDrawObjKeyRotation = 0x20400;
inline constexpr uint32_t kDrawObjKeyFrames = 0x20500;
inline constexpr uint32_t kDrawObjKeyTexRegion = 0x20600;
inline constexpr uint32_t kDrawObjKeyPanel = 0x20700;

class DrawObjAnimation : public VectorAnimation {
 public:
  DrawObjAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                   const PropertyDescriptor* descriptor_value, const Vector4& start_value,
                   const Vector4& target_value, SharedRef<DrawObj> draw_obj);

  // The descriptor of a draw-object property key; null for keys without one.
  static const PropertyDescriptor* DescriptorFor(uint32_t property_key);

  SharedRef<DrawObj> drawObj;
};

}  // namespace qel::widget
