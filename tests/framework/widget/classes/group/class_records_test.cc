// The factory records of the classes of this library that the updater's
// pages use (the dialog over the box): each record kind a class lacks comes from its nearest base,
// else from the generic records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/button_base/button_base.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/classes/group/group.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/records/resource_base.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

std::string TypeOf(CreateRecordFunction create) {
  if (create == nullptr) return "(none)";
  std::unique_ptr<ResourceBase> record(create());
  return record != nullptr ? record->GetTypeName() : "(null)";
}

TEST(ClassRecordsTest, EachClassMakesItsOwnRecordsAndInheritsTheRest) {
  struct Case {
    const WidgetClassDescription* description;
    const char* attributes;
    const char* layout;
    const char* style;
    const char* handler;
    const char* sound;
  };
  const Case kCases[] = {
      {&Group::Description(), "widget_base", "layout_hint", "style_widget", "handler",
       "handler"},
      {&ButtonBase::Description(), "button_base_base", "layout_hint", "style_widget",
       "handler_button_base", "sound_button_base"},
      {&Button::Description(), "button_base", "layout_hint", "style_button", "handler_button",
       "sound_button_base"},
      {&Progressbar::Description(), "progressbar_base", "layout_hint", "style_progressbar",
       "handler", "handler"},
      {&Dialog::Description(), "box_base", "layout_box", "style_plane", "handler", "handler"},
      {&Busyindicator::Description(), "busyindicator_base", "layout_hint",
       "style_busyindicator", "handler", "handler"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.description->typeName);
    const WidgetClassRecord record = MakeWidgetClassRecord(*c.description);
    EXPECT_EQ(c.description->typeName, record.typeName);
    EXPECT_EQ(c.attributes, TypeOf(record.createAttributes));
    EXPECT_EQ(c.layout, TypeOf(record.createLayout));
    EXPECT_EQ(c.style, TypeOf(record.createStyle));
    EXPECT_EQ(c.handler, TypeOf(record.createHandler));
    EXPECT_EQ(c.sound, TypeOf(record.createSound));
    WidgetBase* widget = record.createWidget(nullptr);
    ASSERT_NE(nullptr, widget);
    EXPECT_EQ(c.description->typeName, widget->GetTypeName());
    EXPECT_EQ(1, widget->IsKindOf(kWidgetBaseTypeName));
    delete widget;
  }
}

TEST(ClassRecordsTest, AGroupIsABareWidget) {
  Group group(nullptr, 0);
  EXPECT_EQ(0, group.draw_objects_.Count());
  EXPECT_EQ(1, group.IsKindOf(kGroupTypeName));
  EXPECT_EQ(nullptr, Button::From(&group));
  EXPECT_EQ(&group, Group::From(&group));
}

}  // namespace
}  // namespace qel::widget
