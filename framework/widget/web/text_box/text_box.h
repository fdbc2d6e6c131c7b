// TextBox ("text_box"): the editable text field, a Text that a tap puts
// into editing through the UI's input session (TextInputInterface).
//
// How it works:
// - Text. SetPartString and ReplaceText pass every new text through the
//   box's filter (when one is set) and cut it to the maximum length (1024
//   by default, 0 for none); both fire 0x1000000A and tell the session.
//   ReplaceTextAndNotify is the session's own way in: no filter, no limit,
//   0x1000000B.
// - Editing. BeginEdit opens the session, shows the caret at the end and
//   switches the ellipsis off (0x10000005); EndEdit closes the session,
//   hides the caret and scrolls back to the start (0x10000006).
// - Caret (text_box_caret.cc). While the caret shows it blinks (key
//   0x1000F) and every move scrolls the text so that the caret stays in
//   view (key 0x1000E, or the scroll view's ScrollTo inside one).
// - Bars (text_box_bars.cc). Optional horizontal and vertical scroll bars
//   beside the text show and set its scroll position; a hidden bar keeps
//   its room.
// - A glow plane (slot id 2) flashes on a tap and lights while pressed.
//
// The queries the session and the edit menu use each write one byte and
// answer 0. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/rect.h"
#include "framework/widget/web/text/text.h"

namespace qel::widget {

class Scrollbar;
class TextInputInterface;

inline constexpr char kTextBoxTypeName[] = "text_box";

inline constexpr uint8_t kTextBoxSlotGlow = 2;
inline constexpr uint32_t kTextBoxDefaultMaxLength = 1024;
inline constexpr uint32_t kTextBoxCaretBlinkKey = 0x1000F;
inline constexpr uint32_t kTextBoxCaretFollowKey = 0x1000E;

// Callback ids beyond those of Text.
inline constexpr int32_t kTextBoxCallbackTapped = 0x10000004;
inline constexpr int32_t kTextBoxCallbackEditBegan = 0x10000005;
inline constexpr int32_t kTextBoxCallbackEditEnded = 0x10000006;
inline constexpr int32_t kTextBoxCallbackTextSet = 0x1000000A;
inline constexpr int32_t kTextBoxCallbackTextReplacedByInput = 0x1000000B;
inline constexpr int32_t kTextBoxCallbackCaretUp = 0x1000000C;
inline constexpr int32_t kTextBoxCallbackCaretDown = 0x1000000D;
inline constexpr int32_t kTextBoxCallbackCaretLeft = 0x1000000E;
inline constexpr int32_t kTextBoxCallbackCaretRight = 0x1000000F;
inline constexpr int32_t kTextBoxCallbackCaretFromPoint = 0x10000010;

// Sound index of "tapped".
inline constexpr int32_t kTextBoxSoundTapped = 1;

// Rewrites a text before the box stores it (in to out).
using TextBoxFilter = void (*)(WString* out, const WString& in);

// The five option words the box hands the input session.
struct TextBoxImeOptions {
  virtual ~TextBoxImeOptions() = default;
  uint32_t supportedLanguages = 0;
  uint8_t languagesForced = 0;
  uint32_t inputType = 0;
  uint32_t inputOption = 0;
  // The filter the session hands the input service; no key sets it.
  void* filter = nullptr;
};

class TextBox : public WidgetClass<TextBox, Text> {
 public:
  TextBox(WidgetBase* parent, int32_t creation_flags);
  ~TextBox() override;

  static const char* StaticTypeName() { return kTextBoxTypeName; }
  static const WidgetClassDescription& Description();

  // ---- WidgetBase slots.
  void Destroy() override;                                 // 26
  int32_t SetState(int32_t state, int32_t code) override;  // 28
  void ResizeDrawObjs() override;                          // 39
  void UpdateDrawObjs() override;                          // 40
  int32_t Draw(void* context) override;                    // 43
  // Slot id 2 goes to the glow plane (made for a surface); others to Text.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  int32_t SetDrawObjString(const char16_t* text, uint8_t slot_id) override;           // 67

  // ---- Text's slots.
  // kTextWidgetBadTarget for a range beyond the text.
  [[nodiscard]] int32_t ReplaceText(uint32_t start, uint32_t count,
                                    const WString& string) override;          // 76
  [[nodiscard]] int32_t MoveCaretUp() override;                                // 77
  [[nodiscard]] int32_t MoveCaretDown() override;                              // 78
  [[nodiscard]] int32_t MoveCaretLeft() override;                              // 79
  [[nodiscard]] int32_t MoveCaretRight() override;                             // 80
  [[nodiscard]] int32_t SetCaretFromPoint(const Vector2& point) override;      // 81
  [[nodiscard]] int32_t SetCaretPos(uint32_t pos) override;                    // 83
  [[nodiscard]] int32_t SetSelection(uint32_t start, uint32_t count) override;  // 84
  [[nodiscard]] int32_t SetCaretVisible(bool on) override;                     // 85
  [[nodiscard]] int32_t OnTouchPress() override;                               // 86
  [[nodiscard]] int32_t OnTouchRelease() override;                             // 87
  [[nodiscard]] int32_t OnTap() override;                                      // 88
  [[nodiscard]] int32_t OnDrag(const Vector2& point) override;                 // 89
  // Moves the bars with the text.
  [[nodiscard]] int32_t SetVisiblePos(const Vector2& offset) override;  // 90
  // UpdateScrollBars.
  void SyncSizeWithText() override { UpdateScrollBars(); }  // 91

