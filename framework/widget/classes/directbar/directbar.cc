/*
 * Builds the touch bar from six drawn parts and keeps their text, size, colour and state in step.
 * Setting the label text splits it into items and clears label_laid_out_; the next GetState that
 * finds the label ready then spreads the lines over the bar's height. The type word decides the
 * rest state and the balloon's layout. ShowBar and HideBar change the state through MoveToState,
 * which starts the animations before it stores the new state.
 */
#include "framework/widget/classes/directbar/directbar.h"

#include <memory>
#include <numbers>
#include <string_view>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/directbar/directbar_label.h"
#include "framework/widget/classes/directbar/directbar_parts.h"
#include "framework/widget/classes/directbar/directbar_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kPartRenderState = 0x111;
constexpr uint32_t kPlaneEntryBits = kDrawObjEntryDefault;  // 7
constexpr uint32_t kTextEntryBits = kDrawObjEntryOwnSize;   // 5
constexpr uint32_t kEveryCategory = 0xFFF0;
constexpr uint8_t kCaptureOnPress = 1;

// Text property ids.
constexpr int32_t kTextAlignX = 0;
constexpr int32_t kTextAlignY = 1;
constexpr int32_t kTextAlign = 2;
constexpr int32_t kTextLineSpace = 4;
constexpr int32_t kTextLayoutSize = 6;
constexpr int32_t kTextVisibleSize = 8;
constexpr int32_t kTextAdjustX = 9;
constexpr int32_t kTextAdjustY = 10;
constexpr int32_t kStyleFontSize = 1;
constexpr int32_t kStyleFontColour = 2;
constexpr int32_t kStyleBackColour = 4;

// The balloon's distance from the bar.
constexpr float kBalloonGap = 20.0f;

const WidgetClassDescription kDirectbarClass{
    kDirectbarTypeName,
    nullptr,
    &CreateWidgetOf<Directbar>,
    {&CreateRecordOf<DirectbarBaseResource>, nullptr, &CreateRecordOf<StyleDirectbar>, nullptr,
     nullptr}};


// The labels and the marker column share this alignment, as they share x and line spacing in
// FitLabel; changing it for one alone would shift them apart.
void SetLabelAlignment(TextObj* text) {
  if (text == nullptr) return;
  (void)text->SetIntProperty(kTextAlignX, 1);
  (void)text->SetIntProperty(kTextAlignY, 0);
  (void)text->SetIntProperty(kTextAlign, 1);
}

void SetTextBox(TextObj* text, float w, float h) {
  if (text == nullptr) return;
  const float box[2] = {w, h};
  (void)text->SetVectorProperty(kTextLayoutSize, box);
  (void)text->SetVectorProperty(kTextVisibleSize, box);
}

}  // namespace

const WidgetClassDescription& Directbar::Description() { return kDirectbarClass; }

Directbar::Directbar(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  if ((accepted_mask_ & kEventFocus) == 0) SetFocusable(1);
  accepted_mask_ |= kEveryCategory;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = kCaptureOnPress;
  (void)draw_objects_.Reserve(kDirectbarPartCount);

  (void)AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kPartRenderState), kDirectbarPartBackground,
                           kPlaneEntryBits);
  for (uint8_t slot : {kDirectbarPartLabel, kDirectbarPartMarker}) {
    SetLabelAlignment(DirectbarTextPart(
        AppendDrawObjEntry(this, MakeGlobal<TextObj>(kPartRenderState), slot, kTextEntryBits)));
  }
  if (DrawObj* balloon = AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kPartRenderState),
                                            kDirectbarPartBalloon, kPlaneEntryBits)) {
    balloon->SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  }
  if (TextObj* text =
          DirectbarTextPart(AppendDrawObjEntry(this, MakeGlobal<TextObj>(kPartRenderState),
                                               kDirectbarPartBalloonText, kTextEntryBits))) {
    (void)text->SetIntProperty(kTextAlignX, 1);
    (void)text->SetIntProperty(kTextAlignY, 1);
    (void)text->SetIntProperty(kTextAlign, 1);
    (void)text->SetBoolProperty(kTextAdjustX, 1);
    (void)text->SetBoolProperty(kTextAdjustY, 1);
    (void)text->SetRangeFloatStyle(kStyleFontSize, 0, 0, 36.0f);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    (void)text->SetRangeColorStyle(kStyleFontColour, 0, 0, white);
    (void)text->SetRangeColorStyle(kStyleBackColour, 0, 0, clear);
  }
  (void)AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kPartRenderState), kDirectbarPartLaunchButton,
                           kPlaneEntryBits);

  // ApplyType looks the parts up by slot and passes over those it cannot find, so it has to follow
  // the appends. The default word 2 has bits 4-7 clear, so RestState answers closed.
  ApplyType(kDirectbarDefaultType);
  const int32_t rest = RestState();
  AnimateToState(rest, kDirectbarStateMs);
  bar_state_ = rest;
}

Directbar::~Directbar() = default;

// ---- Type and parts.

