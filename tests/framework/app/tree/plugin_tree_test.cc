/*
 * Builds resource containers in memory, makes plugins from their bytes, and checks what comes out
 * when pages and templates are opened. Two routes are covered: opening through the plugin, which
 * makes widgets directly, and resolving a template into a ResourceNodeList first and instantiating
 * it afterwards. The routes treat failures differently: opening skips a bad element and keeps the
 * rest, while an unresolvable reference fails a whole node list. The tests look at the widget
 * tree, at the WidgetResourceLink attached to a widget, and at the record tables. The fixture owns
 * the container bytes and the plugins made over them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/app/tree/record_names.h"
#include "framework/app/tree/resource_node.h"
#include "framework/app/tree/template_expansion.h"
#include "framework/app/tree/widget_resource_link.h"
#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "tests/framework/app/app_test_support.h"

namespace qel::app {
namespace {

using testing::ContainerBuilder;
using testing::Id;
using tools::CxmlNode;

// A plane style of one colour.
void PlaneStyle(ContainerBuilder& builder, const std::string& id, std::vector<float> colour) {
  CxmlNode& style = builder.Table("styletable").AddChild("style_plane");
  // The hash in the style's "planeobj" attribute and the "id" of the child below are made from the
  // same string, which is what ties the two together: "red" gives "red_plane" in both.
  style.IdIntOf("id", id).HashOf("planeobj", id + "_plane");
  style.AddChild("planeobj").HashOf("id", id + "_plane").FloatArray("color", std::move(colour));
}

// The returned element is the template's root, to which the caller adds the content.
CxmlNode& Template(ContainerBuilder& builder, const std::string& id, int32_t fast_open = 0) {
  CxmlNode& item = builder.Table("templatetable").AddChild("template");
  item.IdIntOf("id", id);
  // Zero leaves the attribute out altogether, so an ordinary template is described by its absence.
  if (fast_open != 0) item.Int("fast_open", fast_open);
  return item;
}

// The target is stored as a hash, so it need not exist: tests use this for missing and circular
// references. The new element is returned so that an id can be chained onto it.
CxmlNode& TemplateRef(CxmlNode& parent, const std::string& id) {
  return parent.AddChild("template_ref").IdIntRef("template", Id(id));
}

// Keeps container bytes and plugins alive together for the length of a test.
class PluginTreeTest : public testing::FrameworkFixture {
 protected:
  // Runs before the members and the base fixture are destroyed, so the plugins go while the
  // framework and the bytes they were given still stand.
  ~PluginTreeTest() override { plugins_.clear(); }
  // The plugin stays owned by plugins_; the returned pointer holds until that vector is cleared.
  Plugin* Make(ContainerBuilder& builder, const char* name = "tree") {
    images_.push_back(builder.Build());
    PluginInitParam param;
    param.name = String(name);
    // The plugin gets a raw address. A later push_back may move the inner vectors, but a moved
    // vector keeps its buffer, so addresses handed to earlier plugins stay valid.
    param.containerAddress = images_.back().data();
    param.containerSize = static_cast<uint32_t>(images_.back().size());
    plugins_.push_back(std::make_unique<Plugin>(param));
    return plugins_.back().get();
  }
  widget::Page* Open(Plugin* plugin, const char* page) {
    return plugin->PageOpen(ResourceId(page), PageOpenParam());
  }
  // Answers 0 for a missing widget or an empty first slot, so a comparison with a nonzero colour
  // fails as an expectation and does not crash.
  static uint32_t ColourOf(widget::WidgetBase* widget) {
    return widget != nullptr && widget->GetDrawObj(0) != nullptr ? widget->GetDrawObj(0)->GetColor()
                                                                 : 0;
  }
  // Walks depth first and compares type names by text. The root itself is not counted: a page with
  // one plane that holds another plane gives 2.
  static int32_t CountOfType(widget::WidgetBase* root, const char* type) {
    int32_t count = 0;
    for (widget::WidgetBase* child = root->first_child_; child != nullptr;
         child = child->next_sibling_) {
      if (std::string(child->GetTypeName()) == type) ++count;
      count += CountOfType(child, type);
    }
    return count;
  }

  // Declared before plugins_, so that even by member order the bytes outlive the plugins pointing
  // into them.
  std::vector<std::vector<uint8_t>> images_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
};

TEST_F(PluginTreeTest, StylesDefaultStylesAndMissingStyles) {
  ContainerBuilder builder;
  PlaneStyle(builder, "red", {1.0f, 0.0f, 0.0f, 1.0f});
  PlaneStyle(builder, "_common_default_style_plane", {0.0f, 1.0f, 0.0f, 1.0f});
  CxmlNode& page = builder.Page("home");
  page.AddChild("plane").IdIntOf("id", "styled").IdIntRef("style", Id("red"));
  page.AddChild("plane").IdIntOf("id", "plain");
  // The reference is well formed but its target is in no style table; the child below shows that
  // the whole subtree goes with the widget.
  CxmlNode& lost = page.AddChild("plane").IdIntOf("id", "lost").IdIntRef("style", Id("nowhere"));
  lost.AddChild("plane").IdIntOf("id", "inside_lost");
  page.AddChild("no_such_class").IdIntOf("id", "unknown");
  page.AddChild("plane").IdIntOf("id", "after");
  Plugin* plugin = Make(builder);
  // A record is found by its class name together with its id, here given as a bare hash with an
  // empty name.
  EXPECT_NE(nullptr, plugin->GetStyleRecords().Find("style_plane", ResourceId("", Id("red"))));
  widget::Page* built = Open(plugin, "home");
  ASSERT_NE(nullptr, built);
  // Red is the lowest byte and alpha the highest, so (1, 0, 0, 1) packs to 0xFF0000FF.
  EXPECT_EQ(0xFF0000FFu, ColourOf(built->FindChild(ResourceId("styled"), 2)));
  // Without "style" the default style of "style_plane" serves.
  EXPECT_EQ(0xFF00FF00u, ColourOf(built->FindChild(ResourceId("plain"), 2)));
  // A named style that no plugin holds: no widget, and none of its subtree.
  EXPECT_EQ(nullptr, built->FindChild(ResourceId("lost"), 0));
  EXPECT_EQ(nullptr, built->FindChild(ResourceId("inside_lost"), 0));
  // An element of an unknown class gives no widget either.
  EXPECT_EQ(nullptr, built->FindChild(ResourceId("unknown"), 0));
  // Siblings after a skipped widget are still built.
  widget::WidgetBase* after = built->FindChild(ResourceId("after"), 2);
  ASSERT_NE(nullptr, after);
  WidgetResourceLink* link = WidgetResourceLink::Of(after);
  ASSERT_NE(nullptr, link);
  EXPECT_EQ(plugin, link->plugin);
  // The link names the style actually used, so the default's key appears although the element had
  // no "style" attribute.
  EXPECT_EQ(Id("_common_default_style_plane"), link->style_key.id);
  ASSERT_NE(nullptr, link->record);
  // Record and widget refer to each other.
  EXPECT_EQ(after, link->record->widget_);
  EXPECT_FALSE(link->from_template);
}

TEST_F(PluginTreeTest, LayoutChildrenAreRecordsNotWidgets) {
  ContainerBuilder builder;
  CxmlNode& plane = builder.Page("home").AddChild("plane").IdIntOf("id", "p");
  plane.AddChild("layout_hint").IdIntOf("id", "first").FloatArray("size", {30.0f, 20.0f, 0.0f});
  plane.AddChild("layout_hint").IdIntOf("id", "second").FloatArray("size", {1.0f, 1.0f, 0.0f});
  // This element adds no entry to the link's layouts: two are expected below, both from
  // layout_hint.
  plane.AddChild("layout_box");
  Plugin* plugin = Make(builder);
  widget::Page* built = Open(plugin, "home");
  ASSERT_NE(nullptr, built);
  widget::WidgetBase* widget = built->FindChild(ResourceId("p"), 2);
  ASSERT_NE(nullptr, widget);
  EXPECT_EQ(0u, widget->child_count_);
  // The first layout record sets the size, 30 by 20; the second, 1 by 1, is kept but not applied.
  EXPECT_FLOAT_EQ(30.0f, widget->size_.x);
  EXPECT_FLOAT_EQ(20.0f, widget->size_.y);
  const WidgetResourceLink* link = WidgetResourceLink::Of(widget);
  ASSERT_NE(nullptr, link);
  // The records keep document order.
  ASSERT_EQ(2u, link->layouts.size());
  EXPECT_EQ(Id("first"), link->layouts[0].id.id);
  EXPECT_EQ(Id("second"), link->layouts[1].id.id);
}

TEST_F(PluginTreeTest, TemplatesOpenFromTheContainerThePageAndTheCommonPlugin) {
  ContainerBuilder common_builder;
  Template(common_builder, "shared").AddChild("plane").IdIntOf("id", "from_common");
  // Held in a local until UnloadCommon at the end of the test, since LoadCommon is given this
  // buffer.
  const std::vector<uint8_t> common = common_builder.Build();
  LoadCommon(common);

  ContainerBuilder builder;
  Template(builder, "row").AddChild("plane").IdIntOf("id", "from_row");
  // The page names its template by attribute and has no children of its own, so what it shows
  // comes from "row".
  builder.Page("home").IdIntRef("template", Id("row"));
  CxmlNode& other = builder.Page("other");
  // "shared" is absent from this plugin's container and is found in the common plugin.
  TemplateRef(other, "shared");
  // A reference that cannot be found is passed over; "last" after it must still be built.
  TemplateRef(other, "missing");
  other.AddChild("plane").IdIntOf("id", "last");
  Plugin* plugin = Make(builder);
  widget::Page* home = Open(plugin, "home");
  ASSERT_NE(nullptr, home);
  widget::WidgetBase* row = home->FindChild(ResourceId("from_row"), 2);
  ASSERT_NE(nullptr, row);
  EXPECT_TRUE(WidgetResourceLink::Of(row)->from_template);
  widget::Page* page = Open(plugin, "other");
  ASSERT_NE(nullptr, page);
  EXPECT_NE(nullptr, page->FindChild(ResourceId("from_common"), 2));
  EXPECT_NE(nullptr, page->FindChild(ResourceId("last"), 2));
  // Asked for directly, the same missing template is reported as -1 instead of being skipped.
  EXPECT_EQ(-1, plugin->TemplateOpen(page, ResourceId("", Id("missing")), TemplateOpenParam()));
  // The search does not run the other way: "row" lives in the ordinary plugin, and the common
  // plugin does not find it there.
  EXPECT_EQ(-1, framework_->GetCommonResource()->TemplateOpen(page, ResourceId("", Id("row")),
                                                              TemplateOpenParam()));
  // The plugins must go while the common one is still loaded; left to the fixture's destructor
  // they would outlive it.
  plugins_.clear();
  UnloadCommon();
}

TEST_F(PluginTreeTest, TemplatesThatReferToThemselvesAreRefused) {
  ContainerBuilder builder;
  CxmlNode& loop = Template(builder, "loop");
  loop.AddChild("plane").IdIntOf("id", "loop_plane");
  TemplateRef(loop, "loop");
  // A cycle of two: a refers to b and b back to a, so neither template names itself.
  TemplateRef(Template(builder, "a"), "b").IdIntOf("id", "a_ref");
  TemplateRef(Template(builder, "b"), "a");
  TemplateRef(builder.Page("home"), "loop");
  Plugin* plugin = Make(builder);
  widget::Page* page = Open(plugin, "home");
  ASSERT_NE(nullptr, page);
  // Opening builds the plane once, then refuses the inner reference to "loop" and keeps what is
  // already there.
  EXPECT_EQ(1, CountOfType(page, widget::kPlaneTypeName));
  // The depth counter is shared state, so a refusal has to unwind it fully or later openings would
  // start too deep.
  EXPECT_EQ(0, TemplateExpansion::Depth());
  struct Case {
    const char* name;
    const char* template_id;
  };
  for (const Case& c : {Case{"itself", "loop"}, Case{"through another", "a"}}) {
    SCOPED_TRACE(c.name);
    ResourceNodeList list;
    // Resolving is stricter than opening: the refused reference fails the template, and the plane
    // before it is not left in the list.
    EXPECT_EQ(kNodeNotFound, BuildTemplateNodes(&list, plugin, ResourceId("", Id(c.template_id))));
    EXPECT_FALSE(list.resolved);
    EXPECT_TRUE(list.nodes.empty());
    EXPECT_EQ(0, TemplateExpansion::Depth());
  }
}

TEST_F(PluginTreeTest, NestingPastTheFixedDepthIsRefused) {
  ContainerBuilder builder;
  // t0 -> t1 -> ... -> t19, each with a plane: deeper than the limit.
  for (int i = 0; i < 20; ++i) {
    CxmlNode& item = Template(builder, "t" + std::to_string(i));
    item.AddChild("plane");
    // The last template, t19, refers to nothing, so the chain ends by itself and contains no
    // cycle.
    if (i + 1 < 20) TemplateRef(item, "t" + std::to_string(i + 1));
  }
  TemplateRef(builder.Page("home"), "t0");
  Plugin* plugin = Make(builder);
  widget::Page* page = Open(plugin, "home");
  ASSERT_NE(nullptr, page);
  // One plane per level is built until the limit, and those levels stay.
  EXPECT_EQ(kMaxTemplateDepth, CountOfType(page, widget::kPlaneTypeName));
  ResourceNodeList list;
  // From t10 to t19 there are ten nested templates, which still fit; the full chain of twenty does
  // not.
  EXPECT_EQ(kNodeOk, BuildTemplateNodes(&list, plugin, ResourceId("", Id("t10"))));
  // The reference past the limit fails its template, and with it every
  // template above.
  EXPECT_EQ(kNodeNotFound, BuildTemplateNodes(&list, plugin, ResourceId("", Id("t0"))));
  // The list held the resolved t10 from the call before, so a failure also withdraws an earlier
  // result.
  EXPECT_FALSE(list.resolved);
  EXPECT_EQ(0, TemplateExpansion::Depth());
}

TEST_F(PluginTreeTest, FastOpenTemplatesAreCachedAndInstantiatedAgain) {
  ContainerBuilder builder;
  CxmlNode& fast = Template(builder, "fast", 1);
  CxmlNode& plane = fast.AddChild("plane").IdIntOf("id", "cached");
  plane.AddChild("layout_hint").FloatArray("size", {12.0f, 8.0f, 0.0f});
  Template(builder, "slow", 0).AddChild("plane");
  builder.Page("home");
  Plugin* plugin = Make(builder);
  // The cache is filled when the plugin is made, before a page is opened, and "slow" is not in it.
  EXPECT_EQ(1u, plugin->CachedTemplateCount());
  widget::Page* page = Open(plugin, "home");
  ASSERT_NE(nullptr, page);
  for (int i = 0; i < 2; ++i) {
    // The second opening shows that instantiating does not use up the cached nodes.
    EXPECT_EQ(0, plugin->TemplateOpen(page, ResourceId("", Id("fast")), TemplateOpenParam()));
  }
  EXPECT_EQ(2, CountOfType(page, widget::kPlaneTypeName));
  for (widget::WidgetBase* child = page->first_child_; child != nullptr;
       child = child->next_sibling_) {
    if (child->id_.id != Id("cached")) continue;
    // The size comes from the layout element, so the cached form carries layouts as well as
    // widgets.
    EXPECT_FLOAT_EQ(12.0f, child->size_.x);
  }
}

TEST_F(PluginTreeTest, InitCallbacksComeFromTheTableOrTheHandlers) {
  // Static because the callback is a plain function pointer and its lambda cannot capture. It
  // keeps its value between runs of the test, hence the separate reset.
  static uintptr_t called_with = 0;
  called_with = 0;
  ContainerBuilder builder;
  CxmlNode& page = builder.Page("home");
  page.AddChild("plane").IdIntOf("id", "listed");
  page.AddChild("plane").IdIntOf("id", "unlisted");
  Plugin* plugin = Make(builder);
  // The 42 is handed to the callback as its word. No length is passed with the table; the entry
  // with an empty id and no function closes it.
  const InitCallbackEntry table[] = {{ResourceId("listed"),
                                      [](int32_t, widget::EventHandler*, widget::WidgetEvent*,
                                         uintptr_t word) { called_with = word; },
                                      42},
                                     {ResourceId(), nullptr, 0}};
  PageOpenParam param;
  param.initCallbacks = table;
  widget::Page* built = plugin->PageOpen(ResourceId("home"), std::move(param));
  ASSERT_NE(nullptr, built);
  widget::WidgetBase* listed = built->FindChild(ResourceId("listed"), 2);
  widget::WidgetBase* unlisted = built->FindChild(ResourceId("unlisted"), 2);
  ASSERT_NE(nullptr, listed);
  ASSERT_NE(nullptr, unlisted);
  // Fired at once, not through the environment's deferred events.
  (void)listed->widget::EventHandler::FireCallback(0x80001, nullptr);
  EXPECT_EQ(42u, called_with);
  // Cleared again, so that the 0 expected below proves that nothing was called and is not a
  // leftover.
  called_with = 0;
  // An unlisted widget gets a callback without a function: firing it does
  // nothing.
  (void)unlisted->widget::EventHandler::FireCallback(0x80001, nullptr);
  EXPECT_EQ(0u, called_with);
}

TEST_F(PluginTreeTest, RecordTablesMakeRecordsOfTheNamedClass) {
  ContainerBuilder builder;
  builder.Table("styletable").AddChild("style_plane").IdIntOf("id", "s");
  // Neither this row nor the next names a known record class; both are dropped without hindering
  // the valid row.
  builder.Table("styletable").AddChild("xx").IdIntOf("id", "s2");
  builder.Table("styletable").AddChild("style_nothing").IdIntOf("id", "s3");
  Plugin* plugin = Make(builder);
  widget::ResourceBase* record = plugin->GetStyleRecords().Find("style_plane", ResourceId("s"));
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(Id("s"), record->id_.id);
  EXPECT_EQ(nullptr, plugin->GetStyleRecords().Find("xx", ResourceId("s2")));
  EXPECT_EQ(nullptr, plugin->GetStyleRecords().Find("style_nothing", ResourceId("s3")));
  // Without development names an id's name stays as it was.
  String name("kept");
  plugin->GetIdName(&name, Id("s"), true);
  EXPECT_STREQ("kept", name.Data());
}

TEST_F(PluginTreeTest, ASoundRecordGivesTheWidgetItsSoundTable) {
  ContainerBuilder builder;
  builder.Table("soundindextable").AddChild("sound_button").IdIntOf("id", "clicks");
  CxmlNode& page = builder.Page("home");
  // The sound is referred to by hash, in the same way as a style.
  page.AddChild("button").IdIntOf("id", "with").IdIntRef("sound", Id("clicks"));
  page.AddChild("button").IdIntOf("id", "unknown").IdIntRef("sound", Id("nowhere"));
  page.AddChild("button").IdIntOf("id", "without");
  Plugin* plugin = Make(builder);
  widget::ResourceBase* record =
      plugin->GetSoundRecords().Find("sound_button", ResourceId("", Id("clicks")));
  ASSERT_NE(nullptr, record);
  widget::Page* built = Open(plugin, "home");
  ASSERT_NE(nullptr, built);
  widget::WidgetBase* with = built->FindChild(ResourceId("with"), 2);
  ASSERT_NE(nullptr, with);
  EXPECT_NE(nullptr, with->sound_table_);
  EXPECT_EQ(5, with->sound_count_);
  // As with styles, the link keeps the key of the record in use.
  EXPECT_EQ(Id("clicks"), WidgetResourceLink::Of(with)->sound_key.id);
  // Unlike a missing style, an unknown sound does not cost the widget: both buttons exist, just
  // without a table.
  for (const char* name : {"unknown", "without"}) {
    SCOPED_TRACE(name);
    widget::WidgetBase* other = built->FindChild(ResourceId(name), 2);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(nullptr, other->sound_table_);
  }
}

TEST(RecordNamesTest, TypesAndDefaultKeysAreCut) {
  char type[kRecordTypeSize];
  const std::string thirty(30, 't');
  MakeRecordType(kStyleRecordPrefix, thirty.c_str(), type);
  // The prefix has 6 characters and 25 of the 30 fit, 31 in all plus the terminating zero.
  EXPECT_EQ("style_" + thirty.substr(0, 25), std::string(type));
  MakeRecordType(kSoundRecordPrefix, "button", type);
  EXPECT_STREQ("sound_button", type);
  EXPECT_EQ(Id("_common_default_style_button"), DefaultStyleKey("style_button").id);
  const std::string forty(40, 'r');
  const ResourceId cut = DefaultStyleKey(forty.c_str());
  // The default prefix has 16 characters and the type is cut to 31, which gives the 47 checked
  // below.
  EXPECT_EQ("_common_default_" + forty.substr(0, 31), std::string(cut.name.Data()));
  EXPECT_EQ(47u, cut.name.Length());
}

// The same fixture under its own suite name, for the tests that handle nodes directly.
class ResourceNodeTest : public PluginTreeTest {};

TEST_F(ResourceNodeTest, NodesResolveOnceAndInstantiateManyTimes) {
  ContainerBuilder builder;
  PlaneStyle(builder, "_common_default_style_plane", {0.0f, 0.0f, 1.0f, 1.0f});
  CxmlNode& item = Template(builder, "nodes");
  CxmlNode& outer = item.AddChild("plane").IdIntOf("id", "outer");
  outer.AddChild("layout_hint").IdIntOf("id", "l1").FloatArray("size", {5.0f, 6.0f, 0.0f});
  outer.AddChild("layout_hint").IdIntOf("id", "l2");
  outer.AddChild("plane").IdIntOf("id", "kept_child");
  // Placed between two good planes to show where resolving the children stops.
  outer.AddChild("no_such_class");
  outer.AddChild("plane").IdIntOf("id", "after_the_failure");
  builder.Page("home");
  Plugin* plugin = Make(builder);
  ResourceNodeList list;
  ASSERT_EQ(kNodeOk, BuildTemplateNodes(&list, plugin, ResourceId("", Id("nodes"))));
  ASSERT_EQ(1u, list.nodes.size());
  const ResourceNode& node = *list.nodes[0];
  EXPECT_TRUE(node.resolved());
  EXPECT_EQ(Id("_common_default_style_plane"), node.style().id);
  EXPECT_NE(nullptr, node.style_record());
  EXPECT_EQ(2u, node.layouts().size());
  // The first layout element is the one the node applies; the second is only listed.
  EXPECT_EQ(node.layouts()[0].element, node.layout_element());
  // The unknown class ends the children there.
  ASSERT_EQ(1u, node.children().size());
  EXPECT_EQ(Id("kept_child"), node.children()[0]->id().id);
  // Resolving does not create the hint; the first instantiation does.
  EXPECT_EQ(nullptr, node.layout_hint());

  widget::Page* page = Open(plugin, "home");
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(kNodeOk, InstantiateNodes(list, plugin, page, TemplateOpenParam()));
  const widget::LayoutHint* hint = node.layout_hint();
  ASSERT_NE(nullptr, hint);
  EXPECT_EQ(kNodeOk, InstantiateNodes(list, plugin, page, TemplateOpenParam()));
  // The same pointer after the second run: the hint is made once and shared by later instances.
  EXPECT_EQ(hint, node.layout_hint());
  // Two instantiations of "outer" and "kept_child" make four planes.
  EXPECT_EQ(4, CountOfType(page, widget::kPlaneTypeName));
  widget::WidgetBase* outer_widget = page->FindChild(ResourceId("outer"), 2);
  ASSERT_NE(nullptr, outer_widget);
  EXPECT_FLOAT_EQ(5.0f, outer_widget->size_.x);
  // Blue sits in the third byte, so (0, 0, 1, 1) packs to 0xFFFF0000.
  EXPECT_EQ(0xFFFF0000u, ColourOf(outer_widget));

  ResourceNodeList unresolved;
  EXPECT_EQ(kNodeNotResolved, InstantiateNodes(unresolved, plugin, page, TemplateOpenParam()));
  // A null parent gives the same result as a null plugin.
  EXPECT_EQ(kNodeNoPlugin, InstantiateNodes(list, plugin, nullptr, TemplateOpenParam()));
  EXPECT_EQ(kNodeNoPlugin, BuildTemplateNodes(&unresolved, nullptr, ResourceId("", 1)));
  // With an empty name the number is taken as the id itself, and no template has the id 1.
  EXPECT_EQ(kNodeNotFound, BuildTemplateNodes(&unresolved, plugin, ResourceId("", 1)));
}

TEST_F(ResourceNodeTest, ElementFailures) {
  ContainerBuilder builder;
  CxmlNode& item = Template(builder, "bad");
  TemplateRef(item, "missing");
  Template(builder, "styled").AddChild("plane").IdIntRef("style", Id("nowhere"));
  Plugin* plugin = Make(builder);
  ResourceNodeList list;
  // No common plugin is loaded: a named style found nowhere answers -1.
  EXPECT_EQ(kNodeNoCommon, BuildTemplateNodes(&list, plugin, ResourceId("", Id("styled"))));
  // A missing template answers "not found" even with no common plugin loaded, unlike the missing
  // style above.
  EXPECT_EQ(kNodeNotFound, BuildTemplateNodes(&list, plugin, ResourceId("", Id("bad"))));
  ResourceNode node;
  // An empty element fails the build and leaves the node unresolved.
  EXPECT_EQ(kNodeNotFound, node.Build(plugin, CxmlElement()));
  EXPECT_FALSE(node.resolved());
  EXPECT_EQ(ResourceId("x").id, MakeResourceId("x").id);
  // A null name is accepted and gives the id 0.
  EXPECT_EQ(0u, MakeResourceId(nullptr).id);
  EXPECT_STREQ("kNodeNotFound", ResourceNodeResultName(kNodeNotFound));
}

}  // namespace
}  // namespace qel::app
