/*
 * Builds pages from resource trees made in memory and checks the widgets that come out, along with
 * the result codes of builds that fail. A test describes a tree of CxmlNode, loads it into a
 * TestPageBuilder and builds a page by its id; only the test of element ids skips the builder and
 * reads a document directly. The class map is filled anew by the fixture for each test, so a class
 * registered here does not reach the next one. Pages built through the fixture's Build are deleted
 * at tear-down, after the test's local builder has gone.
 */
#include "framework/widget/classes/class_pattern/widget_builder.h"

#include <gtest/gtest.h>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/widget/classes/box/box.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/records/widget_base_resource.h"
#include "tests/framework/widget/classes/class_map_fixture.h"
#include "tests/support/widget_pages/page_builder.h"

namespace qel::widget {
namespace {

using testing::Near;
using testing::TestPageBuilder;
using tools::CxmlNode;

constexpr char kBrokenTypeName[] = "broken";
constexpr char kNoRecordTypeName[] = "no_record";

// This creator and the next yield null, which the builder has to turn into an error result instead
// of a page with a hole in it.
WidgetBase* CreateNothing(WidgetBase* parent) { return nullptr; }
ResourceBase* CreateNoRecord() { return nullptr; }

class WidgetBuilderTest : public testing::ClassMapTest {};

// A page with a styled plane and a box of two planes.
void DescribePage(CxmlNode& root) {
  CxmlNode& style = root.AddChild("style_plane");
  // Two links are made by hash here: the widget's style attribute holds the hash of "red", and the
  // style's planeobj attribute holds the hash of the id that its child element carries. Changing
  // one side alone breaks the link.
  style.IdString("id", "red").HashOf("planeobj", "red_plane");
  style.AddChild("planeobj").HashOf("id", "red_plane").FloatArray("color", {1.0f, 0.0f, 0.0f, 1.0f});
  CxmlNode& page = root.AddChild("page");
  page.IdString("id", "home");
  CxmlNode& plane = page.AddChild("plane");
  plane.IdString("id", "bg").Int("hit_ignore", 1).IdIntRef("style", HashIdFromString("red"));
  plane.AddChild("layout_hint").FloatArray("size", {960.0f, 544.0f, 0.0f});
  // The second hint differs from the first on purpose: if the last one won, the plane would come
  // out 1 by 1 instead of 960 by 544.
  plane.AddChild("layout_hint").FloatArray("size", {1.0f, 1.0f, 0.0f});
  CxmlNode& box = page.AddChild("box");
  box.IdString("id", "column");
  box.AddChild("layout_box").Int("layout_type", 1).Float("space", 4.0f);
  box.AddChild("plane").IdString("id", "top").AddChild("layout_hint").FloatArray(
      "size", {20.0f, 10.0f, 0.0f});
  // The outer element names no registered class while the plane inside it does, so this shows
  // whether the builder skips the whole subtree or only the unknown element.
  box.AddChild("nothing_known").AddChild("plane").IdString("id", "hidden");
  box.AddChild("plane").IdString("id", "bottom");
}

TEST_F(WidgetBuilderTest, APageIsBuiltWithItsCameraWidgetsAndRecords) {
  CxmlNode root("resource");
  DescribePage(root);
  TestPageBuilder builder(environment.get());
  ASSERT_EQ(kCxmlOk, builder.Load(root));
  PageInterface* page = Build(builder, "home");
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(HashIdFromString("home"), page->id_.id);
  // The three children are the camera, which comes first, then the plane and the box.
  ASSERT_EQ(3u, page->child_count_);
  EXPECT_EQ(page->GetCamera(), page->first_child_);

  WidgetBase* plane = page->FindChild(ResourceId("bg"), 2);
  ASSERT_NE(nullptr, plane);
  EXPECT_EQ(kPlaneTypeName, plane->GetTypeName());
  // The element's hit_ignore of 1 arrives in the widget as mode 2, so the attribute is translated
  // and not copied.
  EXPECT_EQ(2, plane->pre_hit_mode_);
  // Only the first layout element counts.
  EXPECT_TRUE(Near(Vector4(960.0f, 544.0f, 0.0f, 0.0f), plane->size_));
  // The style's plane record reached the plane's draw object.
  EXPECT_EQ(0xFF0000FFu, plane->GetDrawObj(0)->GetColor());
  ASSERT_NE(nullptr, GetAttributeRecord(plane));
  // The attribute record stays reachable from the widget it was applied to, and points back to it.
  EXPECT_EQ(plane, GetAttributeRecord(plane)->widget_);

  WidgetBase* box = page->FindChild(ResourceId("column"), 2);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(kBoxTypeName, box->GetTypeName());
  EXPECT_EQ(kBoxLayoutVertical, static_cast<Box*>(box)->layout_type_);
  // An element that names no class is no widget, and nor is anything in it.
  ASSERT_EQ(2u, box->child_count_);
  EXPECT_NE(nullptr, box->FindChild(ResourceId("top"), 2));
  EXPECT_NE(nullptr, box->FindChild(ResourceId("bottom"), 2));
  EXPECT_EQ(nullptr, page->FindChild(ResourceId("hidden"), 0));
  EXPECT_TRUE(Near(Vector4(20.0f, 10.0f, 0.0f, 0.0f),
                   box->FindChild(ResourceId("top"), 2)->size_));

  // Starts as null so that the check below shows that a refused build hands out no page.
  PageInterface* missing = nullptr;
  EXPECT_EQ(kWidgetRefused, builder.BuildPage("elsewhere", &missing));
  EXPECT_EQ(nullptr, missing);
}

TEST_F(WidgetBuilderTest, AStyleIsFoundByTheElementsClassNotByTheStylesType) {
  CxmlNode root("resource");
  // A box's style is a plane style, registered as a box's.
  root.AddChild("style_box").IdString("id", "s").HashOf("planeobj", "p").AddChild("planeobj")
      .HashOf("id", "p").FloatArray("color", {0.0f, 1.0f, 0.0f, 1.0f});
  // This style has the same id as the box's style, so the id alone cannot decide between them.
  // Here the id is stored as a hash and not as an id string, and it must match all the same.
  root.AddChild("style_plane").HashOf("id", "s").HashOf("planeobj", "q").AddChild("planeobj")
      .HashOf("id", "q").FloatArray("color", {0.0f, 0.0f, 1.0f, 1.0f});
  CxmlNode& page = root.AddChild("page");
  page.IdString("id", "p");
  page.AddChild("box").IdString("id", "b").IdIntRef("style", HashIdFromString("s"));
  page.AddChild("plane").IdString("id", "l").IdIntRef("style", HashIdFromString("s"));
  page.AddChild("plane").IdString("id", "u").IdIntRef("style", HashIdFromString("unknown"));
  TestPageBuilder builder(environment.get());
  ASSERT_EQ(kCxmlOk, builder.Load(root));
  PageInterface* built = Build(builder, "p");
  ASSERT_NE(nullptr, built);
  // The packed colour has alpha in the high byte, then blue, green and red: green {0, 1, 0, 1}
  // gives 0xFF00FF00 and blue {0, 0, 1, 1} gives 0xFFFF0000.
  EXPECT_EQ(0xFF00FF00u, built->FindChild(ResourceId("b"), 2)->GetDrawObj(0)->GetColor());
  EXPECT_EQ(0xFFFF0000u, built->FindChild(ResourceId("l"), 2)->GetDrawObj(0)->GetColor());
  // A style id that matches nothing does not fail the build; the plane is drawn in opaque white.
  EXPECT_EQ(0xFFFFFFFFu, built->FindChild(ResourceId("u"), 2)->GetDrawObj(0)->GetColor());
}

TEST_F(WidgetBuilderTest, ACreatorThatMakesNothingFailsTheBuild) {
  struct Case {
    const char* name;
    WidgetClassRecord record;
  };
  // Each case starts from a working plane record and replaces one creator, so a failure can only
  // come from that creator.
  const WidgetClassRecord plane = MakeWidgetClassRecord(Plane::Description());
  WidgetClassRecord no_widget = plane;
  no_widget.createWidget = &CreateNothing;
  WidgetClassRecord no_attributes = plane;
  no_attributes.createAttributes = &CreateNoRecord;
  WidgetClassRecord no_layout = plane;
  no_layout.createLayout = &CreateNoRecord;
  const Case cases[] = {{"widget", no_widget}, {"attribute record", no_attributes},
                        {"layout record", no_layout}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterWidgetClass(kBrokenTypeName, c.record);
    CxmlNode root("resource");
    CxmlNode& page = root.AddChild("page");
    page.IdString("id", "p");
    page.AddChild("plane");
    // The broken element stands between two ordinary planes, so the failure falls in the middle of
    // a page. Its layout_hint child gives the layout case a layout element to work on.
    page.AddChild("broken").AddChild("layout_hint");
    page.AddChild("plane");
    TestPageBuilder builder(environment.get());
    ASSERT_EQ(kCxmlOk, builder.Load(root));
    PageInterface* built = nullptr;
    // Calls the builder directly because the fixture's Build expects success.
    EXPECT_EQ(kWidgetClassNoMemory, builder.BuildPage("p", &built));
    EXPECT_EQ(nullptr, built);
    RunTreeOperations();
  }
}

TEST_F(WidgetBuilderTest, ElementIdsComeFromIdStringsIdIntegersOrHashes) {
  CxmlNode root("resource");
  root.AddChild("plane").IdString("id", "named");
  root.AddChild("plane").IdInt("id", 77);
  root.AddChild("plane").Hash("id", 88);
  root.AddChild("plane").Int("id", 99);
  root.AddChild("plane");
  const std::vector<uint8_t> image = tools::CxmlWriter::Write(root);
  CxmlDocument document;
  ASSERT_EQ(kCxmlOk, document.LoadFromMemory(image.data(), image.size(), false));
  // In element order: the id string is hashed, the id integer and the hash are taken as they are,
  // and both a plain integer and a missing attribute give 0.
  const uint32_t expected[] = {HashIdFromString("named"), 77, 88, 0, 0};
  CxmlElement element = document.GetRootElement().GetFirstChild();
  for (uint32_t id : expected) {
    SCOPED_TRACE(id);
    EXPECT_EQ(id, ReadElementId(element).id);
    element = element.GetNextSibling();
  }
}

TEST_F(WidgetBuilderTest, NestingDeeperThanTheStackTakesStillBuilds) {
  CxmlNode root("resource");
  CxmlNode* node = &root.AddChild("page");
  node->IdString("id", "deep");
  constexpr int kDepth = 3000;
  // Moves to the new child each time, which makes one chain of single children and not 3000
  // siblings.
  for (int i = 0; i < kDepth; ++i) node = &node->AddChild("plane");
  TestPageBuilder builder(environment.get());
  ASSERT_EQ(kCxmlOk, builder.Load(root));
  PageInterface* page = Build(builder, "deep");
  ASSERT_NE(nullptr, page);
  int depth = 0;
  // The walk enters by the last child because the page's first child is its camera; below that
  // each plane has one child, so first_child_ follows the whole chain.
  for (WidgetBase* w = page->last_child_; w != nullptr; w = w->first_child_) ++depth;
  EXPECT_EQ(kDepth, depth);
  // Widgets so deep are let go a level at a time, not by recursion.
  std::vector<WidgetBase*> chain;
  // The chain is collected before anything is deleted, since the links cannot be followed through
  // deleted widgets. Going through it backwards means that each widget has already lost its child
  // when its own turn comes.
  for (WidgetBase* w = page->last_child_; w != nullptr; w = w->first_child_) chain.push_back(w);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) delete *it;
}

}  // namespace
}  // namespace qel::widget
