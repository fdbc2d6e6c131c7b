/*
 * Turns a text widget into an editable field by layering an input session, a length limit and a
 * glow over Text's own handling. A tap that Text does not take leads to BeginEdit, which opens the
 * session and sets the editing bit in interaction_. That bit then steers the rest: it decides
 * whether text changes are reported to the session, whether a press moves the caret or lights the
 * glow, and whether the session is polled on update. EndEdit undoes this and also runs from
 * Destroy. New text goes through the filter first and the length limit second, so the limit counts
 * filtered characters.
 */
#include "framework/widget/web/text_box/text_box.h"

#include <algorithm>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/text/text_menu_interface.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "framework/widget/web/text_box/text_box_records.h"
#include "framework/widget/web/text_box/text_input_interface.h"

namespace qel::widget {
namespace {

// Every category, focus included.
constexpr uint32_t kTextBoxAcceptedCategories = 0xFFF0;
constexpr uint32_t kGlowRenderState = 0x41;
constexpr uint32_t kGlowColourKey = 0x20300;
constexpr float kGlowFadeMs = 500.0f;
constexpr uint32_t kGlowFadeCurve = 4;

const WidgetClassDescription kTextBoxClass{
    kTextBoxTypeName,
    &Text::Description(),
    &CreateWidgetOf<TextBox>,
    {&CreateRecordOf<TextBoxBaseResource>, &CreateRecordOf<LayoutHint>,
     &CreateRecordOf<StyleTextBox>, nullptr, &CreateRecordOf<SoundTextBox>}};

}  // namespace

const WidgetClassDescription& TextBox::Description() { return kTextBoxClass; }

TextBox::TextBox(WidgetBase* parent, int32_t creation_flags) : WidgetClass(parent, creation_flags) {
  // May be null: the code that uses the session tests it first, and without one BeginEdit refuses.
  ime_session_ = static_cast<TextInputInterface*>(GetImeSession());
  // A drag extends a selection only once there is one.
  interaction_ &= ~kTextDragExtends;
  // Has to be tested before the next line adds the accepted categories, focus among them;
  // afterwards the condition could not be true.
  if ((accepted_mask_ & kEventFocus) == 0) SetFocusable(1);
  accepted_mask_ |= kTextBoxAcceptedCategories;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 1;
  class_flags_ |= 0x2;
  // A tap outside the links plays "tapped" (the text's "link_tapped" stays).
  sound_mask_ |= 1u << kTextBoxSoundTapped;
}

TextBox::~TextBox() = default;

// Editing ends first because EndEdit still works on the text object, the caret and the session. A
// box destroyed while edited can therefore still fire the edit-ended callback. When nothing is
// being edited, EndEdit only returns an error, which is dropped.
void TextBox::Destroy() {
  (void)EndEdit();
  Text::Destroy();
}

bool IsTextBoxWithFlag(WidgetBase* widget) {
  const TextBox* box = TextBox::From(widget);
  return box != nullptr && box->edit_auto_transition_ != 0;
}

// ---- Text ----------------------------------------------------------------------------

WString TextBox::Filtered(const WString& string) const {
  if (text_filter_ == nullptr) return string;
  WString out;
  text_filter_(&out, string);
  return out;
}

int32_t TextBox::SetDrawObjString(const char16_t* text, uint8_t slot_id) {
  WString string = Filtered(WString(text));
  // An unfinished composition belongs to the old text, so it is ended before that text is
  // replaced.
  if (IsEditing() && ime_session_ != nullptr) (void)ime_session_->EndComposition(this, slot_id);
  if (max_length_ != 0 && string.Length() > max_length_) {
    string = WString(string.Data(), max_length_);
  }
  const int32_t result = Text::SetDrawObjString(string.Data(), slot_id);
  if (IsEditing() && ime_session_ != nullptr) (void)ime_session_->OnTextChanged(this);
  FireNotify(kTextBoxCallbackTextSet);
  return result;
}

int32_t TextBox::ReplaceText(uint32_t start, uint32_t count, const WString& string) {
  WString inserted = Filtered(string);
  uint32_t length = 0;
  if (const int32_t result = GetLength(&length); result < 0) return result;
  // The sum is taken in 64 bits, since start 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits
  // and pass as a valid range.
  if (static_cast<uint64_t>(start) + count > length) return kTextWidgetBadTarget;
  if (max_length_ != 0 &&
      static_cast<uint64_t>(length) - count + inserted.Length() > max_length_) {
    // A text already longer than the limit (it was lowered without a new
    // text) keeps none of the insertion rather than a wrapped-round count.
    const int64_t room = static_cast<int64_t>(max_length_) - length + count;
    // With a limit of 10, a length of 8 and 3 characters replaced, room is 10 - 8 + 3 = 5, so a
    // 7-character insertion keeps its first 5 and the text ends at exactly 10. With a length of 20
    // and 2 replaced, room is -8 and becomes 0.
    const auto keep = static_cast<uint32_t>(std::max<int64_t>(room, 0));
    inserted = WString(inserted.Data(), std::min(keep, inserted.Length()));
  }
  const int32_t result = Text::ReplaceText(start, count, inserted);
  if (IsEditing() && ime_session_ != nullptr) (void)ime_session_->OnTextChanged(this);
  FireNotify(kTextBoxCallbackTextSet);
  return result;
}

int32_t TextBox::ReplaceTextAndNotify(uint32_t start, uint32_t count, const WString& string) {
  // Calls Text's version by name, which also means the session is not told through OnTextChanged
  // about a change it made itself.
  const int32_t result = Text::ReplaceText(start, count, string);
  FireNotify(kTextBoxCallbackTextReplacedByInput);
  return result;
}

void TextBox::SetMaxLength(uint32_t length) {
  // Setting the same limit again returns here, so it neither stores the text again nor fires the
  // text-set callback.
  if (length == max_length_) return;
  WString current;
  const int32_t read = GetDrawObjString(&current, kTextSlotText);
  max_length_ = length;
  // Storing the current text again applies the new limit, as SetDrawObjString does the cutting.
  // The text passes through the filter a second time, so a filter should give the same result on
  // its own output.
  if (read >= 0) (void)SetDrawObjString(current.Data(), kTextSlotText);
}

// ---- Editing -------------------------------------------------------------------------

int32_t TextBox::BeginEdit() {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  if ((selection_switches_ & kTextEditEnabled) == 0 || IsEditing() || ime_session_ == nullptr) {
    return kTextWidgetWrongEditState;
  }
  // A session that fails to open leaves the box as it was, because the editing bit, ellipsis and
  // caret are touched only after this point.
  if (const int32_t result = ime_session_->Open(this); result < 0) return result;
  // Set before the caret is placed, because SetCaretPos reports to the session only while
  // IsEditing is true.
  interaction_ |= kTextEditing;
  SuspendEllipsis();
  (void)SetCaretVisible(true);
  uint32_t length = 0;
  (void)GetLength(&length);
  (void)SetCaretPos(length);
  FireNotify(kTextBoxCallbackEditBegan);
  return kTextWidgetOk;
}

int32_t TextBox::EndEdit() {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  if ((selection_switches_ & kTextEditEnabled) == 0 || !IsEditing() || ime_session_ == nullptr) {
    return kTextWidgetWrongEditState;
  }
  // The menu closes before the session does, so it stays closed even if the session then refuses
  // and editing goes on.
  if (edit_menu_ != nullptr) (void)edit_menu_->Close(this);
  if (const int32_t result = ime_session_->Close(this); result < 0) return result;
  interaction_ &= ~kTextEditing;
  // The caret is hidden next, then the text returns to its start through the box's own
  // SetVisiblePos, which takes attached bars back to 0 as well.
  RestoreEllipsis();
  (void)SetCaretVisible(false);
  (void)SetVisiblePos(Vector2());
  FireNotify(kTextBoxCallbackEditEnded);
  return kTextWidgetOk;
}

// ---- Queries -------------------------------------------------------------------------

int32_t TextBox::GetPasswordMode(uint8_t* out) const {
  // Starts at 0 so that a read that writes nothing is answered as not masked.
  uint8_t masked = 0;
  (void)GetRangeFlag(TextStyle::kMask, 0, &masked);
  if (out != nullptr) *out = masked != 0 ? 1 : 0;
  return kTextWidgetOk;
}

int32_t TextBox::GetPasteMode(uint8_t* out) const {
  if (out != nullptr) *out = (selection_switches_ & kTextPasteEnabled) != 0 ? 1 : 0;
  return kTextWidgetOk;
}

int32_t TextBox::GetEditMode(uint8_t* out) const {
  if (out != nullptr) *out = (selection_switches_ & kTextEditEnabled) != 0 ? 1 : 0;
  return kTextWidgetOk;
}

int32_t TextBox::GetFlag(uint8_t* out) const {
  if (out != nullptr) *out = edit_auto_transition_;
  return kTextWidgetOk;
}

// Unlike the one-byte queries, which accept a null out and still return kTextWidgetOk, this one
// reports null as an error.
int32_t TextBox::GetImeOptions(TextBoxImeOptions* out) const {
  if (out == nullptr) return kTextWidgetBadTarget;
  out->supportedLanguages = ime_options_.supportedLanguages;
  out->languagesForced = ime_options_.languagesForced;
  out->inputType = ime_options_.inputType;
  out->inputOption = ime_options_.inputOption;
  out->filter = ime_options_.filter;
  return kTextWidgetOk;
}

void TextBox::FireRectCallback(int32_t id, const Rect& rectangle) {
  const Vector2 centre = rectangle.GetCenter();
  // The cast goes through int32_t because converting a negative float straight to unsigned is
  // undefined. A centre of -3.7 becomes -3 and travels as 0xFFFFFFFD, which the receiver can cast
  // back.
  FireNotify(id, static_cast<uint32_t>(static_cast<int32_t>(centre.x)),
             static_cast<uint32_t>(static_cast<int32_t>(centre.y)),
             static_cast<uint32_t>(static_cast<int32_t>(rectangle.GetWidth())),
             static_cast<uint32_t>(static_cast<int32_t>(rectangle.GetHeight())));
}

// ---- State, parts and drawing --------------------------------------------------------

int32_t TextBox::SetState(int32_t state, int32_t code) {
  // Read before the base call, which may change state_; only a real arrival in the ready state
  // restarts the caret work below.
  const int32_t old_state = state_;
  const int32_t result = Text::SetState(state, code);
  if (text_obj_ != nullptr && state == kWidgetStateReady && state != old_state && IsEditing()) {
    // FollowCaret and StartCaretBlink both return early while their animation exists, so the
    // running ones are finished first.
    InterruptBlink();
    if (FindAnimation(kTextBoxCaretFollowKey) != nullptr) {
      (void)FinishAnimation(kTextBoxCaretFollowKey);
    }
    FollowCaret();
    StartCaretBlink();
  }
  return result;
}

void TextBox::UpdateDrawObjs() {
  if (IsEditing() && ime_session_ != nullptr) (void)ime_session_->Poll(this);
  WidgetBase::UpdateDrawObjs();
}

int32_t TextBox::Draw(void* context) { return DrawParts(context, glow_plane_); }

int32_t TextBox::CreateGlowPlane() {
  if (glow_plane_ != nullptr) return kTextWidgetAlreadyThere;
  DrawObj* plane =
      AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kGlowRenderState), kTextBoxSlotGlow);
  // glow_plane_ is still null here, so a later call can try again.
  if (plane == nullptr) return kTextWidgetNoObject;
  glow_plane_ = static_cast<PlaneObj*>(plane);
  glow_plane_->SetSize(size_);
  // Alpha 0 keeps the new plane invisible until a press or tap raises it.
  glow_plane_->SetColor(Vector4(1.0f, 1.0f, 1.0f, 0.0f));
  return kTextWidgetOk;
}