  // ---- Editing.
  // The session's way in: no filter, no limit; fires 0x1000000B.
  [[nodiscard]] int32_t ReplaceTextAndNotify(uint32_t start, uint32_t count,
                                             const WString& string);
  // kTextWidgetWrongEditState when editing is not allowed, runs already, or
  // there is no session; the session's error; else 0.
  [[nodiscard]] int32_t BeginEdit();
  // kTextWidgetWrongEditState when not allowed, not running or no session;
  // the session's error (editing then goes on); else 0.
  [[nodiscard]] int32_t EndEdit();
  bool IsEditing() const { return (interaction_ & kTextEditing) != 0; }
  void SetMaxLength(uint32_t length);
  uint32_t max_length() const { return max_length_; }
  void set_text_filter(TextBoxFilter filter) { text_filter_ = filter; }
  void set_ime_filter(void* filter) { ime_options_.filter = filter; }
  TextInputInterface* ime_session() const { return ime_session_; }
  void set_ime_session(TextInputInterface* session) { ime_session_ = session; }

  // ---- Queries of the session and the edit menu.
  [[nodiscard]] int32_t GetPasswordMode(uint8_t* out) const;
  [[nodiscard]] int32_t GetPasteMode(uint8_t* out) const;
  [[nodiscard]] int32_t GetEditMode(uint8_t* out) const;
  // The edit-auto-transition byte.
  [[nodiscard]] int32_t GetFlag(uint8_t* out) const;
  [[nodiscard]] int32_t GetImeOptions(TextBoxImeOptions* out) const;
  // Fires id with the rectangle's centre x, centre y, width and height,
  // each truncated to an integer.
  void FireRectCallback(int32_t id, const Rect& rectangle);

  // ---- Caret.
  void SetCaretAlpha(float alpha);
  void StartCaretBlink();
  void FollowCaret();
  static void CaretFadeOut(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                           uintptr_t);
  static void CaretFadeIn(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                          uintptr_t);
  static void CaretScrollStep(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                              uintptr_t);

  // ---- Bars. Attach: kTextWidgetNoObject without a text object,
  // kTextWidgetBadTarget for a null bar. Detach: kTextWidgetAlreadyThere
  // without a bar.
  [[nodiscard]] int32_t AttachHorizontalBar(Scrollbar* bar);
  [[nodiscard]] int32_t AttachVerticalBar(Scrollbar* bar);
  [[nodiscard]] int32_t DetachHorizontalBar();
  [[nodiscard]] int32_t DetachVerticalBar();
  void OnHorizontalBarDrag();
  void OnVerticalBarDrag();
  void UpdateScrollBars();

  // 0; kTextWidgetAlreadyThere with one (the first stays);
  // kTextWidgetNoObject when it cannot be made.
  [[nodiscard]] int32_t CreateGlowPlane();
  PlaneObj* glow_plane() const { return glow_plane_; }
  Scrollbar* horizontal_bar() const { return horizontal_bar_; }
  Scrollbar* vertical_bar() const { return vertical_bar_; }

  // ---- Fields, in their order.
  PlaneObj* glow_plane_ = nullptr;     // held by its entry
  Scrollbar* horizontal_bar_ = nullptr;  // a widget of the page
  Scrollbar* vertical_bar_ = nullptr;
  uint32_t max_length_ = kTextBoxDefaultMaxLength;
  TextBoxImeOptions ime_options_;
  TextInputInterface* ime_session_ = nullptr;  // the UI's; not owned
  uint8_t edit_auto_transition_ = 0;
  TextBoxFilter text_filter_ = nullptr;
  Vector2 max_scroll_;
  Vector2 visible_copy_;

 protected:
  bool PressOnlyTaps() const override;

 private:
  // Finishes a running blink of a visible caret and shows the caret whole.
  void InterruptBlink();
  // The tail of the caret moves that restart the blink and follow.
  void AfterCaretMove(int32_t result, int32_t callback_id);
  WString Filtered(const WString& string) const;
  int32_t AttachBar(Scrollbar* bar, Scrollbar** slot, int32_t scroll_type);
  int32_t DetachBar(Scrollbar** slot);
};

// Whether the widget is a text box with its flag set (the scroll views'
// text-box query).
bool IsTextBoxWithFlag(WidgetBase* widget);

}  // namespace qel::widget
