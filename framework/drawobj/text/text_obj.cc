/*
 * Joins three parts to put a styled text on screen: a TextLayout that does the text work, a
 * TextGraphics that draws the result and the TextQueue that carries the layout to the text thread.
 * Setters leave requests in the layout, StepRedraw and Update queue it, Validate takes over the
 * finished size and Draw issues the drawing. Construction can end with layout_ empty, so code that
 * uses it tests it first and either returns quietly or answers kNoLayout. The busy flag, raised by
 * Marked and lowered by Validate, tells that the size is not settled yet.
 */
#include "framework/drawobj/text/text_obj.h"

#include "framework/drawobj/base/draw_obj_queue.h"
#include "framework/drawobj/base/draw_obj_result.h"
#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_system.h"
#include "framework/drawobj/text/text_system_testing.h"

namespace qel {
namespace {

constexpr int32_t kNoLayout = kDrawObjErrorNoMemory;

// The offset goes in the last column, so points are column vectors and the rightmost matrix of a
// product acts first.
Matrix4 Translation(float x, float y, float z) {
  Matrix4 m = Matrix4::Identity();
  m.SetColumn(3, Vector4(x, y, z, 1.0f));
  return m;
}

}  // namespace

const char TextObj::kTypeName[] = "TextObj";

TextObj::TextObj(uint32_t render_state) : DrawObj(render_state) {
  if (TakeTextLayoutFailureForTesting()) return;
  // Without room for its parts the object has no layout (as when the
  // layout fails to start); every use tests for it.
  GlobalPtr<TextGraphics> graphics = MakeGlobal<TextGraphics>(&GetTextGraphicsLock());
  if (graphics == nullptr) return;
  // graphics keeps ownership until the layout exists, so the early return below frees the
  // TextGraphics when this allocation fails.
  GlobalPtr<TextLayout> made = MakeGlobal<TextLayout>(graphics.Get(), &GetTextLayoutLock());
  if (made == nullptr) return;
  (void)graphics.Detach();  // the layout owns it now
  MustTest<SharedRef<TextLayout>> layout = ShareGlobal(std::move(made));
  if (layout) layout_ = layout.Take();
}

TextObj::~TextObj() = default;

// Type names are compared by address, not by content: the caller must pass TextObj::kTypeName
// itself, as another array with the same letters does not match here.
bool TextObj::IsKindOf(const char* type_name) const {
  return type_name == kTypeName || DrawObj::IsKindOf(type_name);
}

// Hands the answer back unchanged so that setters can return it directly. The test for result > 0
// keeps errors out: kTextErrorBadArgument, 0x80AF2302, is negative as int32_t but has bit 0x0002
// set, so the mask alone would mark the object busy after a rejected call.
int32_t TextObj::Marked(int32_t result) {
  if (result > 0 && (result & TextLayout::kRequestPosition) != 0) SetBusy(true);
  return result;
}

TextGraphics* TextObj::Graphics() const { return layout_ ? layout_->GetTextGraphics() : nullptr; }

// ---- Per frame -------------------------------------------------------------------------

void TextObj::Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) {
  if (!IsVisible()) return;
  ApplyColor(&colour, &alpha);
  // The negated comparison also stops a NaN alpha, which alpha <= 0.0f would let through.
  if (!(alpha > 0.0f)) return;
  if (layout_) {
    // A failed Push can be dropped: it leaves the layout's request bits as they are, so a later
    // visible Update asks again.
    if (TextQueue* queue = GetTextQueue()) (void)queue->Push(&layout_, TextLayout::kRequestRender);
  }
  QueueRenderCall(world, colour, pass, alpha);
}

