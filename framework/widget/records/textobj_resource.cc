#include "framework/widget/records/textobj_resource.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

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
  const int32_t result = DrawobjResource::ApplyToDrawObj(object);
  if (result != kWidgetOk) return result;
  object->SetPos(pos_);
  object->SetSize(size_);
  return result;
}

int32_t TextobjResource::ReadFromDrawObj(DrawObj* object) {
  const int32_t result = DrawobjResource::ReadFromDrawObj(object);
  if (result != kWidgetOk) return result;
  pos_ = object->GetPos();
  size_ = object->GetSize();
  return kWidgetOk;
}

}  // namespace qel::widget
