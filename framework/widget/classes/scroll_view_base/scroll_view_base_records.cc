/*
 * Carries scroll view settings between named record parameters and a live widget, in both
 * directions. BuildParamList lists the fields by name, Apply and ApplyToWidget push them into the
 * view, and IsBound and ReadFromWidget copy them back. Each of these runs its base class step
 * first and stops on a negative result. A widget that is not a scroll view is no error: the base
 * part is done, the view part is skipped and kWidgetOk is returned.
 */
#include "framework/widget/classes/scroll_view_base/scroll_view_base_records.h"

#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

ScrollViewBase* AsScrollView(WidgetBase* w) {
  return IsScrollView(w) ? static_cast<ScrollViewBase*>(w) : nullptr;
}

// The child named by id as a bar: null (which removes the view's bar) for a
// child that is no scroll bar.
void ApplyBarName(ScrollViewBase* view, const ResourceId& id, bool vertical) {
  // An id of 0 means no bar was named, so the view keeps the bar it has. A name that matches no
  // child, tested below, leaves it alone too.
  if (id.id == 0) return;
  WidgetBase* child = view->FindChild(id, 0);
  if (child == nullptr) return;
  Scrollbar* bar = child->IsKindOf(Scrollbar::StaticTypeName()) != 0
                       ? static_cast<Scrollbar*>(child)
                       : nullptr;
  if (vertical) {
    view->SetVerticalBar(bar);
  } else {
    view->SetHorizontalBar(bar);
  }
}

void ReadBarName(Scrollbar* bar, ResourceId* out) {
  // In both cases the output is left untouched, so the record keeps the name it held before the
  // call.
  if (bar == nullptr || (bar->state_flags1_ & 0x02) != 0) return;
  *out = bar->id_;
}

}  // namespace

int32_t ScrollViewBaseBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  // A missing list is not a failure: there is nowhere to register the fields, and the base step
  // has already succeeded.
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("snap_power", &snap_power, kParamFloat);
  params_->Add("snap_anim_time", &snap_anim_time, kParamFloat);
  params_->Add("edit_auto_transition_mode", &edit_auto_transition_mode, kParamBool);
  params_->Add("sbar_fadeout_time", &sbar_fadeout_time, kParamFloat);
  params_->Add("default_dir", &default_dir, kParamInt);
  params_->Add("w_sbar_v", &w_sbar_v, kParamHashId2);
  params_->Add("w_sbar_h", &w_sbar_h, kParamHashId2);
  return kWidgetOk;
}

int32_t ScrollViewBaseBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  ScrollViewBase* view = AsScrollView(widget_);
  if (view == nullptr) return kWidgetOk;
  view->SetSnapPower(snap_power);
  // Any negative time selects 200, the field's own default, while 0 is kept as given: -1 becomes
  // 200, 0 stays 0.
  view->snap_anim_time_ = snap_anim_time < 0.0f ? 200.0f : snap_anim_time;
  view->edit_auto_transition_mode_ = edit_auto_transition_mode;
  view->SetBarFadeoutTime(sbar_fadeout_time);
  view->SetDefaultDir(static_cast<uint32_t>(default_dir));
  // The names are looked up among the view's children at this moment, so a bar has to be in the
  // view before Apply runs.
  ApplyBarName(view, w_sbar_v, true);
  ApplyBarName(view, w_sbar_h, false);
  return kWidgetOk;
}

int32_t ScrollViewBaseBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  ScrollViewBase* view = AsScrollView(widget_);
  if (view == nullptr) return kWidgetOk;
  snap_power = view->snap_power_;
  edit_auto_transition_mode = view->edit_auto_transition_mode_;
  sbar_fadeout_time = view->bar_fadeout_time_;
  default_dir = static_cast<int32_t>(view->default_dir_);
  ReadBarName(view->vertical_bar_, &w_sbar_v);
  ReadBarName(view->horizontal_bar_, &w_sbar_h);
  return kWidgetOk;
}

StyleScrollViewBase::StyleScrollViewBase() {
  bg_obj_.ResetDefaults();
  AddDrawObjRecord("bg_obj", &bg_obj_, 0);
}

int32_t StyleScrollViewBase::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("sbar_v_margin", &sbar_v_margin, kParamFloat4);
  params_->Add("sbar_h_margin", &sbar_h_margin, kParamFloat4);
  return kWidgetOk;
}

int32_t StyleScrollViewBase::ApplyToWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  if (ScrollViewBase* view = AsScrollView(widget); view != nullptr) {
    view->SetVerticalBarMargin(sbar_v_margin);
    view->SetHorizontalBarMargin(sbar_h_margin);
  }
  return kWidgetOk;
}

int32_t StyleScrollViewBase::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  // For any other widget the margins keep the values they had before the call.
  if (ScrollViewBase* view = AsScrollView(widget); view != nullptr) {
    sbar_v_margin = view->vertical_bar_margin_;
    sbar_h_margin = view->horizontal_bar_margin_;
  }
  return kWidgetOk;
}

SoundScrollViewBase::SoundScrollViewBase() {
  AddEntry("press", kScrollSoundPress);
  AddEntry("snapped", kScrollSoundSnapped);
}

}  // namespace qel::widget
