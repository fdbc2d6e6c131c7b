// SpeechBalloon ("speech_balloon"): a plane that may carry a shadow, a
// second plane draw object under slot id 1 drawn after the frame, and that
// can size itself to its children: with adjust mode 2 on an axis it takes
// the largest stored size of its children on that axis (0 without
// children). Child positions are not considered. Frame and shadow both
// follow the widget's size; while a child prepares the balloon reports
// itself preparing too.
#pragma once

#include <cstdint>

#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/plane/style_plane.h"

namespace qel::widget {

inline constexpr char kSpeechBalloonTypeName[] = "speech_balloon";
inline constexpr char kStyleSpeechBalloonTypeName[] = "style_speech_balloon";
inline constexpr uint8_t kBalloonShadowSlot = 1;
// Blend mode 1, depth compare 1: drawn over the frame.
inline constexpr uint32_t kBalloonShadowRenderState = 0x111;

class SpeechBalloon : public WidgetClass<SpeechBalloon, Plane> {
 public:
  explicit SpeechBalloon(WidgetBase* parent = nullptr, int32_t creation_flags = 0)
      : WidgetClass(parent, creation_flags) {}

  static const char* StaticTypeName() { return kSpeechBalloonTypeName; }
  static const WidgetClassDescription& Description();

  // The plane's state; 3 while it reads ready and a child prepares.
  int32_t GetState() override;                                       // 27
  // Every draw object that takes the widget's size takes it.
  void ResizeDrawObjs() override { WidgetBase::ResizeDrawObjs(); }   // 39
  // Adjust mode 2: the largest child's stored size on that axis.
  void OnAdjustFrame() override;                                     // 56

  // Makes the shadow in drawing order under slot id 1; nothing when the
  // slot has an object.
  void CreateShadowPart();
};

class StyleSpeechBalloon : public StylePlane {
 public:
  StyleSpeechBalloon();

  const char* GetTypeName() const override { return kStyleSpeechBalloonTypeName; }
  // The shadow when the style defines one, then the generic style.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;

  PlaneobjResource shadow_obj_;
};

}  // namespace qel::widget
