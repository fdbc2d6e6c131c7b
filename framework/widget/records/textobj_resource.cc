#include "framework/widget/records/textobj_resource.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

using Record = TextobjResource;

TextObj* AsText(DrawObj* object) {
  return object != nullptr && object->IsKindOf(TextObj::kTypeName) ? static_cast<TextObj*>(object)
                                                                   : nullptr;
}

// A record field with the layout property id or style index it goes to.
template <typename T>
struct FieldOf {
  int32_t id;
  T Record::*field;
};

// The layout properties the record carries, by property id, in the order
// they are applied. Flag properties 16 and 17 (one glyph run per character,
// layout without rendering) are the owning widget's and not in the record.
constexpr FieldOf<int32_t> kIntProperties[] = {
    {TextLayout::kAlignX, &Record::align_x_},
    {TextLayout::kAlignY, &Record::align_y_},
    {TextLayout::kTextAlign, &Record::text_align_},
    {TextLayout::kMaxLineCount, &Record::max_line_count_},
};
constexpr FieldOf<float> kFloatProperties[] = {
    {TextLayout::kLineSpace, &Record::line_space_},
    {TextLayout::kLinePitch, &Record::line_pitch_},
};
constexpr FieldOf<float[2]> kVectorProperties[] = {
    {TextLayout::kVisiblePos, &Record::visible_pos_},
    {TextLayout::kVisibleSize, &Record::visible_size_},
};
constexpr FieldOf<uint8_t> kFlagProperties[] = {
    {TextLayout::kFirstFlag + 0, &Record::adjust_x_},
    {TextLayout::kFirstFlag + 1, &Record::adjust_y_},
    {TextLayout::kFirstFlag + 2, &Record::condense_x_},
    {TextLayout::kFirstFlag + 3, &Record::condense_y_},
    {TextLayout::kFirstFlag + 4, &Record::word_wrap_},
    {TextLayout::kFirstFlag + 5, &Record::kinsoku_},
    {TextLayout::kFirstFlag + 6, &Record::ellipsis_},
};

// The whole-text style, by style index.
constexpr FieldOf<Vector4> kColourStyles[] = {
    {TextStyle::kFontColor, &Record::font_color_},
    {TextStyle::kShadowColor, &Record::shadow_color_},
    {TextStyle::kBackColor, &Record::back_color_},
    {TextStyle::kUnderlineColor, &Record::underline_color_},
    {TextStyle::kStrikeColor, &Record::strike_color_},
};
constexpr FieldOf<uint8_t> kFlagStyles[] = {
    {TextStyle::kBold, &Record::bold_},           {TextStyle::kOblique, &Record::oblique_},
    {TextStyle::kUnderline, &Record::underline_}, {TextStyle::kStrike, &Record::strike_},
    {TextStyle::kMask, &Record::mask_},           {TextStyle::kShadow, &Record::shadow_},
    {TextStyle::kEmboss, &Record::emboss_},
};

// The whole-text style the record describes.
TextStyle StyleOf(const Record& record) {
  TextStyle style;
  // The indices are all of the style's own, so none of these can fail.
  (void)style.SetInt(TextStyle::kFamily, record.family_);
  (void)style.SetFloat(TextStyle::kFontSize, record.font_size_);
  for (const auto& c : kColourStyles) {
    const Vector4& v = record.*c.field;
    const float colour[4] = {v.x, v.y, v.z, v.w};
    (void)style.SetColor(c.id, colour);
  }
  for (const auto& f : kFlagStyles) (void)style.SetFlag(f.id, record.*f.field);
  return style;
}

// The style's values copied into the record, colours as four floats.
void TakeStyle(const TextStyle& style, Record* record) {
  (void)style.GetInt(TextStyle::kFamily, &record->family_);
  (void)style.GetFloat(TextStyle::kFontSize, &record->font_size_);
  for (const auto& c : kColourStyles) {
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    (void)style.GetColor(c.id, colour);
    record->*c.field = Vector4(colour[0], colour[1], colour[2], colour[3]);
  }
  for (const auto& f : kFlagStyles) (void)style.GetFlag(f.id, &(record->*f.field));
}

}  // namespace

const char* TextobjResource::GetTypeName() const { return kTextobjResourceTypeName; }

