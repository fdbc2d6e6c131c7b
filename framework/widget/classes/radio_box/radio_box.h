// RadioBox ("radio_box"): groups the radio buttons below it. When one goes
// on, the radio buttons at the same depth below the box go off (buttons at
// other depths are left alone) and the box remembers the new one as its
// selection; when the selected one goes off or is destroyed, the box has
// no selection.
//
// An optional slider, a descendant named by "w_slider", marks the
// selection: it follows the selected button's size and position with
// 100 ms ease-out moves, jumps to it when it was fully hidden, and fades
// in and out over 100 ms as a selection begins and ends. The box hooks the
// destroy lists of both its selection and its slider, so neither is used
// after it went.
//
// The box itself is never hit by touches; its children are.
// Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel::widget {

inline constexpr char kRadioBoxTypeName[] = "radio_box";

class RadioButton;

class RadioBox : public WidgetClass<RadioBox, WidgetBase> {
 public:
  RadioBox(WidgetBase* parent, int32_t creation_flags);
  ~RadioBox() override;

  static const char* StaticTypeName() { return kRadioBoxTypeName; }
  static const WidgetClassDescription& Description();

  // Leaves the destroy lists of the selection and the slider first.
  void Destroy() override;  // 26
  // The slider follows the selection, then the widget's own step.
  void UpdateDrawObjs() override;  // 40

  // Takes the widget as the slider and hides it at once; the current
  // selection does not show it, the next one does.
  virtual void SetSlider(WidgetBase* slider);                 // 76
  virtual void OnButtonChanged(RadioButton* button);          // 77
  virtual void OnSelectedDestroyed(RadioButton* button);      // 78

  // A slider name whose widget is not there yet: the page builder applies
  // the box's record before it builds the box's children, so the name is
  // looked up once more at the box's first update.
  void SetPendingSlider(const ResourceId& id) { pending_slider_ = id; }

  static void SelectedDestroyedCallback(WidgetBase* widget, uintptr_t box);
  static void SliderDestroyedCallback(WidgetBase* widget, uintptr_t box);

  WidgetBase* slider() const { return slider_; }
  RadioButton* selected() const { return selected_; }

 private:
  void ForgetSelection();
  void ForgetSlider();
  void FadeSliderOut();
  void FadeSliderIn();
  // The selection's world translation in the slider's frame.
  Vector4 FollowTarget();

  WidgetBase* slider_ = nullptr;     // a descendant; not owned
  RadioButton* selected_ = nullptr;  // not owned
  ResourceId pending_slider_;
};

}  // namespace qel::widget