int32_t TextBox::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  if (slot_id != kTextBoxSlotGlow) return Text::SetDrawObjSurface(surface, slot_id, index);
  // A plane is made only when there is something to show; a null surface without a plane is a
  // successful no-op, and with one it is passed on as the plane's texture.
  if (glow_plane_ == nullptr && surface != nullptr) {
    if (const int32_t result = CreateGlowPlane(); result < 0) return result;
  }
  if (glow_plane_ != nullptr) glow_plane_->SetTexture(RefPtr<Surface>(surface), index);
  return kTextWidgetOk;
}

// ---- Touch ---------------------------------------------------------------------------

bool TextBox::PressOnlyTaps() const {
  // A box that may be edited but is not yet edited waits for the tap that
  // begins editing.
  return Text::PressOnlyTaps() ||
         ((selection_switches_ & kTextEditEnabled) != 0 && !IsEditing());
}

int32_t TextBox::OnTouchPress() {
  const int32_t result = Text::OnTouchPress();
  if (result < 0) return result;
  // A press lights the glow only outside editing; during editing it places the caret under the
  // finger instead.
  if (!IsEditing()) {
    if (glow_plane_ != nullptr) glow_plane_->SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  } else {
    (void)SetCaretFromPoint(press_point_);
  }
  return result;
}

