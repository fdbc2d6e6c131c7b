#include "framework/widget/web/text/text_widget_classes.h"

#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/classes/scroll_view_base/text_box_flag_hook.h"
#include "framework/widget/web/rich_text/rich_text.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/web/text_box/text_box.h"

namespace qel::widget {

void RegisterTextWidgetClasses() {
  RegisterWidgetClass(Text::Description());
  RegisterWidgetClass(TextBox::Description());
}

void RegisterRichTextClass() { RegisterWidgetClass(RichText::Description()); }

void InstallTextWidgetHooks() {
  SetTextClassRegistrar(&RegisterTextWidgetClasses);
  SetRichTextClassRegistrar(&RegisterRichTextClass);
  InstallTextBoxFlagQuery(&IsTextBoxWithFlag);
}

}  // namespace qel::widget
