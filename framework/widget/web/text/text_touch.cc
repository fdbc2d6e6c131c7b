// Text: links in the string, and the touch handling that taps them and
// drags selections.
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/web/text/text_menu_interface.h"
#include "framework/widget/web/text/text_widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kPanelPress = 0x41;
constexpr uint32_t kPanelMove = 0x43;
// Recognizers a press attaches: taps only, or holds that begin selections.
constexpr uint32_t kCaptureTapOnly = 0x1;
constexpr uint32_t kCaptureDrag = 0x4;

}  // namespace

// ---- Links ---------------------------------------------------------------------------

bool Text::MakeLinkStyles() {
  if (base_style_ != nullptr && link_style_ != nullptr && pressed_link_style_ != nullptr) {
    return true;
  }
  GlobalPtr<TextStyle> made_base = MakeGlobal<TextStyle>();
  GlobalPtr<TextStyle> made_link = MakeGlobal<TextStyle>();
  GlobalPtr<TextStyle> made_pressed = MakeGlobal<TextStyle>();
  if (made_base == nullptr || made_link == nullptr || made_pressed == nullptr) return false;
  TextStyle* base = made_base.Detach();
  TextStyle* link = made_link.Detach();
  TextStyle* pressed = made_pressed.Detach();
  (void)text_obj_->GetRangeTextStyle(0, base);
  *link = *base;
  *pressed = *base;
  (void)link->SetColor(TextStyle::kFontColor, kTextLinkColour);
  (void)pressed->SetColor(TextStyle::kFontColor, kTextPressedLinkColour);
  delete base_style_;
  delete link_style_;
  delete pressed_link_style_;
  base_style_ = base;
  link_style_ = link;
  pressed_link_style_ = pressed;
  return true;
}

int32_t Text::SetAutoLinkDetect(uint8_t mask) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  if (mask == link_detect_mask_) return kTextWidgetOk;
  if (!MakeLinkStyles()) return kTextWidgetNoObject;
  ClearLinks();
  link_detect_mask_ = mask;
  if (mask != 0) {
    WString copy;
    if (text_obj_->GetString(&copy) >= 0) {
      if ((mask & kTextDetectUrls) != 0) DetectUrlLinks(copy);
      if ((mask & kTextDetectMail) != 0) DetectMailLinks(copy);
    }
  }
  // A press on the text now has to reach it and hold the pointer.
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 1;
  return kTextWidgetOk;
}

void Text::SetUrlSchemeMask(uint16_t mask) {
  if (text_obj_ == nullptr || mask == url_scheme_mask_) return;
  ClearLinks();
  url_scheme_mask_ = mask;
  if (link_detect_mask_ == 0) return;
  WString copy;
  if (text_obj_->GetString(&copy) < 0) return;
  if ((link_detect_mask_ & kTextDetectUrls) != 0) DetectUrlLinks(copy);
  if ((link_detect_mask_ & kTextDetectMail) != 0) DetectMailLinks(copy);
}

void Text::ApplyStyleOver(const TextLink& link, const TextStyle* style) {
  if (text_obj_ == nullptr || style == nullptr) return;
  (void)Reprepare(text_obj_->SetRangeTextStyle(link.start, link.length, style));
}

void Text::ClearLinks() {
  if (link_detect_mask_ == 0) return;
  for (TextLink* link = link_head_.next; link != &link_head_;) {
    TextLink* next = link->next;
    ApplyStyleOver(*link, base_style_);
    if (pressed_link_ == link) pressed_link_ = nullptr;
    link->previous->next = link->next;
    link->next->previous = link->previous;
    delete link;
    --link_count_;
    link = next;
  }
}

void Text::AddLink(const TextLinkMatch& match, uint16_t kind) {
  GlobalPtr<TextLink> made = MakeGlobal<TextLink>();
  if (made == nullptr) return;
  TextLink* link = made.Detach();
  link->start = match.start;
  link->length = match.length;
  link->kind = kind;
  link->scheme = match.scheme;
  link->previous = &link_head_;
  link->next = link_head_.next;
  link_head_.next->previous = link;
  link_head_.next = link;
  ++link_count_;
  ApplyStyleOver(*link, link_style_);
}

void Text::DetectUrlLinks(const WString& string) {
  TextLinkMatch match;
  for (uint32_t i = 0;
       FindNextUrlLink(string.Data(), string.Length(), i, url_scheme_mask_, &match);
       i = match.start + match.length) {
    AddLink(match, kTextLinkUrl);
  }
}

void Text::DetectMailLinks(const WString& string) {
  TextLinkMatch match;
  for (uint32_t i = 0; FindNextMailLink(string.Data(), string.Length(), i, &match);
       i = match.start + match.length) {
    AddLink(match, kTextLinkMail);
  }
}

int32_t Text::HitTestLink(const Vector2& point) {
  pressed_link_ = nullptr;
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  const float p[2] = {point.x, point.y};
  uint32_t c = 0;
  if (const int32_t result = text_obj_->GetPosFromPoint(p, &c); result < 0) return result;
  for (TextLink* link = link_head_.next; link != &link_head_; link = link->next) {
    // The end is inclusive: the character just after a link still hits it.
    if (link->start <= c && c <= link->start + link->length) {
      pressed_link_ = link;
      break;
    }
  }
  return kTextWidgetOk;
}