int32_t TextobjResource::BuildParamList(uint32_t flags) {
  if (!BuildDrawobjParamList(flags)) return kWidgetOk;
  const struct {
    const char* name;
    void* field;
    uint32_t type;
  } keys[] = {
      {"pos", &pos_, kParamFloat3},
      {"size", &size_, kParamFloat3},
      {"align_x", &align_x_, kParamInt},
      {"align_y", &align_y_, kParamInt},
      {"text_align", &text_align_, kParamInt},
      {"max_line_count", &max_line_count_, kParamInt},
      {"line_space", &line_space_, kParamFloat},
      {"line_pitch", &line_pitch_, kParamFloat},
      {"visible_pos", visible_pos_, kParamFloat2},
      {"visible_size", visible_size_, kParamFloat2},
      {"adjust_x", &adjust_x_, kParamBool},
      {"adjust_y", &adjust_y_, kParamBool},
      {"condense_x", &condense_x_, kParamBool},
      {"condense_y", &condense_y_, kParamBool},
      {"word_wrap", &word_wrap_, kParamBool},
      {"kinsoku", &kinsoku_, kParamBool},
      {"ellipsis", &ellipsis_, kParamBool},
      {"family", &family_, kParamInt},
      {"font_size", &font_size_, kParamFloat},
      {"font_color", &font_color_, kParamFloat4},
      {"shadow_color", &shadow_color_, kParamFloat4},
      {"back_color", &back_color_, kParamFloat4},
      {"underline_color", &underline_color_, kParamFloat4},
      {"strike_color", &strike_color_, kParamFloat4},
      {"bold", &bold_, kParamBool},
      {"oblique", &oblique_, kParamBool},
      {"underline", &underline_, kParamBool},
      {"strike", &strike_, kParamBool},
      {"mask", &mask_, kParamBool},
      {"shadow", &shadow_, kParamBool},
      {"emboss", &emboss_, kParamBool},
  };
  for (const auto& key : keys) params_->Add(key.name, key.field, key.type);
  return kWidgetOk;
}

int32_t TextobjResource::ApplyToDrawObj(DrawObj* object) {
  TextObj* text = AsText(object);
  if (text == nullptr) return kWidgetRefused;
  const int32_t result = DrawobjResource::ApplyToDrawObj(text);
  if (result != kWidgetOk) return result;
  text->SetPos(pos_);
  text->SetSize(size_);
  if (!text->layout()) return result;
  // Each setter marks the object busy when the text's extent may change;
  // a value the layout already holds requests nothing.
  for (const auto& p : kIntProperties) (void)text->SetIntProperty(p.id, this->*p.field);
  for (const auto& p : kFloatProperties) {
    (void)text->SetFloatProperty(p.id, this->*p.field);
  }
  for (const auto& p : kVectorProperties) {
    (void)text->SetVectorProperty(p.id, this->*p.field);
  }
  for (const auto& p : kFlagProperties) (void)text->SetBoolProperty(p.id, this->*p.field);
  // Start 0 and count 0: the whole text.
  const TextStyle style = StyleOf(*this);
  (void)text->SetRangeTextStyle(0, 0, &style);
  return result;
}

int32_t TextobjResource::ReadFromDrawObj(DrawObj* object) {
  TextObj* text = AsText(object);
  if (text == nullptr) return kWidgetRefused;
  const int32_t result = DrawobjResource::ReadFromDrawObj(text);
  if (result != kWidgetOk) return result;
  pos_ = text->GetPos();
  size_ = text->GetSize();
  const SharedRef<TextLayout>& layout = text->layout();
  if (!layout) return kWidgetOk;
  for (const auto& p : kIntProperties) (void)layout->GetIntProperty(p.id, &(this->*p.field));
  for (const auto& p : kFloatProperties) {
    (void)layout->GetFloatProperty(p.id, &(this->*p.field));
  }
  for (const auto& p : kVectorProperties) {
    (void)layout->GetVectorProperty(p.id, this->*p.field);
  }
  for (const auto& p : kFlagProperties) (void)layout->GetBoolProperty(p.id, &(this->*p.field));
  // The style of the first character stands for the whole text; a text
  // without one reads as the default style.
  TextStyle style;
  (void)layout->GetRangeTextStyle(0, &style);
  TakeStyle(style, this);
  return kWidgetOk;
}

}  // namespace qel::widget
