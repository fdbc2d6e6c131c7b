// How the text widgets join the framework: the classes "text" and
// "text_box" (and "rich_text", between "sliding_drawer" and "directbar")
// enter the class map at their place in the start-up order (the
// widget classes' library calls back into RegisterTextWidgetClasses), and
// the scroll views learn which edited widgets are flagged text boxes. The
// framework's start-up calls InstallTextWidgetHooks once, before the widget
// classes are registered.
#pragma once

namespace qel::widget {

void RegisterTextWidgetClasses();
void RegisterRichTextClass();
void InstallTextWidgetHooks();

}  // namespace qel::widget
