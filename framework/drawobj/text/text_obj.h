// TextObj: the draw object that shows a styled text.
//
// It does almost no text work itself: every property, style, string, result
// and caret operation forwards to its TextLayout (a missing layout answers
// kDrawObjErrorNoMemory, 0x80AF0022), and a setter whose answer has the
// position request (0x0002) set marks the object busy, since the text's
// extent may change. The per-frame operations queue the layout for the text
// thread (StepRedraw for line breaking and placement, Update for rendering,
// so only drawn objects render glyphs), Validate adopts the laid-out size
// and makes the prepared drawing state current, and Draw draws it through
// the layout's TextGraphics.
//
// Everything runs on the thread of the framework main loop; the layout, its
// graphics and the queue guard themselves.
#pragma once

#include <cstdint>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/wstring.h"

namespace qel {

class TextGraphics;

class TextObj : public DrawObj {
 public:
  static const char kTypeName[];

  explicit TextObj(uint32_t render_state);
  ~TextObj() override;

  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
  void Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) override;
  void Draw(const Matrix4* world, uint32_t colour, float alpha) override;
  void ReleaseResources() override;
  // The size goes to the layout as its box (property 6).
  void SetSize(const Vector4& size) override;
  void Validate() override;
  void StepRedraw(const Matrix4* world) override;
  // out = parent x local, the local origin at the box's top-left corner; the
  // size is not applied as a scale.
  void UpdateTransform(Matrix4* out, const Matrix4* parent, bool without_size) const override;

  // The render call's function.
  static void CallDraw(const uintptr_t* args) { DrawObj::RenderCallFunction(args); }

  [[nodiscard]] int32_t SetIntProperty(int32_t id, int32_t value);
  [[nodiscard]] int32_t GetIntProperty(int32_t id, int32_t* value) const;
  [[nodiscard]] int32_t SetFloatProperty(int32_t id, float value);
  [[nodiscard]] int32_t SetVectorProperty(int32_t id, const float value[2]);
  [[nodiscard]] int32_t GetVectorProperty(int32_t id, float value[2]) const;
  [[nodiscard]] int32_t SetBoolProperty(int32_t id, uint8_t value);
  [[nodiscard]] int32_t GetBoolProperty(int32_t id, uint8_t* value) const;

  [[nodiscard]] int32_t SetRangeFloatStyle(int32_t index, uint32_t pos, uint32_t count,
                                           float value);
  [[nodiscard]] int32_t GetRangeFloatStyle(int32_t index, uint32_t pos, float* value) const;
  [[nodiscard]] int32_t SetRangeColorStyle(int32_t index, uint32_t pos, uint32_t count,
                                           const float colour[4]);
  [[nodiscard]] int32_t GetRangeColorStyle(int32_t index, uint32_t pos, float colour[4]) const;
  [[nodiscard]] int32_t SetRangeFlagStyle(int32_t index, uint32_t pos, uint32_t count,
                                          uint8_t value);
  [[nodiscard]] int32_t GetRangeFlagStyle(int32_t index, uint32_t pos, uint8_t* value) const;
  [[nodiscard]] int32_t SetRangeTextStyle(uint32_t pos, uint32_t count, const TextStyle* style);
  [[nodiscard]] int32_t GetRangeTextStyle(uint32_t pos, TextStyle* style) const;

  [[nodiscard]] int32_t SetString(const WString* string);
  [[nodiscard]] int32_t ReplaceString(uint32_t pos, uint32_t count, const WString* string);
  [[nodiscard]] int32_t SetPlaceholder(const WString* string);
  [[nodiscard]] int32_t GetString(WString* string) const;
  [[nodiscard]] int32_t GetLength(uint32_t* length) const;
  [[nodiscard]] int32_t GetStringData(const char16_t** data, uint32_t* length) const;

  [[nodiscard]] int32_t GetLayoutSize(float size[2]) const;
  [[nodiscard]] int32_t GetLineCount(uint32_t* count) const;
  [[nodiscard]] int32_t GetGlyphInfo(uint32_t pos, TextGlyphInfo* info) const;
  [[nodiscard]] int32_t GetLineInfo(uint32_t index, TextLineInfo* info) const;
  [[nodiscard]] int32_t GetPosFromPoint(const float point[2], uint32_t* pos) const;

  [[nodiscard]] int32_t MoveCaretUp();
  [[nodiscard]] int32_t MoveCaretDown();
  [[nodiscard]] int32_t MoveCaretLeft();
  [[nodiscard]] int32_t MoveCaretRight();
  [[nodiscard]] int32_t SetCaretFromPoint(const float point[2]);
  [[nodiscard]] int32_t SetSelectionFromPoints(const float a[2], const float b[2]);
  [[nodiscard]] int32_t SetCaretPos(uint32_t pos);
  [[nodiscard]] int32_t GetCaretPos(uint32_t* pos) const;
  [[nodiscard]] int32_t SetSelection(uint32_t start, uint32_t length);
  [[nodiscard]] int32_t GetSelection(uint32_t* start, uint32_t* length) const;

  // Caret and selection appearance, on the layout's TextGraphics.
  [[nodiscard]] int32_t SetCaretVisible(uint8_t visible);
  [[nodiscard]] int32_t GetCaretVisible(uint8_t* visible) const;
  [[nodiscard]] int32_t SetCaretColor(const float colour[4]);
  [[nodiscard]] int32_t GetCaretColor(float colour[4]) const;
  [[nodiscard]] int32_t SetSelectionColor(const float colour[4]);

  const SharedRef<TextLayout>& layout() const { return layout_; }

 private:
  // Marks the object busy when a setter's answer requests placement.
  int32_t Marked(int32_t result);
  TextGraphics* Graphics() const;

  SharedRef<TextLayout> layout_;
};

}  // namespace qel
