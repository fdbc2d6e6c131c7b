// LayoutHint ("layout_hint"): the layout record of a widget: position,
// size, rotation, alpha and the align, adjust, origin and anchor modes, and
// optionally one position, size and rotation per display orientation (one
// "resolution" child element per orientation). The widget-specific layout
// records derive from it.
//
// The page builder sizes the per-orientation arrays with ClearNested (one
// record per child element) before BuildParamList(1); ApplyElement then
// fills them and resolves the orientation names through the environment.
// Binding resets the hint and reads the widget's values back.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/resource_base.h"

namespace qel::widget {

inline constexpr char kLayoutHintTypeName[] = "layout_hint";
inline constexpr char kResolutionTypeName[] = "resolution";
// An orientation record that holds no value.
inline constexpr uint32_t kOrientationRecordEmpty = 0xFFFFFFFF;

class LayoutHint : public ResourceBase {
 public:
  LayoutHint() { Reset(); }
  ~LayoutHint() override;

  const char* GetTypeName() const override;
  // 3: 0; -1 without a widget.
  [[nodiscard]] int32_t Apply() override { return ApplyToWidget(); }
  // 4: 0; -1 without a widget.
  [[nodiscard]] int32_t IsBound() override { return ReadFromWidget(); }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyElement(const CxmlElement& element) override;
  [[nodiscard]] int32_t DumpParams(const SharedRef<File>& file, int32_t mode,
                                   int32_t depth) override;

  [[nodiscard]] int32_t ApplyToWidget();
  [[nodiscard]] int32_t ReadFromWidget();
  [[nodiscard]] int32_t CopyPoints(WidgetBase* widget);
  // Frees the arrays; for n >= 1 makes three zeroed arrays of n records.
  // -1 (logged, no arrays) for n above 255, which no widget list holds.
  [[nodiscard]] int32_t ClearNested(int32_t n);
  [[nodiscard]] int32_t BindWidget(WidgetBase* widget);
  static void OnWidgetDestroyed(WidgetBase* widget, uintptr_t hint);
  void Reset();

  WidgetBase* widget_ = nullptr;  // not owned
  std::unique_ptr<Timer> timer_;
  Vector4 pos_{};
  Vector4 size_{};
  Vector4 rot_{};
  float alpha_ = 1.0f;
  int32_t align_[3] = {0, 0, 0};
  int32_t adjust_[3] = {0, 0, 0};
  int32_t origin_[3] = {0, 0, 0};
  int32_t anchor_[3] = {4, 4, 4};
  std::unique_ptr<OrientationRecord[]> orientation_positions_;
  std::unique_ptr<OrientationRecord[]> orientation_sizes_;
  std::unique_ptr<OrientationRecord[]> orientation_rotations_;
  int32_t orientation_count_ = 0;
  int32_t current_orientation_ = -1;
  int32_t current_family_ = -1;

 private:
  // The list's code-21 entries follow the arrays they name.
  void RepointOrientationEntries();
  std::unique_ptr<Timer> CopyTimer() const;
};

}  // namespace qel::widget