void Directbar::ApplyType(uint32_t type_word) {
  SetLabelAlignment(DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartLabel)));
  SetLabelAlignment(DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartMarker)));
  if (PlaneObj* balloon = DirectbarPlanePart(WidgetBase::GetDrawObj(kDirectbarPartBalloon))) {
    const float w = size_.x;
    const float h = size_.y;
    // With a width of 100 this is -(50 + 108 + 20) = -178; bit 0 turns it into 178 on the other
    // side.
    float x = -(w * 0.5f + kDirectbarBalloonSize + kBalloonGap);
    int32_t align_x = 2;
    if ((type_word & 1) != 0) {
      x = -x;
      align_x = 1;
      const Vector4 turned(0.0f, std::numbers::pi_v<float>, 0.0f, 0.0f);
      balloon->SetRotation(turned);
      if (PlaneObj* background = DirectbarPlanePart(WidgetBase::GetDrawObj(kDirectbarPartBackground))) {
        background->SetRotation(turned);
      }
    }
    const bool large = (type_word & 2) != 0;
    // A large balloon on a bar 400 high gets y = (400 - 108) / 2 = 146; the small one starts at 0
    // with no size.
    const float y = large ? (h - kDirectbarBalloonSize) * 0.5f : 0.0f;
    const int32_t align_y = large ? 2 : 0;
    const Vector4 size = large ? Vector4(kDirectbarBalloonSize, kDirectbarBalloonSize, 0.0f, 0.0f)
                               : Vector4();
    // Only the alpha is cleared: the balloon starts unseen and keeps its red, green and blue.
    Vector4 colour = balloon->GetColorVector();
    colour.w = 0.0f;
    balloon->SetColor(colour);
    balloon->SetAlign(align_x, align_y);
    balloon->SetPos(Vector4(x, y, 0.0f, 0.0f));
    balloon->SetSize(size);
  }
  // Stored even when there is no balloon, because RestState and ResizeDrawObjs read the word.
  type_word_ = type_word;
}

int32_t Directbar::SetDrawObjString(const char16_t* text, uint8_t slot_id) {
  TextObj* part = DirectbarTextPart(WidgetBase::GetDrawObj(slot_id));
  if (part == nullptr) return kWidgetCallbackRemoved;
  const std::u16string_view view = text != nullptr ? std::u16string_view(text) : std::u16string_view();
  if (slot_id != kDirectbarPartLabel) {
    const WString copy(view.data(), static_cast<uint32_t>(view.size()));
    return part->SetString(&copy);
  }
  const DirectbarLabel label = ParseDirectbarLabel(view);
  // The items, their count and the marker item are replaced together: FitLabel divides by the
  // count and places the marker by its item.
  items_.clear();
  for (const std::u16string& item : label.items) {
    items_.emplace_back(item.data(), static_cast<uint32_t>(item.size()));
  }
  item_count_ = static_cast<uint32_t>(items_.size());
  marker_item_ = label.marker_item;
  label_text_ = WString(label.label_text.data(), static_cast<uint32_t>(label.label_text.size()));
  const int32_t result = part->SetString(&label_text_);
  if (TextObj* marker = DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartMarker))) {
    const WString marker_text(label.marker_text.data(),
                              static_cast<uint32_t>(label.marker_text.size()));
    (void)marker->SetString(&marker_text);
  }
  // Makes FitLabel run again, because the band height depends on the item count and the new text
  // may have another line height. The answer returned is the label's alone; the marker's is
  // dropped.
  label_laid_out_ = 0;
  ResizeDrawObjs();
  return result;
}

int32_t Directbar::GetDrawObjString(WString* out, uint8_t slot_id) {
  return GetPartString(this, out, slot_id);
}

int32_t Directbar::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  if (slot_id != kDirectbarPartBackground && slot_id != kDirectbarPartBalloon) {
    return kWidgetCallbackRemoved;
  }
  return SetPartTexture(this, RefPtr<Surface>(surface), slot_id, index, PartPreparation::kNone);
}

int32_t Directbar::SetPartColor(const Vector4& colour, uint8_t slot_id) {
  if (DrawObj* part = WidgetBase::GetDrawObj(slot_id)) part->SetColor(colour);
  return kWidgetOk;
}

int32_t Directbar::GetPartColor(Vector4* colour, uint8_t slot_id) {
  if (DrawObj* part = WidgetBase::GetDrawObj(slot_id); part != nullptr && colour != nullptr) {
    *colour = part->GetColorVector();
  }
  return kWidgetOk;
}

// ---- Layout, state and drawing.

