// Text ("text"): the static text widget. It shows one string through one
// text object (slot id 0), optionally over a background plane (slot id 1,
// made when a style or a texture asks for it), inside the margins of its
// layout record (top, bottom, left, right; all 0 without one).
//
// How it works:
// - Re-preparing. The text object lays its text out on the text thread.
//   Every setter that the text object answers with a layout change (a
//   positive answer with bit value 2) puts the widget back to preparing
//   (state 3); GetState reads the stored state while the text object is
//   busy and 0 once it is laid out, so the widget core's per-frame state
//   check makes the widget ready only then, and SetState syncs the widget's
//   size with its text when it becomes ready. Positive answers become 0.
// - Links (text_links.cc): with a detection mask the string is scanned for
//   URLs and mail addresses whenever it, the mask or the scheme mask
//   changes; links are coloured and a tap on one fires 0x10000003.
// - Selection (text_touch.cc): with a selection switch on, a hold starts a
//   selection drag that the edit menu follows.
// - Auto scroll (text_auto_scroll.cc): a text that does not fit its box
//   can scroll through it under animation key 0x1000C.
// - In a scroll view the text lays out whole and draws only the window the
//   view shows (UpdateVisibleWindow, once a frame).
//
// Without a text object (a failed construction) every text operation
// answers kTextWidgetNoObject. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_layout.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/web/text/text_link.h"

namespace qel {
class PlaneObj;
class TextObj;
class TextStyle;
}  // namespace qel

namespace qel::widget {

class ScrollViewBase;
class TextMenuInterface;

inline constexpr char kTextTypeName[] = "text";

// Draw-object slot ids.
inline constexpr uint8_t kTextSlotText = 0;
inline constexpr uint8_t kTextSlotBackground = 1;

// Selection switches.
inline constexpr uint8_t kTextSelectionEnabled = 0x01;
inline constexpr uint8_t kTextPasteEnabled = 0x02;
inline constexpr uint8_t kTextEditEnabled = 0x04;
inline constexpr uint8_t kTextAllSwitches = 0x07;
// Interaction state.
inline constexpr uint8_t kTextSelecting = 0x01;
inline constexpr uint8_t kTextDragExtends = 0x02;
inline constexpr uint8_t kTextEditing = 0x04;
// Link detection mask.
inline constexpr uint8_t kTextDetectUrls = 0x01;
inline constexpr uint8_t kTextDetectMail = 0x02;

// Auto scroll modes.
inline constexpr int32_t kTextAutoScrollOff = 0;
inline constexpr int32_t kTextAutoScrollHorizontal = 1;
inline constexpr int32_t kTextAutoScrollVertical = 2;
inline constexpr float kTextDefaultAutoScrollSpeed = 60.0f;
inline constexpr uint32_t kTextAutoScrollKey = 0x1000C;

// Callback ids.
inline constexpr int32_t kTextCallbackSelectionBegan = 0x10000000;
inline constexpr int32_t kTextCallbackSelectionEnded = 0x10000001;
inline constexpr int32_t kTextCallbackSelectionSet = 0x10000002;
inline constexpr int32_t kTextCallbackLinkTapped = 0x10000003;

// Sound index of "link_tapped".
inline constexpr int32_t kTextSoundLinkTapped = 0;

// The font colours of links and of a pressed link.
inline constexpr float kTextLinkColour[4] = {0.0f, 0.263f, 0.867f, 1.0f};
inline constexpr float kTextPressedLinkColour[4] = {0.886f, 0.043f, 0.478f, 1.0f};

// The margins of a text widget's layout record.
struct TextMargins {
  float top = 0.0f;
  float bottom = 0.0f;
  float left = 0.0f;
  float right = 0.0f;
};

class Text : public WidgetClass<Text, WidgetBase> {
 public:
  Text(WidgetBase* parent, int32_t creation_flags);
  ~Text() override;

  static const char* StaticTypeName() { return kTextTypeName; }
  static const WidgetClassDescription& Description();

  // ---- WidgetBase slots.
  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  int32_t OnGesture(WidgetEvent* event) override;     // 10
  void Destroy() override;                            // 26
  int32_t GetState() override;                        // 27
  int32_t SetState(int32_t state, int32_t code) override;  // 28
  void ResizeDrawObjs() override;                          // 39
  void OnMatrixHandOver() override { UpdateVisibleWindow(); }  // 42
  int32_t Draw(void* context) override;                        // 43
  void OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) override;  // 45
  Vector4 ComputeAlignOffset(const Vector4& size, const Vector4& current, uint32_t x, uint32_t y,
                             uint32_t z) override;  // 46
  Vector4 ComputeOriginOffset(const Vector4& size, const Vector4& current, uint32_t x, uint32_t y,
                              uint32_t z) override;  // 49
  Vector4 ComputeAnchorOffset(const Vector4& parent_size, const Vector4& current, uint32_t x,
                              uint32_t y, uint32_t z) override;  // 52
  void OnAdjustChanged() override { ApplyAdjustToText(); }    // 55
  // SetPartTexture: any slot id goes to the background plane, made when
  // the surface is not null; 0 without a plane, or the error of making it.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  // SetPartString: the slot id is not used.
  int32_t SetDrawObjString(const char16_t* text, uint8_t slot_id) override;  // 67
  int32_t GetDrawObjString(WString* out, uint8_t slot_id) override;          // 69

