/*
 * Connects the widget core to the text object that lays out and draws the string. Setters hand
 * values to that object and pass its answer through Reprepare, which sends the widget back to
 * preparing when a new layout is needed; GetState reports ready once the object is idle, and
 * SetState then takes the widget's size from the finished text. Getters read the object directly.
 * text_obj_ is shared by nearly all of this and may be null, so it is tested before use. Sizes
 * flow both ways: ResizeDrawObjs takes the margins off the widget size, SyncSizeWithText adds them
 * to the laid-out box.
 */
#include "framework/widget/web/text/text.h"

#include <cmath>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/graphics/surface/surface.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/text/text_menu_interface.h"
#include "framework/widget/web/text/text_records.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Every category but focus.
constexpr uint32_t kTextAcceptedCategories = 0xFBF0;
constexpr uint32_t kTextRenderState = 0x41;
constexpr uint32_t kTextEntryFlags = 7;
constexpr uint32_t kSizeChangeMask = 0xFF02;
// Property ids of the text object's per-axis adjust switches, which ApplyAdjustToText sets to 1
// when the widget's adjust mode on that axis is 2.
constexpr int32_t kTextAdjustX = 9;
constexpr int32_t kTextAdjustY = 10;

const WidgetClassDescription kTextClass{
    kTextTypeName,
    nullptr,
    &CreateWidgetOf<Text>,
    {&CreateRecordOf<TextBaseResource>, &CreateRecordOf<LayoutHint>, &CreateRecordOf<StyleText>,
     nullptr, &CreateRecordOf<SoundText>}};

}  // namespace

const WidgetClassDescription& Text::Description() { return kTextClass; }

Text::Text(WidgetBase* parent, int32_t creation_flags) : WidgetClass(parent, creation_flags) {
  if (draw_objects_.Count() == 0) (void)draw_objects_.Reserve(1);
  DrawObj* object = AppendDrawObjEntry(this, MakeGlobal<TextObj>(kTextRenderState), kTextSlotText,
                                       kTextEntryFlags);
  // A text object without a layout counts as none: every text operation
  // would fail on it.
  auto* text = static_cast<TextObj*>(object);
  // The pointer is borrowed: the draw-object entry keeps the object alive, so the destructor does
  // not delete it.
  if (text != nullptr && text->layout()) text_obj_ = text;
  // An empty list is a head linked to itself. Walks end on reaching the head again, so they need
  // no null test, but both links must be set before anything adds or walks links.
  link_head_.previous = &link_head_;
  link_head_.next = &link_head_;
  edit_menu_ = static_cast<TextMenuInterface*>(GetCopyPasteMenu());
  accepted_mask_ |= kTextAcceptedCategories;
  child_hit_block_ = 0;
  pre_hit_mode_ = 2;
  post_hit_mode_ = 2;
  touch_capture_policy_ = 0;
  class_flags_ |= 0x1;
  // A tap on a link plays "link_tapped"; the widget core plays only the
  // sounds a class enables.
  sound_mask_ |= 1u << kTextSoundLinkTapped;
}

// Frees what the widget itself owns: the three styles, any of which may still be null, and the
// link nodes. The draw objects belong to their entries and the edit menu to the UI.
Text::~Text() {
  delete base_style_;
  delete link_style_;
  delete pressed_link_style_;
  for (TextLink* link = link_head_.next; link != &link_head_;) {
    // Read before the delete, since the node's own next pointer is gone afterwards.
    TextLink* next = link->next;
    delete link;
    link = next;
  }
}

void Text::Destroy() {
  // The menu gets this widget as an argument, so it is closed before the base class starts to
  // destroy the widget.
  if (edit_menu_ != nullptr) (void)edit_menu_->Close(this);
  WidgetBase::Destroy();
}

// ---- Helpers -------------------------------------------------------------------------

int32_t Text::Reprepare(int32_t result) {
  // Errors and a plain 0 pass through untouched. Of the positive answers, 2 or 3 contain the
  // position bit and restart preparing, while 1 does not; all of them are returned as 0.
  if (result <= 0) return result;
  if ((result & TextLayout::kRequestPosition) != 0) (void)SetState(kWidgetStatePreparing, -1);
  return kTextWidgetOk;
}

TextMargins Text::Margins() const {
  if (layout_record_ == nullptr) return TextMargins();
  // Filled by position: the record's values 0 to 3 are top, bottom, left and right, the field
  // order of TextMargins. Reordering either side would silently swap margins.
  return TextMargins{layout_record_->values[0], layout_record_->values[1],
                     layout_record_->values[2], layout_record_->values[3]};
}