void TextObj::Draw(const Matrix4* world, uint32_t colour, float alpha) {
  TextGraphics* graphics = Graphics();
  if (graphics == nullptr) return;
  ApplyRenderState();
  Matrix4 transform;
  UpdateTransform(&transform, world, false);
  // Red is the lowest byte: colour 0x00FF8040 gives 0x40, 0x80 and 0xFF, about 0.25, 0.50 and 1.0.
  // The top byte is ignored, since opacity comes in through alpha.
  const float rgba[4] = {static_cast<float>(colour & 0xFF) / 255.0f,
                         static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                         static_cast<float>((colour >> 16) & 0xFF) / 255.0f, alpha};
  (void)graphics->Draw(transform.m, rgba, GetDrawContext().Get());
}

void TextObj::ReleaseResources() {
  if (!layout_) return;
  // Cancel comes before Discard, so that a waiting entry does not hand the text thread a discarded
  // layout. An entry already taken is beyond its reach.
  if (TextQueue* queue = GetTextQueue()) (void)queue->Cancel(&layout_);
  layout_->Discard();
}

// Only x and y reach the layout. The stored size is not touched here; Validate writes it from what
// the layout reports.
void TextObj::SetSize(const Vector4& size) {
  if (!layout_) return;
  const float box[2] = {size.x, size.y};
  (void)Marked(layout_->SetVectorProperty(TextLayout::kSize, box));
}

void TextObj::Validate() {
  if (!layout_) return;
  float width = 0.0f;
  float height = 0.0f;
  // While the layout has no size to give, the old size and the busy flag both stay, so a later
  // call can finish the work.
  if (layout_->GetSize(&width, &height) < 0) return;
  // Starting from the stored size preserves z and w.
  Vector4 size = GetSize();
  size.x = width;
  size.y = height;
  StoreSize(size);
  if (TextGraphics* graphics = Graphics()) (void)graphics->Update();
  if (IsBusy()) SetBusy(false);
}

void TextObj::StepRedraw(const Matrix4* world) {
  // Push ignores a layout without a placement request, so no test is needed here. The base step
  // runs with or without a layout.
  if (layout_) {
    if (TextQueue* queue = GetTextQueue()) {
      (void)queue->Push(&layout_, TextLayout::kRequestPosition);
    }
  }
  DrawObj::StepRedraw(world);
}

// pos is the centre of the box, with y pointing up: pos (100, 50) and size (40, 20) put the local
// origin at (80, 60), the top-left corner.
void TextObj::UpdateTransform(Matrix4* out, const Matrix4* parent, bool /*without_size*/) const {
  const Vector4& pos = GetPos();
  const Vector4& size = GetSize();
  Matrix4 local;
  if (const Vector4* rotation = GetRotation()) {
    // From right to left: shift the box so its centre is at the origin, rotate, then move to pos.
    // The box therefore turns about its centre, which stays at pos under any rotation.
    local = Translation(pos.x, pos.y, pos.z) * DrawObjRotationMatrix(*rotation) *
            Translation(-0.5f * size.x, 0.5f * size.y, 0.0f);
  } else {
    local = Translation(pos.x - 0.5f * size.x, pos.y + 0.5f * size.y, pos.z);
  }
  *out = parent != nullptr ? Matrix4::Multiply(*parent, local) : local;
}

// ---- Forwards ------------------------------------------------------------------------

#define QEL_TEXT_FORWARD(call) \
  do {                         \
    if (!layout_) return kNoLayout; \
    return layout_->call;      \
  } while (0)
// For setters only: Marked changes the object, so the const getters need the plain form above.
#define QEL_TEXT_FORWARD_MARKED(call) \
  do {                                \
    if (!layout_) return kNoLayout;   \
    return Marked(layout_->call);     \
  } while (0)

