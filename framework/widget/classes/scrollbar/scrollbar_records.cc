/*
 * Carries scroll bar settings between records and a live Scrollbar. Each BuildParamList ties text
 * keys to record fields; Apply and ApplyToWidget push those fields into the bar, while IsBound and
 * ReadFromWidget copy the bar's values back. A negative answer from the base class ends a method
 * early, and a widget that is no Scrollbar gets only the generic treatment, which still counts as
 * success.
 */
#include "framework/widget/classes/scrollbar/scrollbar_records.h"

#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Listed in part index order: the StyleScrollbar constructor pairs key n with parts_[n] and slot
// id n, so reordering would style the wrong part.
constexpr const char* kPartKeys[kScrollbarStyleParts] = {"base_obj", "slider_obj", "jet_tail_obj",
                                                         "slider_glow_obj"};

}  // namespace

ScrollbarBaseResource::ScrollbarBaseResource() {
  texture_refs_.push_back(SlotReference{"texture_slider", kBarPartSlider, {}});
}

int32_t ScrollbarBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  // No parameter list after a successful base call is not an error; there is just nothing to add
  // keys to.
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("scroll_type", &scroll_type_, kParamInt);
  params_->Add("slider_size", slider_size_, kParamFloat3);
  return kWidgetOk;
}

int32_t ScrollbarBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  Scrollbar* bar = Scrollbar::From(widget_);
  // A scroll type outside 0..1, say 2, leaves the bar's type as it was, and the answer here is
  // still kWidgetOk.
  if (bar == nullptr) return kWidgetOk;
  (void)bar->SetScrollType(scroll_type_);
  (void)bar->SetSliderSize(Vector4(slider_size_[0], slider_size_[1], slider_size_[2], 0.0f));
  return kWidgetOk;
}

// Besides answering, this refreshes the record from the bar; the slider size's fourth component is
// dropped, as Apply sets it to 0.
int32_t ScrollbarBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  Scrollbar* bar = Scrollbar::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  scroll_type_ = bar->scroll_type();
  slider_size_[0] = bar->slider_size().x;
  slider_size_[1] = bar->slider_size().y;
  slider_size_[2] = bar->slider_size().z;
  return kWidgetOk;
}

StyleScrollbar::StyleScrollbar() {
  for (int32_t part = 0; part < kScrollbarStyleParts; ++part) {
    parts_[part].ResetDefaults();
    AddDrawObjRecord(kPartKeys[part], &parts_[part], static_cast<uint32_t>(part));
  }
}

int32_t StyleScrollbar::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("min_size", &min_size_, kParamFloat);
  params_->Add("anim_time", &anim_time_, kParamFloat);
  params_->Add("anim_func", &anim_func_, kParamInt);
  return kWidgetOk;
}

int32_t StyleScrollbar::ApplyToWidget(WidgetBase* widget) {
  // The optional parts are made before the generic style runs, so that their part records find a
  // draw object to act on.
  Scrollbar* bar = Scrollbar::From(widget);
  // A part record carries an id when the style element defines it.
  if (bar != nullptr && parts_[kBarPartJetTail].id_.id != 0) bar->CreateJetTail();
  if (bar != nullptr && parts_[kBarPartSliderGlow].id_.id != 0) bar->CreateSliderGlow();
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  if (bar == nullptr) return kWidgetOk;
  (void)bar->SetMinSize(min_size_);
  (void)bar->SetAnimation(anim_time_, static_cast<uint32_t>(anim_func_));
  return kWidgetOk;
}

int32_t StyleScrollbar::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  Scrollbar* bar = Scrollbar::From(widget);
  if (bar == nullptr) return kWidgetOk;
  min_size_ = bar->min_size();
  anim_time_ = bar->animation_time();
  // The curve is unsigned in the bar but an int parameter here; the cast in ApplyToWidget turns it
  // back.
  anim_func_ = static_cast<int32_t>(bar->animation_curve());
  return kWidgetOk;
}

}  // namespace qel::widget