Vector2 Text::TextBoxSize() const {
  // The size the text object adopted when it was last laid out: its box,
  // or the laid-out extent on the axes that adjust to the text.
  if (text_obj_ == nullptr) return Vector2();
  return Vector2(text_obj_->GetSize().x, text_obj_->GetSize().y);
}

bool Text::IsLayoutPending() const { return text_obj_ != nullptr && text_obj_->IsBusy(); }

void Text::FireNotify(int32_t id, uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  // The event lives on the stack and ends with this call, so a callback must not keep a pointer to
  // it.
  WidgetEvent event(kEventNotify, kEventRouteTarget, kEventPhaseDirect, 0, p0, p1, p2, p3);
  event.target = this;
  (void)FireCallback(id, &event);
}

// ---- State and sizing ----------------------------------------------------------------

int32_t Text::GetState() {
  // An idle text object counts as ready even while state_ still says preparing. That difference is
  // what lets a state check notice the finished layout and call SetState.
  if (text_obj_ != nullptr && !text_obj_->IsBusy()) return kWidgetStateReady;
  return state_;
}

int32_t Text::SetState(int32_t state, int32_t code) {
  const int32_t old_state = state_;
  // Runs before the base call, so the widget already has its final size when it becomes ready.
  // Asking for ready again while ready skips it.
  if (text_obj_ != nullptr && state == kWidgetStateReady && state != old_state) SyncSizeWithText();
  const int32_t result = WidgetBase::SetState(state, code);
  // Only a change starts auto scroll: the per-frame state check and the
  // re-prepares of stopping it ask again with the state unchanged.
  if (text_obj_ != nullptr && state_ != old_state) StartAutoScroll();
  return result;
}

void Text::ResizeDrawObjs() {
  const TextMargins m = Margins();
  // While a layout is pending the plane keeps its old size, because on an axis that adjusts to the
  // text the final size is known only afterwards.
  if (background_plane_ != nullptr && !IsLayoutPending()) background_plane_->SetSize(size_);
  if (text_obj_ == nullptr) return;
  // A 200 x 100 widget with margins of 10 left and right and 5 top and bottom gives the text a box
  // of 180 x 90.
  const float box[2] = {size_.x - m.left - m.right, size_.y - m.top - m.bottom};
  (void)Reprepare(text_obj_->SetVectorProperty(TextLayout::kSize, box));
}

// The reverse of ResizeDrawObjs: the laid-out box plus the margins becomes the widget's size. A
// box of 180 x 90 with margins of 10 at the sides and 5 above and below gives 200 x 100.
void Text::SyncSizeWithText() {
  if (text_obj_ == nullptr) return;
  const TextMargins m = Margins();
  const Vector2 box = TextBoxSize();
  // A stored size that can never match makes the new one count as a change.
  size_ = Vector4(-1.0f, -1.0f, size_.z, size_.w);
  (void)ApplySize(Vector4(box.x + m.left + m.right, box.y + m.top + m.bottom, size_.z, size_.w),
                  kSizeChangeMask, 0);
  // Positions are measured between centres, so unequal margins shift the text by half their
  // difference. Left 20 and right 10 move it 5 to the right; top 10 and bottom 4 move it 3 down,
  // as y grows upwards.
  text_obj_->SetPos(Vector4((m.left - m.right) * 0.5f, (m.bottom - m.top) * 0.5f, 0.0f, 1.0f));
}

void Text::ApplyAdjustToText() {
  if (text_obj_ == nullptr) return;
  (void)Reprepare(text_obj_->SetBoolProperty(kTextAdjustX, AdjustMode(0) == 2 ? 1 : 0));
  (void)Reprepare(text_obj_->SetBoolProperty(kTextAdjustY, AdjustMode(1) == 2 ? 1 : 0));
}

void Text::AttachScrollView(ScrollViewBase* view) {
  // Must come before the assignment: StopAutoScroll does nothing once a scroll view is set, so in
  // the other order a running sequence would go on and the ellipsis would stay suspended.
  StopAutoScroll();
  scroll_view_ = view;
}