  // ---- Own slots.
  [[nodiscard]] virtual int32_t ReplaceText(uint32_t start, uint32_t count,
                                            const WString& string);  // 76
  [[nodiscard]] virtual int32_t MoveCaretUp();                         // 77
  [[nodiscard]] virtual int32_t MoveCaretDown();                       // 78
  [[nodiscard]] virtual int32_t MoveCaretLeft();                       // 79
  [[nodiscard]] virtual int32_t MoveCaretRight();                      // 80
  [[nodiscard]] virtual int32_t SetCaretFromPoint(const Vector2& point);  // 81
  // Fires 0x10000002 on success.
  [[nodiscard]] virtual int32_t SetSelectionFromPoints(const Vector2& a, const Vector2& b);  // 82
  [[nodiscard]] virtual int32_t SetCaretPos(uint32_t pos);                       // 83
  [[nodiscard]] virtual int32_t SetSelection(uint32_t start, uint32_t count);     // 84
  [[nodiscard]] virtual int32_t SetCaretVisible(bool on);                        // 85
  [[nodiscard]] virtual int32_t OnTouchPress();                                  // 86
  [[nodiscard]] virtual int32_t OnTouchRelease();                                // 87
  [[nodiscard]] virtual int32_t OnTap();                                         // 88
  [[nodiscard]] virtual int32_t OnDrag(const Vector2& point);                    // 89
  // The scroll offset of the text inside its box (text property 7).
  [[nodiscard]] virtual int32_t SetVisiblePos(const Vector2& offset);  // 90
  virtual void SyncSizeWithText();                                      // 91

  // ---- Properties and styles of the text object (ids and style indices
  // of TextLayout and TextStyle). Setters re-prepare on a layout change.
  [[nodiscard]] int32_t SetAttributeFlag(int32_t id, bool on);
  [[nodiscard]] int32_t SetAttribute(int32_t id, int32_t value);
  [[nodiscard]] int32_t GetAttribute(int32_t id, int32_t* out) const;
  [[nodiscard]] int32_t SetVectorAttribute(int32_t id, const Vector2& value);
  [[nodiscard]] int32_t GetVectorAttribute(int32_t id, Vector2* out) const;
  [[nodiscard]] int32_t SetAttribute3(int32_t kind, uint32_t start, uint32_t count, float value);
  [[nodiscard]] int32_t GetRangeFloatStyle(int32_t kind, uint32_t index, float* out) const;
  [[nodiscard]] int32_t SetRangeAttribute(int32_t kind, uint32_t start, uint32_t count,
                                          const float colour[4]);
  [[nodiscard]] int32_t GetRangeColor(int32_t kind, uint32_t index, float colour[4]) const;
  [[nodiscard]] int32_t SetRangeFlag(int32_t kind, uint32_t start, uint32_t count, bool on);
  [[nodiscard]] int32_t GetRangeFlag(int32_t kind, uint32_t index, uint8_t* out) const;
  [[nodiscard]] int32_t GetLength(uint32_t* out) const;
  [[nodiscard]] int32_t GetStringData(const char16_t** data, uint32_t* length) const;
  // The number of laid-out lines.
  [[nodiscard]] int32_t GetLayoutInfo(uint32_t* out) const;
  [[nodiscard]] int32_t GetGlyphInfo(uint32_t index, TextGlyphInfo* out) const;
  [[nodiscard]] int32_t GetLineInfo(uint32_t line, TextLineInfo* out) const;
  [[nodiscard]] int32_t GetCaretPos(uint32_t* out) const;
  [[nodiscard]] int32_t GetSelection(uint32_t* start, uint32_t* count) const;
  [[nodiscard]] int32_t SetCaretColor(const float colour[4]);
  // Selection switch bit 0 as 0 or 1; always 0.
  [[nodiscard]] int32_t GetSelectionEnabled(uint8_t* out) const;
  [[nodiscard]] int32_t SetPlaceholder(const WString& text);

  // ---- Background plane. 0; kTextWidgetAlreadyThere with one already
  // (the first stays); kTextWidgetNoObject when it cannot be made.
  [[nodiscard]] int32_t CreateBackgroundPlane();
  // The widget's scroll view: attaching one stops auto scroll first.
  void AttachScrollView(ScrollViewBase* view);

