// The one place the widget classes are entered into the class map, and the
// one place they fill the environment's creation hooks. The framework's
// start-up calls both once, after the environment exists; tests call them
// (or register single descriptions) for what they use.
#pragma once

namespace qel::widget {

// Registers every class of this library that is made from resources, in
// the framework's start-up order: group, plane, button_base, button,
// plane_button, image_button, radio_button, corner_button, radio_box,
// check_box, text, text_box, scroll_view_base, scroll_view, list_view,
// list_item, box, dialog, scrollbar, scrollbar_touch, scrollbar2d,
// slidebar, image_slidebar, progressbar, progressbar_touch, (webview,
// mapview: the web library's), file_list, sliding_drawer, rich_text,
// directbar, busyindicator, speech_balloon, num_spin, composite_drawer,
// app_icon_simple. A class joins at its place in that order.
void RegisterWidgetClasses();

// The text and text-box classes live in the text views' library above this
// one; it installs the function that registers them before
// RegisterWidgetClasses runs, which calls it at their place in the order.
// Null (the default) leaves them out.
void SetTextClassRegistrar(void (*registrar)());
// The same for the web library's classes (webview, mapview), called
// between progressbar_touch and file_list.
void SetWebClassRegistrar(void (*registrar)());

// The same for the rich text ("rich_text", between sliding_drawer and
// directbar), which makes text widgets of the library above.
void SetRichTextClassRegistrar(void (*registrar)());

// Fills the environment's creation hooks with the classes that exist, and
// keeps the hooks that another class of this library installed.
void InstallWidgetClassHooks();

}  // namespace qel::widget