// Tells the text object which part of its layout the scroll view shows. The size is the view's
// own; the position is worked out from the clamped scroll position and this widget's place in the
// scrolled container.
void Text::UpdateVisibleWindow() {
  if (scroll_view_ == nullptr || text_obj_ == nullptr) return;
  const TextMargins m = Margins();
  const Vector4& view = scroll_view_->GetSize(0);
  const float visible_size[2] = {view.x, view.y};
  (void)Reprepare(text_obj_->SetVectorProperty(TextLayout::kVisibleSize, visible_size));
  // The extents are (left, top, right, bottom) with y growing upwards.
  const Vector4& e = scroll_view_->content_bounds_;
  Vector2 p = scroll_view_->GetScrollPositionRaw();
  const float half_w = view.x * 0.5f;
  const float half_h = view.y * 0.5f;
  // Keeps the view's centre at least half a view inside the content, so overscroll does not move
  // the window past the text. With extents -500 to 500 and a view 200 wide, 450 becomes 400. For
  // content smaller than the view the two bounds cross, and the outer fmax decides.
  p.x = std::fmax(e.x + half_w, std::fmin(p.x, e.z - half_w));
  p.y = std::fmax(e.w + half_h, std::fmin(p.y, e.y - half_h));
  Vector4 q;
  if (WidgetBase* container = scroll_view_->GetChildContainer()) {
    q = container->GetPlacedPosition(0, this);
  }
  // Turns the centre-based distance between view and widget into an offset from the top left
  // corner of the text box. The y term is subtracted because this offset grows downwards while
  // widget coordinates grow upwards: height 1000, view 200, p.y - q.y = 100 and a top margin of 10
  // give 400 - 100 - 10 = 290.
  const float visible_pos[2] = {(size_.x - view.x) * 0.5f + (p.x - q.x) - m.left,
                                (size_.y - view.y) * 0.5f - (p.y - q.y) - m.top};
  (void)Reprepare(text_obj_->SetVectorProperty(TextLayout::kVisiblePos, visible_pos));
  text_obj_->SetPos(Vector4((m.left - m.right) * 0.5f, (m.bottom - m.top) * 0.5f, 0.0f, 1.0f));
}

// ---- Drawing -------------------------------------------------------------------------

int32_t Text::DrawParts(void* context, DrawObj* overlay) {
  if ((state_flags2_ & kFlag2OutsideView) != 0) return kWidgetOk;
  // The factors multiply, so a single 0 makes every part invisible; 0.5, 0.5 and 1 give 0.25.
  const float alpha = colour_alpha_ * cumulative_alpha_ * cumulative_show_ratio_;
  auto* pass = static_cast<DrawPass*>(context);
  // The array order is the paint order, whatever order the entries were appended in: a plane
  // created long after the text is still drawn beneath it. Absent parts are null and skipped.
  DrawObj* parts[3] = {background_plane_, text_obj_, overlay};
  for (DrawObj* part : parts) {
    if (part != nullptr) part->Update(&world_matrix_, packed_colour_, pass, alpha);
  }
  return kWidgetOk;
}

int32_t Text::Draw(void* context) { return DrawParts(context, nullptr); }

// ---- Line-based vertical alignment ---------------------------------------------------

Vector4 Text::LineAlign(const Vector4& base, uint32_t mode, float h) {
  // Modes 4 to 9 align to lines of the text; others keep the base class's offset. So does any case
  // where the lines cannot be read, such as an empty layout, which also keeps lines - 1 from
  // wrapping below zero.
  if (mode < 4 || mode > 9 || text_obj_ == nullptr) return base;
  uint32_t lines = 0;
  if (text_obj_->GetLineCount(&lines) < 0 || lines == 0) return base;
  TextLineInfo first;
  TextLineInfo last;
  if (text_obj_->GetLineInfo(0, &first) < 0 || text_obj_->GetLineInfo(lines - 1, &last) < 0) {
    return base;
  }
  const float fy = first.rect.y;
  const float fh = first.ascent;
  const float fi = first.descent;
  const float ly = last.rect.y;
  const float lh = last.ascent;
  const float li = last.descent;
  float v = 0.0f;
  // Each mode picks a height on the first or last line and subtracts half of h, which makes it
  // relative to the centre. Mode 4 takes the middle between the first line's descent and the last
  // line's ascent, 5 and 6 the ascent of the last and first line, 7 the first line's descent, 8
  // and 9 the middle of the last and first line. In mode 6, y 80, ascent 15 and h 100 give 95 - 50
  // = 45.
  switch (mode) {
    case 4: v = (fy + fi + ly + lh - h) * 0.5f; break;
    case 5: v = ly + lh - h * 0.5f; break;
    case 6: v = fy + fh - h * 0.5f; break;
    case 7: v = fy + fi - h * 0.5f; break;
    case 8: v = ly + (li + lh - h) * 0.5f; break;
    // Only mode 9 arrives here, since the range test above has removed everything else.
    default: v = fy + (fi + fh - h) * 0.5f; break;
  }
  Vector4 result = base;
  // Only y is replaced. Truncation goes towards zero, so 34.5 becomes 34 and -34.5 becomes -34.
  result.y = std::trunc(v);
  return result;
}