int32_t TextObj::SetIntProperty(int32_t id, int32_t value) {
  QEL_TEXT_FORWARD_MARKED(SetIntProperty(id, value));
}
int32_t TextObj::GetIntProperty(int32_t id, int32_t* value) const {
  QEL_TEXT_FORWARD(GetIntProperty(id, value));
}
int32_t TextObj::SetFloatProperty(int32_t id, float value) {
  QEL_TEXT_FORWARD_MARKED(SetFloatProperty(id, value));
}
int32_t TextObj::SetVectorProperty(int32_t id, const float value[2]) {
  QEL_TEXT_FORWARD_MARKED(SetVectorProperty(id, value));
}
int32_t TextObj::GetVectorProperty(int32_t id, float value[2]) const {
  QEL_TEXT_FORWARD(GetVectorProperty(id, value));
}
int32_t TextObj::SetBoolProperty(int32_t id, uint8_t value) {
  QEL_TEXT_FORWARD_MARKED(SetBoolProperty(id, value));
}
int32_t TextObj::GetBoolProperty(int32_t id, uint8_t* value) const {
  QEL_TEXT_FORWARD(GetBoolProperty(id, value));
}

int32_t TextObj::SetRangeFloatStyle(int32_t index, uint32_t pos, uint32_t count, float value) {
  QEL_TEXT_FORWARD_MARKED(SetRangeFloatStyle(index, pos, count, value));
}
int32_t TextObj::GetRangeFloatStyle(int32_t index, uint32_t pos, float* value) const {
  QEL_TEXT_FORWARD(GetRangeFloatStyle(index, pos, value));
}
int32_t TextObj::SetRangeColorStyle(int32_t index, uint32_t pos, uint32_t count,
                                    const float colour[4]) {
  QEL_TEXT_FORWARD_MARKED(SetRangeColorStyle(index, pos, count, colour));
}
int32_t TextObj::GetRangeColorStyle(int32_t index, uint32_t pos, float colour[4]) const {
  QEL_TEXT_FORWARD(GetRangeColorStyle(index, pos, colour));
}
int32_t TextObj::SetRangeFlagStyle(int32_t index, uint32_t pos, uint32_t count, uint8_t value) {
  QEL_TEXT_FORWARD_MARKED(SetRangeFlagStyle(index, pos, count, value));
}
int32_t TextObj::GetRangeFlagStyle(int32_t index, uint32_t pos, uint8_t* value) const {
  QEL_TEXT_FORWARD(GetRangeFlagStyle(index, pos, value));
}
int32_t TextObj::SetRangeTextStyle(uint32_t pos, uint32_t count, const TextStyle* style) {
  // The forward dereferences the pointer, so null has to be caught here. Testing layout_ as well
  // keeps the order of answers: without a layout even a null style gives kNoLayout.
  if (layout_ && style == nullptr) return kTextErrorBadArgument;
  QEL_TEXT_FORWARD_MARKED(SetRangeTextStyle(pos, count, *style));
}
int32_t TextObj::GetRangeTextStyle(uint32_t pos, TextStyle* style) const {
  QEL_TEXT_FORWARD(GetRangeTextStyle(pos, style));
}

int32_t TextObj::SetString(const WString* string) {
  if (layout_ && string == nullptr) return kTextErrorBadArgument;
  QEL_TEXT_FORWARD_MARKED(SetString(*string));
}
int32_t TextObj::ReplaceString(uint32_t pos, uint32_t count, const WString* string) {
  if (layout_ && string == nullptr) return kTextErrorBadArgument;
  QEL_TEXT_FORWARD_MARKED(ReplaceString(pos, count, *string));
}
int32_t TextObj::SetPlaceholder(const WString* string) {
  if (layout_ && string == nullptr) return kTextErrorBadArgument;
  QEL_TEXT_FORWARD_MARKED(SetPlaceholder(*string));
}
int32_t TextObj::GetString(WString* string) const { QEL_TEXT_FORWARD(GetString(string)); }
int32_t TextObj::GetLength(uint32_t* length) const { QEL_TEXT_FORWARD(GetLength(length)); }
int32_t TextObj::GetStringData(const char16_t** data, uint32_t* length) const {
  QEL_TEXT_FORWARD(GetStringData(data, length));
}