// ---- Touch ---------------------------------------------------------------------------

int32_t Text::GetTouchPoint(Vector2* out) {
  if (environment_ == nullptr) return kTextWidgetNothingToDo;
  const TouchRay& ray = environment_->pointers_[0][0].ray;
  HitRecord hit;
  EnsureMatrices();
  if (IntersectRay(ray.origin, ray.point, GetWorldTranslation(), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                   &hit) != 1) {
    return kTextWidgetNothingToDo;
  }
  Vector2 p(hit.framePoint.x, hit.framePoint.y);
  Vector2 box;
  Vector2 visible;
  if (text_obj_ != nullptr) {
    p.x -= text_obj_->GetPos().x;
    p.y -= text_obj_->GetPos().y;
    box = TextBoxSize();
    (void)GetVectorAttribute(TextLayout::kVisiblePos, &visible);
  }
  *out = Vector2(p.x + box.x * 0.5f + visible.x, -p.y + box.y * 0.5f + visible.y);
  return kTextWidgetOk;
}

int32_t Text::OnPanelTouch(WidgetEvent* event) {
  // Only the front panel's first finger presses and drags a selection.
  const bool front_first_finger = ((event->data >> 20) & 0xF) == 0 && (event->data & 0xFF) == 0;
  if (text_obj_ != nullptr && front_first_finger) {
    if (event->Code() == kPanelPress) {
      (void)OnTouchPress();
    } else if (event->Code() == kPanelMove && (interaction_ & kTextSelecting) != 0) {
      Vector2 point;
      if (GetTouchPoint(&point) >= 0 && OnDrag(point) >= 0) event->kind |= kEventConsumed;
    }
  }
  return WidgetBase::OnPanelTouch(event);
}

int32_t Text::OnGesture(WidgetEvent* event) {
  if (text_obj_ != nullptr) {
    const uint32_t gesture = (event->data >> 8) & 0xFF;
    if (gesture == kGestureTap) {
      (void)OnTap();
    } else if (gesture == kGestureHoldStart) {
      BeginSelection();
    }
  }
  return WidgetBase::OnGesture(event);
}

void Text::OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) {
  if (capture_map_.empty()) (void)OnTouchRelease();
}

int32_t Text::OnTouchPress() {
  if (environment_ == nullptr) return kTextWidgetNothingToDo;
  const PointerTouchState& touch = environment_->pointers_[0][0];
  if (touch.hit.widget != this && touch.capture.owner != this) return kTextWidgetNothingToDo;
  Vector2 point;
  if (const int32_t result = GetTouchPoint(&point); result < 0) return result;
  press_point_ = point;
  (void)HitTestLink(point);
  if (pressed_link_ != nullptr) ApplyStyleOver(*pressed_link_, pressed_link_style_);
  (void)CaptureTouch(0, 0, 0);
  AttachRecognizers(0, 0, PressOnlyTaps() ? kCaptureTapOnly : kCaptureDrag);
  return kTextWidgetOk;
}

bool Text::PressOnlyTaps() const {
  return pressed_link_ != nullptr || (selection_switches_ & kTextAllSwitches) == 0;
}

int32_t Text::OnTap() {
  if (pressed_link_ == nullptr) return kTextWidgetNothingToDo;
  (void)PlaySound(kTextSoundLinkTapped);
  FireNotify(kTextCallbackLinkTapped, pressed_link_->start, pressed_link_->length,
             pressed_link_->kind, pressed_link_->scheme);
  return kTextWidgetOk;
}

int32_t Text::OnTouchRelease() {
  if (pressed_link_ != nullptr) ApplyStyleOver(*pressed_link_, link_style_);
  if ((selection_switches_ & kTextAllSwitches) == 0) return kTextWidgetNothingToDo;
  if (edit_menu_ != nullptr) (void)edit_menu_->ShowMenu(this);
  if ((selection_switches_ & kTextSelectionEnabled) != 0) {
    FireNotify(kTextCallbackSelectionEnded);
  }
  interaction_ &= ~kTextSelecting;
  StartAutoScroll();
  return kTextWidgetOk;
}

void Text::BeginSelection() {
  Vector2 point;
  if (GetTouchPoint(&point) < 0) return;
  StopAutoScroll();
  if ((selection_switches_ & kTextAllSwitches) == 0) return;
  selection_anchor_ = point;
  if (edit_menu_ != nullptr) (void)edit_menu_->Open(this);
  if ((selection_switches_ & kTextSelectionEnabled) != 0) {
    FireNotify(kTextCallbackSelectionBegan);
  }
  interaction_ |= kTextSelecting;
  (void)OnDrag(point);
}

int32_t Text::OnDrag(const Vector2& point) {
  if ((selection_switches_ & kTextAllSwitches) == 0) return kTextWidgetNothingToDo;
  if (edit_menu_ != nullptr) (void)edit_menu_->FollowPoint(this, point);
  if ((selection_switches_ & kTextSelectionEnabled) != 0 &&
      (interaction_ & kTextDragExtends) != 0) {
    return SetSelectionFromPoints(selection_anchor_, point);
  }
  return kTextWidgetOk;
}

}  // namespace qel::widget