Vector4 Text::ComputeAlignOffset(const Vector4& size, const Vector4& current, uint32_t x,
                                 uint32_t y, uint32_t z) {
  // The vertical mode y doubles as the line mode. The base result is computed first because it
  // supplies the other components and is the fallback.
  return LineAlign(WidgetBase::ComputeAlignOffset(size, current, x, y, z), y, size.y);
}

Vector4 Text::ComputeOriginOffset(const Vector4& size, const Vector4& current, uint32_t x,
                                  uint32_t y, uint32_t z) {
  return LineAlign(WidgetBase::ComputeOriginOffset(size, current, x, y, z), y, size.y);
}

Vector4 Text::ComputeAnchorOffset(const Vector4& parent_size, const Vector4& current, uint32_t x,
                                  uint32_t y, uint32_t z) {
  // The lines measured are still this widget's own; only the reference height is the parent's.
  return LineAlign(WidgetBase::ComputeAnchorOffset(parent_size, current, x, y, z), y,
                   parent_size.y);
}

// ---- Parts ---------------------------------------------------------------------------

int32_t Text::CreateBackgroundPlane() {
  if (background_plane_ != nullptr) return kTextWidgetAlreadyThere;
  DrawObj* plane =
      AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kTextRenderState), kTextSlotBackground);
  if (plane == nullptr) return kTextWidgetNoObject;
  background_plane_ = static_cast<PlaneObj*>(plane);
  // With a layout pending the size is left alone here, as in ResizeDrawObjs.
  if (!IsLayoutPending()) background_plane_->SetSize(size_);
  return kTextWidgetOk;
}

int32_t Text::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  // A null surface never creates a plane, but it does reach an existing one below and replaces its
  // texture.
  if (background_plane_ == nullptr && surface != nullptr) {
    if (const int32_t result = CreateBackgroundPlane(); result < 0) return result;
  }
  if (background_plane_ == nullptr) return kTextWidgetOk;
  background_plane_->SetTexture(RefPtr<Surface>(surface), index);
  return kTextWidgetOk;
}

int32_t Text::SetDrawObjString(const char16_t* text, uint8_t slot_id) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  // The old text is wound down before the new one arrives: auto scroll stops and gives back the
  // ellipsis, and the links go because their ranges index the old string.
  StopAutoScroll();
  ClearLinks();
  if (edit_menu_ != nullptr) (void)edit_menu_->Close(this);
  const WString string(text);
  const int32_t result = Reprepare(text_obj_->SetString(&string));
  if (link_detect_mask_ != 0) {
    WString copy;
    // Detection scans the string read back from the text object, so link ranges match what it
    // holds rather than the argument. A failure here skips the links without changing the result.
    if (text_obj_->GetString(&copy) >= 0) {
      if ((link_detect_mask_ & kTextDetectUrls) != 0) DetectUrlLinks(copy);
      if ((link_detect_mask_ & kTextDetectMail) != 0) DetectMailLinks(copy);
    }
  }
  // Usually too early, as the new string is still being laid out; the change to ready then starts
  // the scroll. This call matters when no layout is pending.
  StartAutoScroll();
  return result;
}

int32_t Text::GetDrawObjString(WString* out, uint8_t slot_id) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetString(out);
}

int32_t Text::SetPlaceholder(const WString& text) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetPlaceholder(&text));
}

// ---- Own slots -----------------------------------------------------------------------

int32_t Text::ReplaceText(uint32_t start, uint32_t count, const WString& string) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  // Closed first, so the menu does not stay open over characters that are about to change.
  if (edit_menu_ != nullptr) (void)edit_menu_->Close(this);
  return Reprepare(text_obj_->ReplaceString(start, count, &string));
}

// The caret moves go through Reprepare like the other setters, so one that alters the layout also
// sends the widget back to preparing.
int32_t Text::MoveCaretUp() {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->MoveCaretUp());
}
int32_t Text::MoveCaretDown() {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->MoveCaretDown());
}
int32_t Text::MoveCaretLeft() {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->MoveCaretLeft());
}
int32_t Text::MoveCaretRight() {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->MoveCaretRight());
}

int32_t Text::SetCaretFromPoint(const Vector2& point) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  const float p[2] = {point.x, point.y};
  return Reprepare(text_obj_->SetCaretFromPoint(p));
}

