#include "framework/widget/web/text/text_records.h"

#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

TextBaseResource::TextBaseResource() {
  string_refs_.push_back(SlotReference{"label", kTextSlotText, {}});
}

int32_t TextBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("selection_mode", &selection_mode_, kParamBool);
  params_->Add("auto_link_detect", &auto_link_detect_, kParamInt);
  params_->Add("url_scheme", &url_scheme_, kParamInt);
  params_->Add("auto_scroll", &auto_scroll_, kParamInt);
  params_->Add("auto_scroll_speed", &auto_scroll_speed_, kParamFloat);
  params_->Add("placeholder", &placeholder_, kParamStringId);
  params_->Add("scroll_view", &scroll_view_, kParamHashId2);
  return kWidgetOk;
}

int32_t TextBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  Text* text = Text::From(widget_);
  if (text == nullptr) return kWidgetOk;
  if (selection_mode_ != 0) {
    text->selection_switches_ |= kTextSelectionEnabled;
  } else {
    text->selection_switches_ &= ~kTextSelectionEnabled;
  }
  (void)text->SetAutoLinkDetect(static_cast<uint8_t>(auto_link_detect_));
  text->SetUrlSchemeMask(static_cast<uint16_t>(url_scheme_));
  if (auto_scroll_ != 0) text->SetAutoScrollMode(auto_scroll_);
  text->SetAutoScrollSpeed(auto_scroll_speed_);
  if (placeholder_.id != 0) (void)text->SetPlaceholder(FindResource(placeholder_));
  if (scroll_view_.id != 0 && text->screen_ != nullptr) {
    WidgetBase* found = text->screen_->FindChild(scroll_view_, 0);
    if (found != nullptr && found->IsKindOf(ScrollView::StaticTypeName()) != 0) {
      text->AttachScrollView(static_cast<ScrollView*>(found));
    }
  }
  return kWidgetOk;
}

int32_t TextBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  Text* text = Text::From(widget_);
  if (text == nullptr) return kWidgetOk;
  selection_mode_ = (text->selection_switches_ & kTextSelectionEnabled) != 0 ? 1 : 0;
  auto_link_detect_ = text->link_detect_mask_;
  url_scheme_ = text->url_scheme_mask_;
  auto_scroll_speed_ = text->auto_scroll_speed_;
  return kWidgetOk;
}

StyleText::StyleText() {
  planeobj_.ResetDefaults();
  textobj_.ResetDefaults();
  AddDrawObjRecord("planeobj", &planeobj_, kTextSlotBackground);
  AddDrawObjRecord("textobj", &textobj_, kTextSlotText);
  GlobalPtr<LayoutRecord> made_layout = MakeGlobal<LayoutRecord>();
  layout_ = made_layout ? made_layout.Detach() : nullptr;
  if (layout_ != nullptr) layout_->refCount = 1;
}

StyleText::~StyleText() {
  if (layout_ != nullptr) (void)layout_->Release();
}

int32_t StyleText::BuildParamList(uint32_t flags) {
  if (layout_ == nullptr) return kWidgetRefused;
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("top_margin", &layout_->values[0], kParamFloat);
  params_->Add("bottom_margin", &layout_->values[1], kParamFloat);
  params_->Add("left_margin", &layout_->values[2], kParamFloat);
  params_->Add("right_margin", &layout_->values[3], kParamFloat);
  return kWidgetOk;
}

int32_t StyleText::ApplyToWidget(WidgetBase* widget) {
  Text* text = Text::From(widget);
  // A plane record carries an id when the style element named one.
  if (text != nullptr && planeobj_.id_.id != 0) (void)text->CreateBackgroundPlane();
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  if (widget != nullptr && layout_ != nullptr) widget->SetLayoutRecord(layout_);
  return kWidgetOk;
}

int32_t StyleText::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  if (widget != nullptr) (void)widget->EnsureLayoutRecord();
  return kWidgetOk;
}

SoundText::SoundText() { AddEntry("link_tapped", kTextSoundLinkTapped); }

}  // namespace qel::widget
