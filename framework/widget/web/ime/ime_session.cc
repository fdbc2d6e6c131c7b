/*
 * Edits a TextBox with the system keyboard: the box's calls go down to ImeClient, and the
 * keyboard's events come back through OnImeEvent as changes to the box's text. Open binds a box,
 * Poll delivers the events and Close unbinds it; opening for another box updates the running
 * client instead of starting a new one. The composition is held as a range of the box's text,
 * which OnTextChanged trims and reports to the service. Handling an event can itself end the
 * editing and clear text_box_, so code that follows a text change has to check it again.
 */
#include "framework/widget/web/ime/ime_session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/text/text_widget_result.h"

namespace qel::widget {
namespace {

constexpr int32_t kOnReadyCallback = 0x80004;
constexpr int32_t kAttributeMaxLines = 3;
constexpr int32_t kStyleBackground = 4;
constexpr int32_t kStyleUnderlineColour = 5;
constexpr int32_t kStyleUnderline = 9;
constexpr int32_t kStyleMask = 11;
constexpr uint32_t kCurve = 4;
constexpr float kCameraMs = 200.0f;
constexpr uint32_t kKeyCameraPosition = 0x10000;
constexpr uint32_t kAnimationReplace = 2;

ImeSession* SessionOf(uintptr_t word) { return reinterpret_cast<ImeSession*>(word); }

void OnClientEvent(void* argument, const ImeEvent* event) {
  static_cast<ImeSession*>(argument)->OnImeEvent(*event);
}

void OnBoxReady(int32_t, EventHandler*, WidgetEvent*, uintptr_t word) {
  SessionOf(word)->EnforceLineLimit();
}

// Works from the handler alone and gets no session word, so it does not depend on the session that
// started the timer. The call below is the one RevealRange makes for an empty range.
void OnRevealOver(int32_t, EventHandler* handler, WidgetEvent*, uintptr_t) {
  WidgetBase* widget = handler != nullptr ? handler->AsWidget() : nullptr;
  if (widget == nullptr || widget->IsKindOf(kTextBoxTypeName) == 0) return;
  (void)static_cast<TextBox*>(widget)->SetRangeFlag(kStyleMask, 0, 0, true);
}

// The largest float below 2^31: panel values up to it truncate to an int32.
constexpr float kMaxPanelValue = 2147483520.0f;

// A rectangle word of the service (unsigned) as a float that converts back
// to a 32-bit integer.
float PanelValue(uintptr_t word) {
  // The word is cut to 32 bits first, then limited: 0xFFFFFFFF becomes 2147483520, which Truncated
  // can still turn into an int32.
  return std::min(static_cast<float>(static_cast<uint32_t>(word)), kMaxPanelValue);
}

// Truncation to an integer word, saturating where the value does not fit.
uint32_t Truncated(float value) {
  // NaN would pass through std::clamp unchanged, and converting it to an integer is undefined, so
  // it is caught first.
  if (std::isnan(value)) return 0;
  const float clamped = std::clamp(value, -kMaxPanelValue, kMaxPanelValue);
  // Going through int32_t keeps negative values defined: -1.5 truncates to -1 and is stored as
  // 0xFFFFFFFF.
  return static_cast<uint32_t>(static_cast<int32_t>(clamped));
}

// An all-zero vector in saved_camera_position_ means that no position is saved.
bool IsZero(const Vector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.w == 0.0f; }

// The view points into the client's event data, so it must not outlive the handler call. A null
// word gives an empty text.
std::u16string_view TextOf(const ImeEvent& event) {
  const auto* text = reinterpret_cast<const char16_t*>(event.word[0]);
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

WString ToWString(std::u16string_view text) {
  return WString(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

ImeSession::~ImeSession() { FreeWorkMemory(); }

void ImeSession::FreeWorkMemory() {
  if (work_memory_ != nullptr) GlobalFree(work_memory_);
  work_memory_ = nullptr;
}

// Bits 0 to 17 keep their place, bits 29, 30 and 31 move to 18, 40 and 41, and the rest are
// dropped. For example 0x20000001 becomes 0x40001.
uint64_t ImeSession::ConvertLanguages(uint32_t languages) {
  uint64_t service = languages & 0x3FFFFu;
  if ((languages & (1u << 29)) != 0) service |= 1ull << 18;
  if ((languages & (1u << 30)) != 0) service |= 1ull << 40;
  if ((languages & (1u << 31)) != 0) service |= 1ull << 41;
  return service;
}

// The table is indexed by the box's type and is not in ascending order: type 4 gives 258 and type
// 5 gives 257. A type past the table gives a value outside those ImeParams lists.
uint32_t ImeSession::ConvertInputType(uint32_t type) {
  constexpr uint32_t kTypes[] = {0, 1, 2, 256, 258, 257, 259};
  return type < std::size(kTypes) ? kTypes[type] : 0xFFFFFFFFu;
}

// work_memory_ must be allocated before this runs, because its address goes into the parameters.
// The answer of GetImeOptions is ignored, so whatever it leaves untouched keeps its default.
void ImeSession::BuildParams(TextBox* box, ImeParams* params) {
  TextBoxImeOptions options;
  (void)box->GetImeOptions(&options);
  params->size = kImeParamsSize;
  params->languages = ConvertLanguages(options.supportedLanguages);
  params->languagesForced = options.languagesForced;
  params->inputType = ConvertInputType(options.inputType);
  params->options = options.inputOption & 0x3u;
  params->handlerArgument = this;
  params->handler = &OnClientEvent;
  params->textFilter = reinterpret_cast<ImeTextFilter>(options.filter);
  params->workMemory = work_memory_;
}

uint32_t ImeSession::CaretOf() const {
  uint32_t caret = 0;
  (void)text_box_->GetCaretPos(&caret);
  return caret;
}

uint32_t ImeSession::LengthOf() const {
  uint32_t length = 0;
  (void)text_box_->GetLength(&length);
  return length;
}

// Queues an event for the bound box, with the rectangle cut to integer words. The environment is
// reached through text_box_, so Close has to post before it unbinds the box.
void ImeSession::Post(uint32_t code, const Vector4& r) {
  Environment* environment = text_box_ != nullptr ? text_box_->environment_ : nullptr;
  if (environment == nullptr) return;
  WidgetEvent event(code, kEventPhaseDirect, kEventRouteTarget, 0, Truncated(r.x),
                    Truncated(r.y), Truncated(r.z), Truncated(r.w));
  event.target = text_box_;
  (void)environment->event_queue().Post(event);
}

// ---- Binding.

int32_t ImeSession::Open(TextBox* box) {
  if (box == nullptr) return kTextWidgetBadTarget;
  // While a client is open its record lives in this block, so a rebinding must keep the block and
  // not allocate another.
  if (work_memory_ == nullptr) {
    work_memory_ = GlobalMemalign(16, kImeSessionWorkSize);
    if (work_memory_ == nullptr) return kTextWidgetNoObject;
  }
  ImeParams params;
  BuildParams(box, &params);
  if (text_box_ != nullptr) {
    // Updating comes before the old box is touched: if it fails, the old binding and its work
    // memory stay as they were.
    if (const int32_t rc = ImeClient::Update(client_record_, &params); rc < 0) return rc;
    // Ending the old box's edit can come back into Close. The flag makes that Close clean up the
    // box but leave the client, the work memory and the camera for the new box.
    rebinding_ = 1;
    (void)text_box_->EndEdit();
    rebinding_ = 0;
    // The old box's editing may not have ended through Close (it was not
    // editing); it is unbound all the same.
    text_box_ = nullptr;
  } else {
    ImeClientRecord* record = nullptr;
    if (const int32_t rc = ImeClient::Open(&record, &params); rc < 0) {
      // No client lives in the block after a failed open, so it can go, unlike after a failed
      // update.
      FreeWorkMemory();
      return rc;
    }
    client_record_ = record;
  }
  text_box_ = box;
  (void)box->AddCallback(kOnReadyCallback,
                         MakeGlobal<EventFunctionCallback>(
                             &OnBoxReady, reinterpret_cast<uintptr_t>(this), kCallbackOwned),
                         0);
  uint8_t mask = 0;
  (void)box->GetPasswordMode(&mask);
  masked_ = mask != 0 ? 1 : 0;
  Post(kImePostOpened);
  return kTextWidgetOk;
}

int32_t ImeSession::Close(TextBox* box) {
  if (!Bound(box)) return kTextWidgetBadTarget;
  if (rebinding_ == 0) {
    // A failure here returns before anything is changed, so the box stays bound and Close can be
    // called again. The memory is freed after the client has closed, since the client record and
    // its event buffer are in it.
    if (const int32_t rc = ImeClient::Close(client_record_); rc < 0) return rc;
    client_record_ = nullptr;
    FreeWorkMemory();
    RestoreCamera();
  }
  // These steps, like RestoreCamera above, do nothing without text_box_, so it is cleared last.
  // They also run during a rebinding, to leave the old box without composition style.
  ClearCompositionStyle();
  RevealRange(0, 0, 0);
  Post(kImePostClosed);
  (void)box->RemoveCallbackByFunction(kOnReadyCallback, &OnBoxReady);
  text_box_ = nullptr;
  return kTextWidgetOk;
}

int32_t ImeSession::Poll(TextBox* box) {
  if (!Bound(box)) return kTextWidgetBadTarget;
  // The events reach OnImeEvent inside this call, so the box may already be unbound when it
  // returns.
  return ImeClient::PollEvents(client_record_);
}

int32_t ImeSession::OnTextChanged(TextBox* box) {
  if (!Bound(box)) return kTextWidgetBadTarget;
  // A deletion around the composition can leave its range past the text;
  // replacing or committing a range the box no longer holds would be
  // refused and the keyboard's text lost, so the range is cut to the text.
  const uint32_t length = LengthOf();
  // With a composition of 4 units at 5, a text now 7 units long leaves 2 of them; a text of 5
  // units leaves none.
  if (composition_length_ > 0) {
    if (composition_start_ >= length) {
      composition_start_ = length;
      composition_length_ = 0;
    } else {
      composition_length_ = std::min(composition_length_, length - composition_start_);
    }
  }
  const uint32_t caret = CaretOf();
  int32_t result = 0;
  if (composition_length_ > 0) {
    const uint32_t s = composition_start_;
    // Both ends count as inside: for 4 units at 5, caret 9 is sent as index 4, while caret 10
    // interrupts the composition.
    if (caret >= s && caret <= s + composition_length_) {
      result = ImeClient::SetCaretIndex(client_record_, caret - s);
    } else {
      result = ImeClient::InterruptComposition(client_record_);
    }
  } else {
    const char16_t* data = nullptr;
    uint32_t units = 0;
    (void)box->GetStringData(&data, &units);
    // The caret is read separately from the text, so it is limited to the number of units handed
    // over.
    result = ImeClient::SetTextContext(client_record_, data, std::min(caret, units));
  }
  // Hides a unit still shown in a masked box. The event code calls RevealRange after changing the
  // text, so its reveal holds even if the change is reported here first.
  if (result >= 0) RevealRange(0, 0, 0);
  return result;
}

int32_t ImeSession::EndComposition(TextBox* box, uint8_t /*slot_id*/) {
  if (!Bound(box)) return kTextWidgetBadTarget;
  // With no composition nothing is sent to the service. Otherwise the text stays in the box, and
  // just its style and range are given up.
  if (composition_length_ == 0) return kTextWidgetWrongEditState;
  if (const int32_t rc = ImeClient::EndComposition(client_record_); rc < 0) return rc;
  ClearCompositionStyle();
  RevealRange(0, 0, 0);
  return kTextWidgetOk;
}

// The timer is removed first because OnRevealOver does not look at masked_: left running, it would
// set the mask flag on a box whose password mode has just been turned off.
int32_t ImeSession::RefreshMask(TextBox* box) {
  if (!Bound(box)) return kTextWidgetBadTarget;
  (void)box->RemoveTimedCallback(kImeRevealCallback);
  uint8_t mask = 0;
  (void)box->GetPasswordMode(&mask);
  masked_ = mask != 0 ? 1 : 0;
  return kTextWidgetOk;
}

// Has to run while the range still matches the text, that is, before the text is replaced.
// composition_start_ is kept on purpose, as a later commit without a composition reads it.
void ImeSession::ClearCompositionStyle() {
  if (composition_length_ > 0 && text_box_ != nullptr) {
    const uint32_t s = composition_start_;
    const uint32_t n = composition_length_;
    (void)text_box_->SetRangeAttribute(kStyleBackground, s, n, kStyleOff);
    (void)text_box_->SetRangeAttribute(kStyleUnderlineColour, s, n, kStyleOff);
    (void)text_box_->SetRangeFlag(kStyleUnderline, s, n, false);
  }
  composition_length_ = 0;
}

// ---- The keyboard's events.

void ImeSession::OnPanel(const ImeEvent& event, uint32_t post, int32_t callback) {
  const Vector4 r(PanelValue(event.word[0]), PanelValue(event.word[1]),
                  PanelValue(event.word[2]), PanelValue(event.word[3]));
  // The camera moves first and the box's callback comes last, so nothing here uses text_box_ after
  // the callback has run.
  FollowPanel(r);
  Post(post, r);
  // The box fires a rectangle by its centre and size: the panel's x and y
  // go out as they are.
  text_box_->FireRectCallback(callback, Rect(r.x, r.y, r.z, r.w));
}

void ImeSession::OnImeEvent(const ImeEvent& event) {
  if (text_box_ == nullptr) return;
  switch (event.kind) {
    case kImeEventPanelOpened:
      OnPanel(event, kImePostPanelOpened, kImeCallbackPanelOpened);
      return;
    case kImeEventPanelChanged:
      OnPanel(event, kImePostPanelChanged, kImeCallbackPanelChanged);
      return;
    case kImeEventEndEdit:
      (void)text_box_->EndEdit();
      return;
    case kImeEventReveal:
      RevealRange(0, 0, 0);
      text_box_->FireRectCallback(kImeCallbackReveal, Rect());
      return;
    case kImeEventCompose: {
      const std::u16string_view text = TextOf(event);
      // The first text of a composition fixes its start at the caret; later ones replace the same
      // range. With the caret at 5, "k" replaces 0 units at 5, then "ka" replaces 1 unit at 5.
      if (composition_length_ == 0) {
        composition_start_ = std::min(CaretOf(), LengthOf());
      }
      (void)text_box_->ReplaceTextAndNotify(composition_start_, composition_length_,
                                            ToWString(text));
      // Set after the replacement, which needs the old length. An empty text leaves 0, so the next
      // composition starts at the caret again.
      composition_length_ = static_cast<uint32_t>(text.size());
      if (composition_length_ != 0) {
        const uint32_t s = composition_start_;
        const uint32_t n = composition_length_;
        (void)text_box_->SetRangeAttribute(kStyleBackground, s, n, kCompositionBackground);
        (void)text_box_->SetRangeAttribute(kStyleUnderlineColour, s, n, kCompositionUnderline);
        (void)text_box_->SetRangeFlag(kStyleUnderline, s, n, true);
        // The index is compared at full width before it is narrowed, and an index past the text
        // puts the caret at the composition's end.
        const auto caret = static_cast<uint32_t>(std::min<uintptr_t>(event.word[1], n));
        (void)text_box_->SetCaretPos(s + caret);
      }
      Post(kImePostTextChanged);
      return;
    }
    case kImeEventCommit: {
      uint32_t start = composition_start_;
      // Copied now because the length is reset before the text is replaced.
      const uint32_t count = composition_length_;
      // Without a composition the stored start is the last composition's;
      // past the end of the text now it would lose the text, so it goes in
      // at the caret.
      if (count == 0 && start > LengthOf()) start = CaretOf();
      if (count > 0) ClearCompositionStyle();
      // Should the replacement lead into OnTextChanged, that must find no composition and send the
      // plain text context.
      composition_length_ = 0;
      (void)text_box_->ReplaceText(start, count, ToWString(TextOf(event)));
      // The replacement may have ended the editing, and Close then cleared text_box_.
      if (text_box_ == nullptr) return;
      RevealRange(start, count, LengthOf());
      Post(kImePostTextChanged);
      return;
    }
    case kImeEventInsert: {
      const uint32_t caret = CaretOf();
      const std::u16string_view text = TextOf(event);
      (void)text_box_->ReplaceText(caret, 0, ToWString(text));
      if (text_box_ == nullptr) return;
      RevealRange(caret, static_cast<uint32_t>(text.size()), LengthOf());
      Post(kImePostTextChanged);
      return;
    }
    case kImeEventDeleteOne:
    case kImeEventDeleteBefore: {
      const uint32_t caret = CaretOf();
      // At caret 0 there is nothing to delete, and caret - 1 would wrap to 0xFFFFFFFF.
      if (caret == 0) return;
      // With the caret at 4, the first kind removes 1 unit at 3 and the second all 4 units from 0.
      const uint32_t start = event.kind == kImeEventDeleteOne ? caret - 1 : 0;
      (void)text_box_->ReplaceText(start, caret - start, WString());
      if (text_box_ == nullptr) return;
      RevealRange(0, 0, 0);
      Post(kImePostTextChanged);
      return;
    }
    // The caret events post the same event as a text change, although the text stays the same.
    case kImeEventCaretLeft:
      (void)text_box_->MoveCaretLeft();
      Post(kImePostTextChanged);
      return;
    case kImeEventCaretRight:
      (void)text_box_->MoveCaretRight();
      Post(kImePostTextChanged);
      return;
    case kImeEventCaretUp:
      (void)text_box_->MoveCaretUp();
      Post(kImePostTextChanged);
      return;
    case kImeEventCaretDown:
      (void)text_box_->MoveCaretDown();
      Post(kImePostTextChanged);
      return;
    default:
      return;
  }
}

// ---- Masked text, the camera and the line limit.

void ImeSession::RevealRange(uint32_t start, uint32_t count, uint32_t total) {
  // Shows one range of a masked box for a while and hides the rest; count 0 hides everything at
  // once. An earlier reveal's timer is dropped in either case, so it cannot cut a new reveal
  // short. total must be the text's length after the edit.
  if (text_box_ == nullptr) return;
  (void)text_box_->RemoveTimedCallback(kImeRevealCallback);
  if (masked_ == 0) return;
  if (count == 0) {
    (void)text_box_->SetRangeFlag(kStyleMask, 0, 0, true);
    return;
  }
  // For 2 units at 3 in a text of 7, this masks 0 to 3, the next call shows 3 to 5, and the last
  // masks 5 to 7. Start 0 is left out because it would make the (0, 0) call used above.
  if (start > 0) (void)text_box_->SetRangeFlag(kStyleMask, 0, start, true);
  (void)text_box_->SetRangeFlag(kStyleMask, start, count, false);
  if (start + count < total) {
    (void)text_box_->SetRangeFlag(kStyleMask, start + count, total - start - count, true);
  }
  // Without room for the callback the reveal is not timed.
  GlobalPtr<EventFunctionCallback> reveal =
      MakeGlobal<EventFunctionCallback>(&OnRevealOver, 0, kCallbackOwned);
  // The range then stays readable until the next call of RevealRange.
  if (reveal == nullptr) return;
  (void)text_box_->AddTimedCallback(kImeRevealCallback, reveal.Detach(), kImeRevealMs);
}

void ImeSession::FollowPanel(const Vector4& r) {
  uint8_t follow = 0;
  (void)text_box_->GetFlag(&follow);
  WidgetBase* screen = text_box_->screen_;
  CameraInterface* camera = text_box_->GetScreenCamera();
  if (follow == 0 || screen == nullptr || camera == nullptr) return;
  // Saved at the first move alone, so later panel changes and a rebinding start from the original
  // position instead of adding up.
  if (IsZero(saved_camera_position_)) saved_camera_position_ = camera->position_;
  const Vector4& s = saved_camera_position_;
  const float height = screen->size_.y;
  // The world matrix is read next, so it has to be brought up to date first.
  text_box_->EnsureMatrices();
  const Vector4 p = text_box_->world_matrix_.Column(3);
  // With a screen height of 1080 and the panel's y at 700, the offset is (1080 - 700 - 32) / 2 =
  // 174. A box at y -200 with a saved y of 0 gives -374, inside the limits -380 and 32 set below.
  Vector4 target(p.x + s.x, p.y + s.y - (height - r.y - 32.0f) / 2.0f, s.z, s.w);
  target.x = 0.0f;
  // The inner min keeps the lower limit from passing 32 when the panel's y lies below the screen;
  // std::clamp requires ordered limits.
  target.y = std::clamp(target.y, std::min(r.y - height, 32.0f), 32.0f);
  (void)camera->SetPosition(target, TimerOrNone(kCurve, kTimerModeOnce, 1, kCameraMs, nullptr),
                            kKeyCameraPosition, 0.0f, kAnimationReplace);
}

void ImeSession::RestoreCamera() {
  if (!IsZero(saved_camera_position_) && text_box_ != nullptr) {
    if (CameraInterface* camera = text_box_->GetScreenCamera()) {
      (void)camera->SetPosition(saved_camera_position_,
                                TimerOrNone(kCurve, kTimerModeOnce, 1, kCameraMs, nullptr),
                                kKeyCameraPosition, 0.0f, kAnimationReplace);
    }
  }
  // Forgotten even when there was no camera to move, so the next panel saves a fresh position.
  saved_camera_position_ = Vector4();
}

void ImeSession::EnforceLineLimit() {
  if (text_box_ == nullptr) return;
  int32_t lines = 0;
  // A limit of 0 or less means that lines are not limited.
  if (text_box_->GetAttribute(kAttributeMaxLines, &lines) < 0 || lines <= 0) return;
  TextLineInfo line;
  if (text_box_->GetLineInfo(static_cast<uint32_t>(lines - 1), &line) < 0) return;
  // The end of the last allowed line. With a limit of 2, a second line of 8 units starting at 10
  // ends at 18, and a text of 25 units loses its last 7.
  const uint32_t end = line.first + line.count;
  const uint32_t length = LengthOf();
  if (length <= end) return;
  // Text the keyboard is still composing is not cut. The composition is ended instead, and a later
  // run of this callback, finding none, does the cutting.
  if (composition_length_ > 0) {
    if (ImeClient::EndComposition(client_record_) < 0) return;
    ClearCompositionStyle();
    RevealRange(0, 0, 0);
    return;
  }
  (void)text_box_->ReplaceText(end, length - end, WString());
}

}  // namespace qel::widget
