// StyleCompositeDrawer ("style_composite_drawer"): a style whose
// draw-object records come from the element it reads: every "planeobj" or
// "textobj" child makes a record of its own (reset to colour (1, 1, 1, 1)
// and blend mode 1, unnamed) whose slot id is the number of records made
// before it; children of other names are skipped and take no slot id.
// Reading another element appends further records. Applying the style
// makes a new draw object for each record, which takes the place of the one
// of the same slot id, and then applies the records as every style does.
//
// The style owns the records it made.
#pragma once

#include <cstdint>

#include "framework/widget/records/style_widget.h"

namespace qel::widget {

inline constexpr char kStyleCompositeDrawerTypeName[] = "style_composite_drawer";

class StyleCompositeDrawer : public StyleWidget {
 public:
  StyleCompositeDrawer() = default;
  ~StyleCompositeDrawer() override;

  const char* GetTypeName() const override { return kStyleCompositeDrawerTypeName; }
  // Keeps the flags, so that records made later build their lists alike.
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;  // 5
  [[nodiscard]] int32_t ApplyElement(const CxmlElement& element) override;  // 10
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;  // 12

 private:
  uint32_t param_flags_ = 0;
};

}  // namespace qel::widget