int32_t Text::SetSelectionFromPoints(const Vector2& a, const Vector2& b) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  const float pa[2] = {a.x, a.y};
  const float pb[2] = {b.x, b.y};
  const int32_t result = Reprepare(text_obj_->SetSelectionFromPoints(pa, pb));
  // Fired after the text object has accepted the points. SetSelection, which takes indices,
  // changes the selection without this callback.
  if (result >= 0) FireNotify(kTextCallbackSelectionSet);
  return result;
}

int32_t Text::SetCaretPos(uint32_t pos) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetCaretPos(pos));
}

int32_t Text::SetSelection(uint32_t start, uint32_t count) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetSelection(start, count));
}

int32_t Text::SetCaretVisible(bool on) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetCaretVisible(on ? 1 : 0));
}

// Auto scroll drives the text through this call. Inside a scroll view UpdateVisibleWindow writes
// the same property every frame, so a value set here is soon overwritten.
int32_t Text::SetVisiblePos(const Vector2& offset) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  const float v[2] = {offset.x, offset.y};
  return Reprepare(text_obj_->SetVectorProperty(TextLayout::kVisiblePos, v));
}

// ---- Properties and styles ------------------------------------------------------------

int32_t Text::SetAttributeFlag(int32_t id, bool on) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetBoolProperty(id, on ? 1 : 0));
}
int32_t Text::SetAttribute(int32_t id, int32_t value) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetIntProperty(id, value));
}
// Getters skip Reprepare, since reading asks for no layout; the text object's answer is returned
// as it is, including a positive one.
int32_t Text::GetAttribute(int32_t id, int32_t* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetIntProperty(id, out);
}
int32_t Text::SetVectorAttribute(int32_t id, const Vector2& value) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  const float v[2] = {value.x, value.y};
  return Reprepare(text_obj_->SetVectorProperty(id, v));
}
int32_t Text::GetVectorAttribute(int32_t id, Vector2* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  float v[2] = {0.0f, 0.0f};
  const int32_t result = text_obj_->GetVectorProperty(id, v);
  // The output is written only on success, so a caller's earlier value survives a failure.
  if (result >= 0 && out != nullptr) *out = Vector2(v[0], v[1]);
  return result;
}
int32_t Text::SetAttribute3(int32_t kind, uint32_t start, uint32_t count, float value) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetRangeFloatStyle(kind, start, count, value));
}
int32_t Text::GetRangeFloatStyle(int32_t kind, uint32_t index, float* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetRangeFloatStyle(kind, index, out);
}
int32_t Text::SetRangeAttribute(int32_t kind, uint32_t start, uint32_t count,
                                const float colour[4]) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetRangeColorStyle(kind, start, count, colour));
}
int32_t Text::GetRangeColor(int32_t kind, uint32_t index, float colour[4]) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetRangeColorStyle(kind, index, colour);
}
int32_t Text::SetRangeFlag(int32_t kind, uint32_t start, uint32_t count, bool on) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return Reprepare(text_obj_->SetRangeFlagStyle(kind, start, count, on ? 1 : 0));
}
int32_t Text::GetRangeFlag(int32_t kind, uint32_t index, uint8_t* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetRangeFlagStyle(kind, index, out);
}
int32_t Text::GetLength(uint32_t* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetLength(out);
}
int32_t Text::GetStringData(const char16_t** data, uint32_t* length) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetStringData(data, length);
}
int32_t Text::GetLayoutInfo(uint32_t* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetLineCount(out);
}
int32_t Text::GetGlyphInfo(uint32_t index, TextGlyphInfo* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetGlyphInfo(index, out);
}
int32_t Text::GetLineInfo(uint32_t line, TextLineInfo* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetLineInfo(line, out);
}
int32_t Text::GetCaretPos(uint32_t* out) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetCaretPos(out);
}
int32_t Text::GetSelection(uint32_t* start, uint32_t* count) const {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  return text_obj_->GetSelection(start, count);
}
int32_t Text::SetCaretColor(const float colour[4]) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  // This answer is returned unconverted and never re-prepares the widget, unlike that of the other
  // setters.
  return text_obj_->SetCaretColor(colour);
}
int32_t Text::GetSelectionEnabled(uint8_t* out) const {
  // Answered from the widget's own switches, so it works without a text object; a null output is
  // accepted.
  if (out != nullptr) *out = (selection_switches_ & kTextSelectionEnabled) != 0 ? 1 : 0;
  return kTextWidgetOk;
}

}  // namespace qel::widget