void Directbar::FitLabel() {
  TextObj* label = DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartLabel));
  // A busy label leaves the flag at 0, so a later GetState tries again; once the label is laid
  // out, this does nothing until the text is set anew.
  if (label == nullptr || label->IsBusy() || label_laid_out_ != 0) return;
  // Without an item there are no bands to fit the lines to.
  if (item_count_ == 0) return;
  TextLineInfo line;
  if (label->GetLineInfo(0, &line) < 0) return;
  // The first line stands for all of them, so the spacing comes out even only while the lines are
  // equally high.
  const float line_height = line.rect.height;
  const float pitch = (size_.y - 2.0f * kDirectbarListMargin) / static_cast<float>(item_count_);
  const float line_space = pitch - line_height;
  Vector4 position = label->GetPos();
  position.y = -kDirectbarListMargin;
  label->SetPos(position);
  (void)label->SetFloatProperty(kTextLineSpace, line_space);
  if (TextObj* marker = DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartMarker))) {
    Vector4 marker_position = position;
    // In the same example item 0 puts the marker at 50 - 26 = 24 and item 2 at 24 - 200 = -176: y
    // falls by one band for each item.
    marker_position.y =
        pitch * 0.5f - kDirectbarListMargin - static_cast<float>(marker_item_) * pitch;
    marker->SetPos(marker_position);
    (void)marker->SetFloatProperty(kTextLineSpace, line_space);
  }
  label_laid_out_ = 1;
}

// Asking for the state also fits the label, so the layout happens as the state is polled. States
// 0, 1 and 3 are answered afresh, as 3 while a part is busy and 0 otherwise; other states are
// passed on unchanged.
int32_t Directbar::GetState() {
  FitLabel();
  if (state_ == 0 || state_ == 1 || state_ == 3) return HasBusyDrawObj() != 0 ? 3 : 0;
  return state_;
}

void Directbar::ResizeDrawObjs() {
  const float w = size_.x;
  const float h = size_.y;
  const bool large = (type_word_ & 2) != 0;
  if (DrawObj* background = WidgetBase::GetDrawObj(kDirectbarPartBackground)) {
    background->SetSize(size_);
  }
  SetTextBox(DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartLabel)), w, h);
  SetTextBox(DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartMarker)), w, h);
  // A small balloon keeps the size ApplyType gave it, and its text box is left alone.
  if (large) {
    if (DrawObj* balloon = WidgetBase::GetDrawObj(kDirectbarPartBalloon)) {
      balloon->SetSize(Vector4(kDirectbarBalloonSize, kDirectbarBalloonSize, 0.0f, 0.0f));
    }
    SetTextBox(DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartBalloonText)), kDirectbarBalloonSize,
               kDirectbarBalloonSize);
  }
  if (DrawObj* button = WidgetBase::GetDrawObj(kDirectbarPartLaunchButton)) {
    button->SetSize(
        Vector4(kDirectbarLaunchButtonSize, kDirectbarLaunchButtonSize, 0.0f, 0.0f));
  }
}

int32_t Directbar::Draw(void* context) {
  // The factors multiply: 0.5 x 0.8 x 0.5 gives 0.2, and a single zero factor hands each part an
  // alpha of 0.
  const float alpha = colour_alpha_ * cumulative_alpha_ * cumulative_show_ratio_;
  for (DrawObjEntry& entry : draw_objects_) {
    if (entry.drawObj() == nullptr) continue;
    // The widget's colour tints the balloon alone; the other parts are given opaque white.
    const bool balloon = entry.SlotId() == kDirectbarPartBalloon;
    entry.drawObj()->Update(&world_matrix_, balloon ? packed_colour_ : 0xFFFFFFFFu,
                            static_cast<DrawPass*>(context), alpha);
  }
  return kWidgetOk;
}

void Directbar::ShowBar(float duration_ms) {
  MoveToState(RestState(), duration_ms);
  std::unique_ptr<Timer> timer;
  if (duration_ms > 0.0f) {
    GlobalPtr<Timer> made_timer =
        MakeGlobal<Timer>(0, 0, kTimerRepeatForever, duration_ms, nullptr);
    timer = made_timer ? made_timer.Take() : nullptr;
  }
  // A repeated ShowBar skips ShowAnimated while this flag is set; HideBar clears it, so the next
  // show runs it again.
  if ((state_flags1_ & kFlag1ShownByTransition) == 0) {
    state_flags1_ |= kFlag1ShownByTransition;
    (void)ShowAnimated(1, 0.0f);
  }
  Show(std::move(timer), 2, nullptr, 0.0f);
}

void Directbar::HideBar(float duration_ms) {
  MoveToState(kDirectbarHidden, duration_ms);
  std::unique_ptr<Timer> timer;
  if (duration_ms > 0.0f) {
    timer = TimerOrNone(0, 0, kTimerRepeatForever, duration_ms, nullptr);
  }
  state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
  (void)HideAnimated(1, timer != nullptr ? duration_ms : 0.0f);
  // The timer is moved away here, so the null test for HideAnimated has to come before; without a
  // timer that call gets 0 instead of the duration.
  Hide(std::move(timer), 2, nullptr, 0.0f);
}

void Directbar::MoveToState(int32_t state, float duration_ms) {
  // Asking for the state the bar is already in must not restart its animations.
  if (bar_state_ == state) return;
  AnimateToState(state, duration_ms);
  bar_state_ = state;
}

void Directbar::Notify(int32_t id, uint32_t parameter) {
  // The event is a local that ends with this call, so a receiver must not keep the pointer.
  WidgetEvent event(kEventNotify, kEventRouteTarget, kEventPhaseDirect, 0, parameter, 0, 0, 0);
  (void)FireCallback(id, &event);
}

}  // namespace qel::widget
