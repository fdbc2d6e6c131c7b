// The map view in the class map: registered at the web library's place,
// with its own attribute and style records and the generic others.
#include "framework/widget/web/webview/web_widget_classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/records/resource_base.h"
#include "framework/widget/web/map/map_view_records.h"
#include "framework/widget/web/map/mapview.h"

namespace qel::widget {
namespace {

TEST(MapWidgetClassesTest, MapviewIsRegisteredWithItsRecords) {
  GetWidgetClassMap().clear();
  InstallWebWidgetHooks();
  RegisterWidgetClasses();
  SetWebClassRegistrar(nullptr);
  ASSERT_NE(GetWidgetClassMap().find(String("webview")), GetWidgetClassMap().end());
  const auto it = GetWidgetClassMap().find(String("mapview"));
  ASSERT_NE(it, GetWidgetClassMap().end());
  const WidgetClassRecord& record = it->second;
  EXPECT_EQ(record.typeName, kMapviewTypeName);
  struct Case {
    const char* kind;
    CreateRecordFunction create;
    const char* type;
  };
  const Case cases[] = {{"attributes", record.createAttributes, "map_view_base"},
                        {"layout", record.createLayout, "layout_hint"},
                        {"style", record.createStyle, "style_map_view"},
                        {"handler", record.createHandler, "handler"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_NE(c.create, nullptr);
    std::unique_ptr<ResourceBase> made(c.create());
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeName(), c.type);
  }
  // The widget creator makes a map view of the default size with a core.
  ASSERT_NE(record.createWidget, nullptr);
  std::unique_ptr<WidgetBase> widget(record.createWidget(nullptr));
  Mapview* view = Mapview::From(widget.get());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->map_core(), nullptr);
  EXPECT_EQ(view->GetSize(0).x, 960.0f);
  GetWidgetClassMap().clear();
}

}  // namespace
}  // namespace qel::widget
