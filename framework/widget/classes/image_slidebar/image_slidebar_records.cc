#include "framework/widget/classes/image_slidebar/image_slidebar_records.h"

#include "framework/widget/classes/image_slidebar/image_slidebar.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

ImageSlidebarBaseResource::ImageSlidebarBaseResource() {
  texture_refs_.push_back(SlotReference{"texture_bar", kImageSlidebarPartBar, {}});
}

int32_t ImageSlidebarBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("base_mode", &base_mode_, kParamInt);
  params_->Add("tex_mode", &tex_mode_, kParamInt);
  return kWidgetOk;
}

int32_t ImageSlidebarBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  if (ImageSlidebar* bar = ImageSlidebar::From(widget_)) {
    (void)bar->SetBaseMode(base_mode_);
    (void)bar->SetTexMode(tex_mode_);
  }
  return kWidgetOk;
}

int32_t ImageSlidebarBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  if (ImageSlidebar* bar = ImageSlidebar::From(widget_)) {
    base_mode_ = bar->base_mode();
    tex_mode_ = bar->tex_mode();
  }
  return kWidgetOk;
}

StyleImageSlidebar::StyleImageSlidebar() {
  AddDrawObjRecord("base_obj", &base_, kImageSlidebarPartBase);
  AddDrawObjRecord("bar_obj", &bar_, kImageSlidebarPartBar);
}

int32_t StyleImageSlidebar::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("anim_time", &anim_time_, kParamFloat);
  params_->Add("anim_func", &anim_func_, kParamInt);
  return kWidgetOk;
}

int32_t StyleImageSlidebar::ApplyToWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  if (ImageSlidebar* bar = ImageSlidebar::From(widget)) {
    (void)bar->SetAnimation(anim_func_, anim_time_);
  }
  return kWidgetOk;
}

int32_t StyleImageSlidebar::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  if (ImageSlidebar* bar = ImageSlidebar::From(widget)) {
    anim_time_ = bar->anim_time();
    anim_func_ = bar->anim_curve();
  }
  return kWidgetOk;
}

SoundImageSlidebar::SoundImageSlidebar() {
  AddEntry("drag_begin", kImageSlidebarSoundBegin);
  AddEntry("drag_end", kImageSlidebarSoundEnd);
}

}  // namespace qel::widget