  // ---- Links and selection.
  // Stores the detection mask and detects again (a mask equal to the stored
  // one does nothing); the first use makes the link styles.
  [[nodiscard]] int32_t SetAutoLinkDetect(uint8_t mask);
  // Removes every link and finds them again under the new scheme mask.
  void SetUrlSchemeMask(uint16_t mask);
  void ClearLinks();
  void DetectUrlLinks(const WString& string);
  void DetectMailLinks(const WString& string);
  // The first link (newest first) with start <= c <= start + length at the
  // character under the point, into pressedLink. 0 whether found or not;
  // the text object's failure otherwise.
  [[nodiscard]] int32_t HitTestLink(const Vector2& point);
  // The current touch in layout coordinates; kTextWidgetNothingToDo
  // without an environment.
  [[nodiscard]] int32_t GetTouchPoint(Vector2* out);
  void BeginSelection();

  // ---- Auto scroll.
  void StartAutoScroll();
  void StopAutoScroll();
  void SuspendEllipsis();
  void RestoreEllipsis();
  // The text object's colour: its stored RGB with this alpha.
  void SetTextAlpha(float alpha);
  static void AutoScrollStep(Timer* timer, WidgetAnimation* animation, WidgetBase* widget,
                             uintptr_t, uintptr_t);
  static void AutoScrollFadeStep(Timer* timer, WidgetAnimation* animation, WidgetBase* widget,
                                 uintptr_t, uintptr_t);
  void SetAutoScrollMode(int32_t mode);
  void SetAutoScrollSpeed(float speed);

  // ---- Helpers the text box shares.
  TextMargins Margins() const;
  // The text object's box as last laid out, (0, 0) without a text object.
  Vector2 TextBoxSize() const;
  bool IsLayoutPending() const;
  // The setters' rule: a positive answer with bit value 2 re-prepares the
  // widget; positive answers become 0, negative ones pass.
  int32_t Reprepare(int32_t result);
  void FireNotify(int32_t id, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0,
                  uint32_t p3 = 0);
  void UpdateVisibleWindow();
  void ApplyAdjustToText();

  TextObj* text_obj() const { return text_obj_; }
  PlaneObj* background_plane() const { return background_plane_; }
  TextMenuInterface* edit_menu() const { return edit_menu_; }
  void set_edit_menu(TextMenuInterface* menu) { edit_menu_ = menu; }
  const TextLink* first_link() const { return link_head_.next != &link_head_ ? link_head_.next : nullptr; }
  const TextLink* next_link(const TextLink* link) const {
    return link->next != &link_head_ ? link->next : nullptr;
  }

  // ---- Fields, in their order.
  PlaneObj* background_plane_ = nullptr;  // held by its entry
  TextObj* text_obj_ = nullptr;           // held by its entry
  ScrollViewBase* scroll_view_ = nullptr;
  uint8_t selection_switches_ = 0;
  uint8_t interaction_ = kTextDragExtends;
  Vector2 selection_anchor_;
  uint8_t link_detect_mask_ = 0;
  uint16_t url_scheme_mask_ = kTextDefaultUrlSchemes;
  TextStyle* base_style_ = nullptr;
  TextStyle* link_style_ = nullptr;
  TextStyle* pressed_link_style_ = nullptr;
  TextLink* pressed_link_ = nullptr;
  TextLink link_head_;  // the sentinel of the circular list
  uint32_t link_count_ = 0;
  uint8_t ellipsis_suspended_ = 0;
  int32_t auto_scroll_mode_ = kTextAutoScrollOff;
  float auto_scroll_speed_ = kTextDefaultAutoScrollSpeed;
  Vector2 auto_scroll_distance_;
  TextMenuInterface* edit_menu_ = nullptr;  // the UI's; not owned
  // Bit 0 a text widget, bit 1 a text box.
  uint32_t class_flags_ = 0;

 protected:
  // The background plane, then the text object, then `overlay` (may be
  // null), each with the widget's alpha, matrix and colour.
  int32_t DrawParts(void* context, DrawObj* overlay);
  // Whether a press attaches only the tap recognizer (a link is pressed, or
  // nothing can be selected), not the hold that begins a selection drag.
  virtual bool PressOnlyTaps() const;
  // Where the last press landed, in layout coordinates.
  Vector2 press_point_;

 private:
  bool MakeLinkStyles();
  void ApplyStyleOver(const TextLink& link, const TextStyle* style);
  void AddLink(const TextLinkMatch& match, uint16_t kind);
  Vector4 LineAlign(const Vector4& base, uint32_t mode, float reference_height);
};

}  // namespace qel::widget
