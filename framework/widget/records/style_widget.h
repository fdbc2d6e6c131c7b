// StyleWidget ("style_widget"): a widget's colour, its sound reference and
// the colour and blend (and the plane or text settings) of each of its draw
// objects, served to any number of widgets at once. The draw-object records
// are owned by the style subclass that declares them; each names its
// attribute in the style element (a hash of the record's id) and the
// draw-object slot it applies to.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/records/drawobj_resource.h"
#include "framework/widget/records/record_targets.h"
#include "framework/widget/records/resource_base.h"

namespace qel::widget {

inline constexpr char kStyleWidgetTypeName[] = "style_widget";

class StyleWidget : public ResourceBase {
 public:
  StyleWidget();
  ~StyleWidget() override;

  const char* GetTypeName() const override;                          // 0
  [[nodiscard]] int32_t Apply() override;                            // 3
  [[nodiscard]] int32_t IsBound() override { return ReadBack(); }    // 4
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;                   // 5
  [[nodiscard]] int32_t ReleaseParamList(uint32_t flags) override;                 // 6
  [[nodiscard]] int32_t ApplyPending() override;                                   // 7
  void Hook8() override;                                             // 8
  [[nodiscard]] int32_t SetPlugin(RecordPlugin* plugin) override;                  // 9
  [[nodiscard]] int32_t ApplyElement(const CxmlElement& element) override;  // 10
  [[nodiscard]] int32_t DumpParams(const SharedRef<File>& file, int32_t mode,
                                   int32_t depth) override;  // 11
  // 12, 13: 0; -1 for no widget.
  [[nodiscard]] virtual int32_t ApplyToWidget(WidgetBase* widget);
  [[nodiscard]] virtual int32_t ReadFromWidget(WidgetBase* widget);
  // 14: the first record of that slot id, or none.
  virtual DrawobjResource* FindDrawObjRecord(uint32_t slot_id);
  // 15: puts `record` (reset, named, given the slot id) in the place of the
  // record of that slot id; nothing without one.
  virtual void SetDrawObjRecord(const char* name, DrawobjResource* record, uint32_t slot_id);

  // 0; -1 without targets.
  [[nodiscard]] int32_t ReadBack();
  // 0 (also when present); -1 for none; else the first failure of a record
  // taking the draw object of its own slot id.
  [[nodiscard]] int32_t AddTarget(WidgetBase* widget);
  // 0; -1 for none or when it is no target. The widget loses the style's
  // destroy callback.
  [[nodiscard]] int32_t RemoveTarget(WidgetBase* widget);
  static void OnWidgetDestroyed(WidgetBase* widget, uintptr_t style);
  [[nodiscard]] int32_t ResetDefaults();
  // Appends a record the subclass owns.
  void AddDrawObjRecord(const char* name, DrawobjResource* record, uint32_t slot_id);

  const RecordTargets& targets() const { return targets_; }

  Array<DrawobjResource*> draw_obj_records_;  // owned by the subclass
  Vector4 color_{1.0f, 1.0f, 1.0f, 1.0f};
  ResourceId sound_;

 private:
  int32_t Remove(WidgetBase* widget, bool from_callback);

  RecordTargets targets_;
};

}  // namespace qel::widget
