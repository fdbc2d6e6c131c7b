#include "framework/widget/web/text/text_widget_classes.h"

#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/web/text/text.h"

namespace qel::widget {

void RegisterTextWidgetClasses() { RegisterWidgetClass(Text::Description()); }

void InstallTextWidgetHooks() { SetTextClassRegistrar(&RegisterTextWidgetClasses); }

}  // namespace qel::widget
