// The direct bar's records: "directbar_base", the attribute record (hit
// margin, launch-button position, balloon and bar types, the label text),
// and "style_directbar" (the records of the background, the labels, the
// balloon and the launch button).
#pragma once

#include <cstdint>

#include "framework/runtime/string/wstring.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/textobj_resource.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kDirectbarBaseResourceTypeName[] = "directbar_base";
inline constexpr char kStyleDirectbarTypeName[] = "style_directbar";

class DirectbarBaseResource : public WidgetBaseResource {
 public:
  DirectbarBaseResource();

  const char* GetTypeName() const override { return kDirectbarBaseResourceTypeName; }
  // The base's answer when negative; then the two types (low four bits
  // each), the hit margin, and a launch-button y above 0, which moves the
  // parts to it in the current state.
  [[nodiscard]] int32_t Apply() override;
  // Reads the widget back, the label as shown (one item a line).
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  float hit_margin_ = 30.0f;
  float launch_button_y_ = 0.0f;
  int32_t balloon_type_ = 2;
  int32_t bar_type_ = 0;
  WString label_;
};

class StyleDirectbar : public StyleWidget {
 public:
  StyleDirectbar();

  const char* GetTypeName() const override { return kStyleDirectbarTypeName; }
  // The generic style, then the label record on the marker column too, the
  // move to the rest state and a bold balloon text.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;

  PlaneobjResource background_;
  TextobjResource label_;
  PlaneobjResource balloon_;
  PlaneobjResource launch_button_;
};

}  // namespace qel::widget
