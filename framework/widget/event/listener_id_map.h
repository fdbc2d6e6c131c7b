// ListenerIdMap: the registry of widget identities that gesture recognizers
// hold on to, so that a recognizer can tell that its widget is gone.
#pragma once

#include "framework/widget/widget_forward.h"

namespace qel::widget {

class ListenerIdMap {
 public:
  // Forgets the widget's identity.
  static void Erase(WidgetBase* widget);
};

}  // namespace qel::widget