int32_t TextBox::OnTouchRelease() {
  if (glow_plane_ != nullptr) glow_plane_->SetColor(Vector4(1.0f, 1.0f, 1.0f, 0.0f));
  return Text::OnTouchRelease();
}

int32_t TextBox::OnTap() {
  const int32_t result = Text::OnTap();
  // A result of 0 or more means Text took the tap, for example on a link. A negative one is the
  // normal way into the code below, and it is still what the caller gets back.
  if (result >= 0 || IsEditing()) return result;
  if (glow_plane_ != nullptr) {
    // Raised to full first, so the fade runs from alpha 1 to 0 whatever the release left behind.
    glow_plane_->SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    (void)AnimateDrawObj(
        kTextBoxSlotGlow, kGlowColourKey, Vector4(1.0f, 1.0f, 1.0f, 0.0f),
        TimerOrNone(kGlowFadeCurve, kTimerModeOnce, kTimerRepeatForever, kGlowFadeMs, nullptr), 0);
  }
  (void)PlaySound(kTextBoxSoundTapped);
  // Fired before BeginEdit, so a listener still sees IsEditing as false and gets the edit-began
  // callback afterwards. A box that does not allow editing also glows, sounds and notifies;
  // BeginEdit then simply refuses.
  FireNotify(kTextBoxCallbackTapped);
  (void)BeginEdit();
  return result;
}

}  // namespace qel::widget
