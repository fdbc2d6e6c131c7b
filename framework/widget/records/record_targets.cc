#include "framework/widget/records/record_targets.h"

#include <algorithm>

#include "framework/widget/records/destroy_callbacks.h"

namespace qel::widget {

RecordTargets::~RecordTargets() {
  for (WidgetBase* widget : widgets_) EraseDestroyCallback(widget, callback_, record_);
}

bool RecordTargets::Contains(const WidgetBase* widget) const {
  return std::find(widgets_.begin(), widgets_.end(), widget) != widgets_.end();
}

bool RecordTargets::Add(WidgetBase* widget) {
  if (Contains(widget)) return false;
  widgets_.push_back(widget);
  AppendDestroyCallback(widget, callback_, record_);
  return true;
}

bool RecordTargets::Remove(WidgetBase* widget, bool from_callback) {
  const auto it = std::find(widgets_.begin(), widgets_.end(), widget);
  if (it == widgets_.end()) return false;
  widgets_.erase(it);
  if (!from_callback) EraseDestroyCallback(widget, callback_, record_);
  return true;
}

}  // namespace qel::widget
