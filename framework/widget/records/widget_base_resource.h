// WidgetBaseResource ("widget_base"): the attribute record of a widget, with
// its style, texture, sound and text references. Every widget class derives
// its own attribute record from it and adds named texture and text
// references for its draw-object slots. Applying hands the textures and
// texts, resolved through the record's plugin, to the widget's slots; the
// style and sound references are looked up by the page builder.
#pragma once

#include <cstdint>
#include <list>

#include "framework/resource/resource_id.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/records/resource_base.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

inline constexpr char kWidgetBaseResourceTypeName[] = "widget_base";

// A named texture or text reference of a draw-object slot.
struct SlotReference {
  const char* name = nullptr;  // attribute name; not owned
  uint32_t slotId = 0;
  ResourceId id;
};

class WidgetBaseResource : public ResourceBase {
 public:
  WidgetBaseResource() = default;
  ~WidgetBaseResource() override;

  const char* GetTypeName() const override;
  // 0; -1 without a widget.
  [[nodiscard]] int32_t Apply() override;
  // 0 when a widget is bound, else -1.
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // -1 without a widget; the element takes the widget's type name.
  [[nodiscard]] int32_t DumpParams(const SharedRef<File>& file, int32_t mode,
                                   int32_t depth) override;

  [[nodiscard]] int32_t BindWidget(WidgetBase* widget);
  static void OnWidgetDestroyed(WidgetBase* widget, uintptr_t record);
  // Sets every reference's id (not its name) to 0.
  [[nodiscard]] int32_t ClearResolved();
  // The localized text of the id; empty without a plugin.
  WString FindResource(const ResourceId& id);

  WidgetBase* widget_ = nullptr;  // not owned
  ResourceId style_;
  ResourceId texture_;
  ResourceId sound_;
  std::list<SlotReference> texture_refs_;
  std::list<SlotReference> string_refs_;
};

}  // namespace qel::widget
