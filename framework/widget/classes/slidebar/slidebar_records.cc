/*
 * Carries slide bar settings between named parameters and a live bar, in both directions.
 * BuildParamList ties keys to the addresses of record fields, Apply and ApplyToWidget push those
 * fields through the bar's setters, and IsBound and ReadFromWidget copy the bar's present values
 * back. The base method runs first and a negative answer ends the call, except that ApplyToWidget
 * makes optional parts before its base runs.
 */
#include "framework/widget/classes/slidebar/slidebar_records.h"

#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// The order is the part index: the style's constructor uses one counter for the key, the record
// and the slot id, so swapping two names would send a style element to another part.
constexpr const char* kPartKeys[kSlidebarStyleParts] = {"base_obj", "bar_obj", "slider_obj",
                                                        "slider_glow_obj"};
// Rows follow the label index (value, minimum, maximum). Columns are child name, mode, place mode
// and margin, read by fixed position in BuildParamList.
constexpr const char* kLabelKeys[kSlidebarLabelCount][4] = {
    {"w_slider_label", "slider_label_mode", "slider_label_pos_mode", "slider_label_margin"},
    {"w_min_label", "min_label_mode", "min_label_pos_mode", "min_label_margin"},
    {"w_max_label", "max_label_mode", "max_label_pos_mode", "max_label_margin"}};

}  // namespace

SlidebarBaseResource::SlidebarBaseResource() {
  texture_refs_.push_back(SlotReference{"texture_bar", kSlidebarPartBar, {}});
  texture_refs_.push_back(SlotReference{"texture_slider", kSlidebarPartSlider, {}});
}

int32_t SlidebarBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  // The base can succeed without a parameter list; there is then nothing to add keys to, and that
  // counts as success.
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("touch_mode", &touch_mode_, kParamInt);
  params_->Add("slider_size", slider_size_, kParamFloat3);
  for (int32_t i = 0; i < kSlidebarLabelCount; ++i) {
    params_->Add(kLabelKeys[i][0], &labels_[i], kParamHashId2);
    params_->Add(kLabelKeys[i][1], &label_modes_[i], kParamInt);
    params_->Add(kLabelKeys[i][2], &label_pos_modes_[i], kParamInt);
    params_->Add(kLabelKeys[i][3], &label_margins_[i], kParamFloat);
  }
  return kWidgetOk;
}

int32_t SlidebarBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  Slidebar* bar = Slidebar::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  (void)bar->SetTouchMode(touch_mode_);
  (void)bar->SetPartSize(Vector4(slider_size_[0], slider_size_[1], slider_size_[2], 0.0f),
                         kSlidebarPartSlider);
  // Settings for all three indexes go in before the next loop attaches a label, so a label joins a
  // bar that already holds its mode, place mode and margin.
  for (int32_t i = 0; i < kSlidebarLabelCount; ++i) {
    (void)bar->SetLabelMode(label_modes_[i], i);
    (void)bar->SetLabelPosMode(label_pos_modes_[i], i);
    (void)bar->SetLabelMargin(label_margins_[i], i);
  }
  for (int32_t i = 0; i < kSlidebarLabelCount; ++i) {
    // Id 0 names no child. Here, as when no child has the name, SetLabelWidget is not called and
    // the bar keeps the label it had at that index.
    if (labels_[i].id == 0) continue;
    if (WidgetBase* label = bar->FindChild(labels_[i], 0)) (void)bar->SetLabelWidget(label, i);
  }
  return kWidgetOk;
}

// Not a plain query: it overwrites the touch mode, slider size and label settings with the bar's
// own. The label names in labels_ stay as they were.
int32_t SlidebarBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  Slidebar* bar = Slidebar::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  touch_mode_ = bar->touch_mode();
  Vector4 size;
  (void)bar->GetPartSize(&size, kSlidebarPartSlider);
  slider_size_[0] = size.x;
  slider_size_[1] = size.y;
  slider_size_[2] = size.z;
  for (int32_t i = 0; i < kSlidebarLabelCount; ++i) {
    label_modes_[i] = bar->label_mode(i);
    label_pos_modes_[i] = bar->label_pos_mode(i);
    label_margins_[i] = bar->label_margin(i);
  }
  return kWidgetOk;
}

StyleSlidebar::StyleSlidebar() {
  for (int32_t part = 0; part < kSlidebarStyleParts; ++part) {
    parts_[part].ResetDefaults();
    AddDrawObjRecord(kPartKeys[part], &parts_[part], static_cast<uint32_t>(part));
  }
}

int32_t StyleSlidebar::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("anim_time", &anim_time_, kParamFloat);
  params_->Add("anim_func", &anim_func_, kParamInt);
  return kWidgetOk;
}

int32_t StyleSlidebar::ApplyToWidget(WidgetBase* widget) {
  // A widget of another class gives null here; it still gets the generic style below, but no parts
  // and no animation.
  Slidebar* bar = Slidebar::From(widget);
  // A part record carries an id when the style element defines it.
  if (bar != nullptr && parts_[kSlidebarPartBar].id_.id != 0) bar->CreateBarFill();
  // Like the bar fill, the glow is made before the generic style runs, so that the record for its
  // slot has a draw object to act on.
  if (bar != nullptr && parts_[kSlidebarPartGlow].id_.id != 0) bar->CreateSliderGlow();
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  if (bar != nullptr) (void)bar->SetAnimation(anim_time_, anim_func_);
  return kWidgetOk;
}

int32_t StyleSlidebar::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  if (Slidebar* bar = Slidebar::From(widget); bar != nullptr) {
    anim_time_ = bar->animation_time();
    anim_func_ = bar->animation_curve();
  }
  return kWidgetOk;
}

SoundSlidebar::SoundSlidebar() {
  AddEntry("drag_begin", kSlidebarSoundDragBegin);
  AddEntry("drag_end", kSlidebarSoundDragEnd);
}

}  // namespace qel::widget