int32_t TextObj::GetLayoutSize(float size[2]) const {
  // The layout takes two separate pointers, and the second one, formed from a null array, could
  // not be relied on to be null, so the array is tested before it is split.
  if (layout_ && size == nullptr) return kTextErrorBadArgument;
  QEL_TEXT_FORWARD(GetLayoutSize(&size[0], &size[1]));
}
int32_t TextObj::GetLineCount(uint32_t* count) const { QEL_TEXT_FORWARD(GetLineCount(count)); }
int32_t TextObj::GetGlyphInfo(uint32_t pos, TextGlyphInfo* info) const {
  QEL_TEXT_FORWARD(GetGlyphInfo(pos, info));
}
int32_t TextObj::GetLineInfo(uint32_t index, TextLineInfo* info) const {
  QEL_TEXT_FORWARD(GetLineInfo(index, info));
}
int32_t TextObj::GetPosFromPoint(const float point[2], uint32_t* pos) const {
  QEL_TEXT_FORWARD(GetPosFromPoint(point, pos));
}

// Caret and selection calls use the plain forward, so their answers do not mark the object busy.
int32_t TextObj::MoveCaretUp() { QEL_TEXT_FORWARD(MoveCaretUp()); }
int32_t TextObj::MoveCaretDown() { QEL_TEXT_FORWARD(MoveCaretDown()); }
int32_t TextObj::MoveCaretLeft() { QEL_TEXT_FORWARD(MoveCaretLeft()); }
int32_t TextObj::MoveCaretRight() { QEL_TEXT_FORWARD(MoveCaretRight()); }
int32_t TextObj::SetCaretFromPoint(const float point[2]) {
  QEL_TEXT_FORWARD(SetCaretFromPoint(point));
}
int32_t TextObj::SetSelectionFromPoints(const float a[2], const float b[2]) {
  QEL_TEXT_FORWARD(SetSelectionFromPoints(a, b));
}
int32_t TextObj::SetCaretPos(uint32_t pos) { QEL_TEXT_FORWARD(SetCaretPos(pos)); }
int32_t TextObj::GetCaretPos(uint32_t* pos) const { QEL_TEXT_FORWARD(GetCaretPos(pos)); }
int32_t TextObj::SetSelection(uint32_t start, uint32_t length) {
  QEL_TEXT_FORWARD(SetSelection(start, length));
}
int32_t TextObj::GetSelection(uint32_t* start, uint32_t* length) const {
  QEL_TEXT_FORWARD(GetSelection(start, length));
}

#undef QEL_TEXT_FORWARD
#undef QEL_TEXT_FORWARD_MARKED

// ---- Appearance ----------------------------------------------------------------------

int32_t TextObj::SetCaretVisible(uint8_t visible) {
  // The appearance calls go straight to the TextGraphics and answer kTextOk once it and the
  // argument are present; no layout request results from the answer.
  TextGraphics* graphics = Graphics();
  if (graphics == nullptr) return kNoLayout;
  graphics->SetCaretVisible(visible);
  return kTextOk;
}

int32_t TextObj::GetCaretVisible(uint8_t* visible) const {
  TextGraphics* graphics = Graphics();
  if (graphics == nullptr) return kNoLayout;
  if (visible == nullptr) return kTextErrorBadArgument;
  graphics->GetCaretVisible(visible);
  return kTextOk;
}

int32_t TextObj::SetCaretColor(const float colour[4]) {
  TextGraphics* graphics = Graphics();
  if (graphics == nullptr) return kNoLayout;
  if (colour == nullptr) return kTextErrorBadArgument;
  graphics->SetCaretColor(colour);
  return kTextOk;
}

int32_t TextObj::GetCaretColor(float colour[4]) const {
  TextGraphics* graphics = Graphics();
  if (graphics == nullptr) return kNoLayout;
  if (colour == nullptr) return kTextErrorBadArgument;
  graphics->GetCaretColor(colour);
  return kTextOk;
}

int32_t TextObj::SetSelectionColor(const float colour[4]) {
  TextGraphics* graphics = Graphics();
  if (graphics == nullptr) return kNoLayout;
  if (colour == nullptr) return kTextErrorBadArgument;
  graphics->SetSelectionColor(colour);
  return kTextOk;
}

}  // namespace qel
