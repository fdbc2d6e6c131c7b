// RecordTargets: the widgets a style or sound-table record serves. Each
// target carries the record's destroy callback, so that a destroyed widget
// leaves the list; a widget removed otherwise, and every widget left when
// the record goes, loses that callback again.
#pragma once

#include <cstdint>
#include <list>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {

class RecordTargets {
 public:
  RecordTargets(DestroyCallbackFunction callback, uintptr_t record)
      : callback_(callback), record_(record) {}
  RecordTargets(const RecordTargets&) = delete;
  RecordTargets& operator=(const RecordTargets&) = delete;
  // Erases the callback from every remaining target.
  ~RecordTargets();

  bool Contains(const WidgetBase* widget) const;
  // Appends the widget and hooks the callback into it; false when present.
  bool Add(WidgetBase* widget);
  // Unlinks the widget; with `from_callback` the widget is walking its
  // callbacks and keeps its array as it is. False when it is no target.
  bool Remove(WidgetBase* widget, bool from_callback);

  bool IsEmpty() const { return widgets_.empty(); }
  uint32_t Count() const { return static_cast<uint32_t>(widgets_.size()); }
  const std::list<WidgetBase*>& widgets() const { return widgets_; }

 private:
  DestroyCallbackFunction callback_;
  uintptr_t record_;
  std::list<WidgetBase*> widgets_;  // not owned
};

}  // namespace qel::widget
