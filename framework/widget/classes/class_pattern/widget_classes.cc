/*
 * Enters the library's widget classes into the class map and fills the environment's hooks for
 * making pages, cameras and planes. Three classes of registrar, for text, rich text and web, are
 * plain function pointers that a higher library sets beforehand; RegisterWidgetClasses calls each
 * one at a fixed point between its own registrations. InstallWidgetClassHooks is independent of
 * those pointers and touches only the environment's hooks.
 */
#include "framework/widget/classes/class_pattern/widget_classes.h"

#include "framework/widget/classes/app_icon/app_icon_simple.h"
#include "framework/widget/classes/box/box.h"
#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/button_base/button_base.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/check_box/check_box.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/composite_drawer/composite_drawer.h"
#include "framework/widget/classes/corner_button/corner_button.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/classes/directbar/directbar.h"
#include "framework/widget/classes/file_list/file_list.h"
#include "framework/widget/classes/group/group.h"
#include "framework/widget/classes/image_button/image_button.h"
#include "framework/widget/classes/image_slidebar/image_slidebar.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/classes/num_spin/num_spin.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/plane_button/plane_button.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch.h"
#include "framework/widget/classes/radio_box/radio_box.h"
#include "framework/widget/classes/radio_button/radio_button.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/classes/scrollbar2d/scrollbar2d.h"
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch.h"
#include "framework/widget/classes/slidebar/slidebar.h"
#include "framework/widget/classes/sliding_drawer/sliding_drawer.h"
#include "framework/widget/classes/speech_balloon/speech_balloon.h"
#include "framework/widget/environment/environment_hooks.h"

namespace qel::widget {
namespace {

// Gives the plane hook an ordinary function with the hook's single parent argument; it answers
// null when the plane cannot be allocated.
WidgetBase* CreateHookPlane(WidgetBase* parent) { return CreateWidgetOf<Plane>(parent); }

// These pointers are read only while RegisterWidgetClasses runs. One set afterwards has no effect
// until that function runs again, and setting one replaces the function held before.
void (*g_text_class_registrar)() = nullptr;
void (*g_rich_text_class_registrar)() = nullptr;
void (*g_web_class_registrar)() = nullptr;

}  // namespace

// The order is a contract with the header, not a need of record lookup: inherited creators are
// found through the base pointers of the descriptions, never through the map, so a class need not
// follow its base here. Page and Camera are not entered by this function; they are reached through
// the hooks below.
void RegisterWidgetClasses() {
  RegisterWidgetClass(Group::Description());
  RegisterWidgetClass(Plane::Description());
  RegisterWidgetClass(ButtonBase::Description());
  RegisterWidgetClass(Button::Description());
  RegisterWidgetClass(PlaneButton::Description());
  RegisterWidgetClass(ImageButton::Description());
  RegisterWidgetClass(RadioButton::Description());
  RegisterWidgetClass(CornerButton::Description());
  RegisterWidgetClass(RadioBox::Description());
  RegisterWidgetClass(CheckBox::Description());
  // The check lets a program run without the text library: with no registrar the sequence goes
  // straight from check_box to scroll_view_base, and text elements then get no class from here.
  if (g_text_class_registrar != nullptr) g_text_class_registrar();
  RegisterWidgetClass(ScrollViewBase::Description());
  RegisterWidgetClass(ScrollView::Description());
  RegisterWidgetClass(ListView::Description());
  RegisterWidgetClass(ListItem::Description());
  RegisterWidgetClass(Box::Description());
  RegisterWidgetClass(Dialog::Description());
  RegisterWidgetClass(Scrollbar::Description());
  RegisterWidgetClass(ScrollbarTouch::Description());
  RegisterWidgetClass(Scrollbar2d::Description());
  RegisterWidgetClass(Slidebar::Description());
  RegisterWidgetClass(ImageSlidebar::Description());
  RegisterWidgetClass(Progressbar::Description());
  RegisterWidgetClass(ProgressbarTouch::Description());
  if (g_web_class_registrar != nullptr) g_web_class_registrar();
  RegisterWidgetClass(FileList::Description());
  RegisterWidgetClass(SlidingDrawer::Description());
  // Has its own pointer, apart from the text registrar's, because its place comes much later in
  // the order; one shared call could not serve both places.
  if (g_rich_text_class_registrar != nullptr) g_rich_text_class_registrar();
  RegisterWidgetClass(Directbar::Description());
  RegisterWidgetClass(Busyindicator::Description());
  RegisterWidgetClass(SpeechBalloon::Description());
  RegisterWidgetClass(NumSpin::Description());
  RegisterWidgetClass(CompositeDrawer::Description());
  RegisterWidgetClass(AppIconSimple::Description());
}

void SetTextClassRegistrar(void (*registrar)()) { g_text_class_registrar = registrar; }

void SetRichTextClassRegistrar(void (*registrar)()) { g_rich_text_class_registrar = registrar; }
void SetWebClassRegistrar(void (*registrar)()) { g_web_class_registrar = registrar; }

void InstallWidgetClassHooks() {
  // Starts from the hooks in force and writes the whole set back, so fields not assigned below
  // keep their values. Starting from an empty set would drop hooks that others installed.
  WidgetClassHooks hooks = EnvironmentHooks::WidgetClasses();
  hooks.create_page = &Page::CreateTopScreen;
  hooks.create_camera = &Camera::Create;
  hooks.create_plane = &CreateHookPlane;
  EnvironmentHooks::InstallWidgetClasses(hooks);
}

}  // namespace qel::widget
