// A browser frame built from a resource page: the class map makes the
// webview, and its record binds the named widgets found anywhere in the page
// and loads the home URL.
#include <gtest/gtest.h>

#include <string>

#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/web/webview/web_widget_classes.h"
#include "framework/widget/web/webview/webview.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "tests/framework/widget/classes/class_map_fixture.h"
#include "tests/support/widget_pages/page_builder.h"

namespace qel::widget {
namespace {

using testing::TestPageBuilder;
using tools::CxmlNode;

class WebviewPageTest : public testing::ClassMapTest {
 protected:
  void SetUp() override {
    InstallWebWidgetHooks();
    ClassMapTest::SetUp();
  }
  void TearDown() override {
    ClassMapTest::TearDown();
    SetWebClassRegistrar(nullptr);
  }
  PageInterface* Build(const CxmlNode& root) {
    builder = std::make_unique<TestPageBuilder>(environment.get());
    EXPECT_EQ(kCxmlOk, builder->Load(root));
    return ClassMapTest::Build(*builder, "p");
  }
};

TEST_F(WebviewPageTest, TheRecordBindsTheNamedPartsAndLoadsTheHomeUrl) {
  CxmlNode root("resource");
  CxmlNode& page = root.AddChild("page");
  page.IdString("id", "p");
  // The parts come before the frame and one sits inside a box: the frame
  // looks for them from the page's root. There is no back button.
  page.AddChild("plane").IdString("id", "title");
  page.AddChild("plane").IdString("id", "address");
  CxmlNode& bar = page.AddChild("box");
  bar.IdString("id", "bar");
  bar.AddChild("plane").IdString("id", "fwd");
  bar.AddChild("plane").IdString("id", "again");
  page.AddChild("progressbar").IdString("id", "progress");
  page.AddChild("webview")
      .IdString("id", "web")
      .String("home_url", "file:///home.html")
      .HashOf("title_field", "title")
      .HashOf("url_field", "address")
      .HashOf("back_btn", "missing")
      .HashOf("forward_btn", "fwd")
      .HashOf("reload_btn", "again")
      .HashOf("progressbar", "progress");
  PageInterface* built = Build(root);
  ASSERT_NE(nullptr, built);
  Webview* frame = Webview::From(built->FindChild(ResourceId("web"), 2));
  ASSERT_NE(nullptr, frame);
  const struct {
    uint32_t kind;
    const char* name;
  } parts[] = {{kWebviewTitleField, "title"},    {kWebviewUrlField, "address"},
               {kWebviewForwardButton, "fwd"},   {kWebviewReloadButton, "again"},
               {kWebviewProgressBar, "progress"}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.name);
    const WidgetBase* named = built->FindChild(ResourceId(part.name), 0);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(named, frame->Part(part.kind));
  }
  EXPECT_EQ(nullptr, frame->Part(kWebviewBackButton));
  EXPECT_EQ(5u, frame->part_count());
  ASSERT_NE(nullptr, frame->child());
  const String uri = frame->child()->GetUri().ToString();
  EXPECT_EQ("file:///home.html", std::string(uri.Data(), uri.Length()));
}

}  // namespace
}  // namespace qel::widget
