#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/framework/framework.h"
#include "framework/app/page/page_list.h"
#include "framework/app/page/page_transitions.h"
#include "framework/app/plugin/plugin.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/render_hook_list.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/app/app_test_support.h"

namespace qel::app {
namespace {

using testing::AppPlatform;
using testing::ContainerBuilder;
using testing::Id;

// A framework whose loop is never run, and a plugin over a container whose
// "pagetable" lists the pages a, b and c in that order, and "other" with a
// fade-in origin.
class PluginPagesTest : public testing::FrameworkFixture {
 protected:
  PluginPagesTest() {
    ContainerBuilder builder;
    builder.Page("page_a");
    builder.Page("page_b");
    builder.Page("page_c");
    builder.Page("page_origin").IntArray("origin", {1, 2});
    image_ = builder.Build();
    PluginInitParam param;
    param.name = String("pages");
    param.containerAddress = image_.data();
    param.containerSize = static_cast<uint32_t>(image_.size());
    param.flags = flags_;
    plugin_ = std::make_unique<Plugin>(param);
  }
  ~PluginPagesTest() override { plugin_.reset(); }
  widget::Page* Open(const char* name, int32_t priority = -1) {
    PageOpenParam param;
    param.drawPriority = priority;
    return plugin_->PageOpen(ResourceId(name), std::move(param));
  }
  std::vector<widget::WidgetBase*> ListedPages() const {
    std::vector<widget::WidgetBase*> pages;
    for (uint32_t i = 0; i < plugin_->GetPageList().Count(); ++i) {
      pages.push_back(plugin_->GetPageList().At(i).page);
    }
    return pages;
  }

  std::vector<uint8_t> image_;
  uint32_t flags_ = kPluginDefaultFlags;
  std::unique_ptr<Plugin> plugin_;
};

TEST_F(PluginPagesTest, AResourcePageGetsItsFieldsACameraAndTheChangeFlag) {
  DisplaySurface::SetContentReady(false);
  widget::Page* page = Open("page_a");
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(Id("page_a"), page->id_.id);
  EXPECT_EQ(Id("page_a"), page->page_id());
  EXPECT_EQ(Id("pages"), page->owner_id());
  EXPECT_EQ(150, page->priority());
  ASSERT_NE(nullptr, page->camera());
  EXPECT_EQ(1, page->camera_clip());
  EXPECT_TRUE(DisplaySurface::ContentReady());
  EXPECT_EQ(page, plugin_->GetPage(ResourceId("page_a")));
  EXPECT_EQ(0u, plugin_->PagesByNameCount());
  // Opening it again answers the same page and changes nothing.
  EXPECT_EQ(page, Open("page_a", 10));
  EXPECT_EQ(1u, plugin_->GetPageList().Count());
  EXPECT_EQ(150, plugin_->GetPageList().At(0).priority);
}

TEST_F(PluginPagesTest, OpenFailuresAnswerNull) {
  EXPECT_EQ(nullptr, Open("no_such_page"));
  PageOpenParam empty;
  empty.options = kPageOpenEmpty;
  // An empty page cannot take the id of a "page" item.
  EXPECT_EQ(nullptr, plugin_->PageOpen(ResourceId("page_b"), std::move(empty)));
  CxmlElement not_a_page = plugin_->GetContainer()->GetTable(kTablePage);
  EXPECT_EQ(nullptr, plugin_->BuildPage(not_a_page, PageOpenParam()));
  EXPECT_EQ(0u, plugin_->GetPageList().Count());
}

TEST_F(PluginPagesTest, OriginTakesTheFirstThreeValues) {
  widget::Page* page = Open("page_origin");
  ASSERT_NE(nullptr, page);
  uint32_t x = 9;
  uint32_t y = 9;
  uint32_t z = 9;
  (void)page->GetOrigin(&x, &y, &z);
  EXPECT_EQ(1u, x);
  EXPECT_EQ(2u, y);
  EXPECT_EQ(0u, z);
}

struct OrderCase {
  const char* name;
  std::vector<std::pair<const char*, int32_t>> opened;  // page, priority
  std::vector<const char*> listed;
};

TEST_F(PluginPagesTest, TheListIsByPriorityThenTableOrder) {
  const std::vector<OrderCase> cases = {
      {"priorities 150, 200, 150",
       {{"page_a", 150}, {"page_b", 200}, {"page_c", 150}},
       {"page_b", "page_a", "page_c"}},
      {"equal priority: the earlier item first, whatever the opening order",
       {{"page_c", 150}, {"page_a", 150}, {"page_b", 150}},
       {"page_a", "page_b", "page_c"}},
      {"the default priority is the plugin's",
       {{"page_b", -1}, {"page_a", 151}},
       {"page_a", "page_b"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, priority] : c.opened) ASSERT_NE(nullptr, Open(name, priority));
    std::vector<widget::WidgetBase*> expected;
    for (const char* name : c.listed) expected.push_back(plugin_->GetPage(ResourceId(name)));
    EXPECT_EQ(expected, ListedPages());
    plugin_->CloseAllPages();
    EXPECT_EQ(0u, plugin_->GetPageList().Count());
    framework_->GetEnvironment()->FlushPending();
  }
}

TEST_F(PluginPagesTest, EmptyPagesAreKnownByIdAndNameAndCloseByName) {
  PageOpenParam param;
  param.options = kPageOpenEmpty;
  param.drawPriority = 300;
  widget::Page* page = plugin_->PageOpen(ResourceId("scratch"), std::move(param));
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(300, page->priority());
  EXPECT_EQ(Id("pages"), page->owner_id());
  EXPECT_EQ(1u, plugin_->PagesByNameCount());
  PageOpenParam again;
  again.options = kPageOpenEmpty;
  EXPECT_EQ(nullptr, plugin_->PageOpen(ResourceId("scratch"), std::move(again)));
  ASSERT_NE(nullptr, Open("page_a"));
  EXPECT_EQ(page, ListedPages().front());
  plugin_->PageClose(ResourceId("scratch"), PageCloseParam());
  EXPECT_TRUE(IsMarkedForDeletion(page));
  EXPECT_EQ(0u, plugin_->PagesByNameCount());
  EXPECT_EQ(nullptr, plugin_->GetPage(ResourceId("scratch")));
  EXPECT_EQ(1u, plugin_->GetPageList().Count());
}

// Whichever request of an empty page's open finds no room, the page opens
// whole (on the screen under its layer's root, with its screen view and
// camera) or not at all: a page left off the screen would never be walked,
// so its deferred deletion would never come.
TEST_F(PluginPagesTest, AnEmptyPageOpensWholeOrNotAtAllWhicheverRequestFails) {
  uint64_t requests = 0;
  {
    PageOpenParam param;
    param.options = kPageOpenEmpty;
    param.drawPriority = 1000;
    ScopedHeapFault count(HeapFaultMode::kCount, 0);
    ASSERT_NE(nullptr, plugin_->PageOpen(ResourceId("counted"), std::move(param)));
    requests = HeapFaultRequests();
  }
  plugin_->PageClose(ResourceId("counted"), PageCloseParam());
  bool failed_whole = false;
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    PageOpenParam param;
    param.options = kPageOpenEmpty;
    param.drawPriority = 1000 + static_cast<int32_t>(n);  // a layer without a root yet
    const ResourceId id("", 5000 + static_cast<uint32_t>(n));
    widget::Page* page = nullptr;
    {
      ScopedHeapFault fault(HeapFaultMode::kOnce, n);
      page = plugin_->PageOpen(id, std::move(param));
    }
    if (page == nullptr) {
      failed_whole = true;
      EXPECT_EQ(nullptr, plugin_->GetPage(id));
      continue;
    }
    EXPECT_NE(nullptr, page->parent_);
    EXPECT_NE(nullptr, page->screen_view());
    EXPECT_NE(nullptr, page->camera());
    plugin_->PageClose(id, PageCloseParam());
  }
  EXPECT_TRUE(failed_whole);
}

// An id whose name found no room for its copy still names its page: the
// page closes by the id, as it would with its name.
TEST_F(PluginPagesTest, AnEmptyPageClosesByItsIdWhenTheNameWasLost) {
  PageOpenParam param;
  param.options = kPageOpenEmpty;
  widget::Page* page = plugin_->PageOpen(ResourceId("scratch"), std::move(param));
  ASSERT_NE(nullptr, page);
  ResourceId lost("", Id("scratch"));
  plugin_->PageClose(lost, PageCloseParam());
  EXPECT_TRUE(IsMarkedForDeletion(page));
  EXPECT_EQ(0u, plugin_->PagesByNameCount());
  EXPECT_EQ(nullptr, plugin_->GetPage(ResourceId("scratch")));
  EXPECT_EQ(0u, plugin_->GetPageList().Count());
}

TEST_F(PluginPagesTest, AnEmptyPageClosedUnderAnotherIdLeavesNoEntryBehind) {
  PageOpenParam param;
  param.options = kPageOpenEmpty;
  widget::Page* page = plugin_->PageOpen(ResourceId("named", 77), std::move(param));
  ASSERT_NE(nullptr, page);
  plugin_->CloseAllPages();
  EXPECT_EQ(nullptr, plugin_->GetPage(ResourceId("", 77)));
  EXPECT_EQ(0u, plugin_->GetPageList().Count());
}

TEST_F(PluginPagesTest, APageDestroyedElsewhereLeavesTheListAndMaps) {
  widget::Page* page = Open("page_a");
  PageOpenParam param;
  param.options = kPageOpenEmpty;
  widget::Page* empty = plugin_->PageOpen(ResourceId("loose"), std::move(param));
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, empty);
  // A flush of the whole environment, as at the loop's end.
  framework_->GetEnvironment()->FlushPending();
  EXPECT_EQ(0u, plugin_->GetPageList().Count());
  EXPECT_EQ(nullptr, plugin_->GetPage(ResourceId("page_a")));
  EXPECT_EQ(0u, plugin_->PagesByNameCount());
  plugin_->CloseAllPages();  // nothing left to close
  plugin_.reset();
}

struct CloseCase {
  const char* name;
  uint8_t fade;
  float fade_ms;
  int32_t transition;
  float extra_ms;
  bool at_once;
  float min_busy_ms;
};

TEST_F(PluginPagesTest, ClosingDestroysAtOnceOrAfterTheBusyTime) {
  const CloseCase cases[] = {
      {"default: at once", 0, 200.0f, 0, 0.0f, true, 0.0f},
      {"fade 200 ms", 1, 200.0f, 0, 0.0f, false, 200.0f},
      {"an extra timer counts", 1, 100.0f, 0, 300.0f, false, 300.0f},
      {"a transition longer than the fade", 1, 10.0f, 2, 0.0f, false, 10.0f},
      {"a fade of 0 ms without transition", 1, 0.0f, 0, 0.0f, false, 0.0f},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    widget::Page* page = Open("page_a");
    ASSERT_NE(nullptr, page);
    const uint8_t locks = page->input_lock_count_;
    PageCloseParam param;
    param.fade = c.fade;
    param.fadeTimeMs = c.fade_ms;
    param.transition = c.transition;
    if (c.extra_ms > 0.0f) {
      param.extraTimer =
          UniqueForTest<Timer>(0, kTimerModeOnce, kTimerRepeatForever, c.extra_ms, nullptr);
    }
    const float busy = ClosePageWidget(page, &param);
    (void)plugin_->GetPageList();
    EXPECT_EQ(nullptr, param.extraTimer);
    // A timer keeps whole frames, a hair under the time asked for.
    EXPECT_GE(busy, c.min_busy_ms - 1.0f);
    if (c.at_once) {
      EXPECT_TRUE(page->IsBeingDeleted());
    } else {
      EXPECT_GT(page->input_lock_count_, locks);
      EXPECT_EQ(busy > 0.0f, (page->state_flags2_ & widget::kFlag2MarkedForDeletion) != 0);
      if (busy <= 0.0f) page->Destroy();
    }
    // The plugin no longer lists a page closed under it.
    plugin_->PageClose(ResourceId("page_a"), PageCloseParam());
    framework_->GetEnvironment()->FlushPending();
  }
}

TEST_F(PluginPagesTest, APageMarkedForDeletionIsNotDestroyedAgain) {
  widget::Page* page = Open("page_a");
  ASSERT_NE(nullptr, page);
  PageCloseParam fade;
  fade.fade = 1;
  const int32_t deleting = widget::WidgetGlobals::DeletingCount().load();
  plugin_->PageClose(ResourceId("page_a"), std::move(fade));
  EXPECT_EQ(deleting + 1, widget::WidgetGlobals::DeletingCount().load());
  EXPECT_FALSE(page->IsBeingDeleted());
  PageCloseParam plain;
  EXPECT_EQ(0.0f, ClosePageWidget(page, &plain));
  EXPECT_FALSE(page->IsBeingDeleted());
  framework_->GetEnvironment()->FlushPending();
}

TEST_F(PluginPagesTest, AFadedOpenLocksInputForTheFadeTime) {
  PageOpenParam param;
  param.fade = 1;
  param.fadeTimeMs = 120.0f;
  param.transition = 1;
  widget::Page* page = plugin_->PageOpen(ResourceId("page_b"), std::move(param));
  ASSERT_NE(nullptr, page);
  EXPECT_GT(page->input_lock_count_, 0);
  EXPECT_EQ(0.0f, page->show_ratio_);
  EXPECT_EQ(1u, widget::WidgetGlobals::UnlockMap().count(page));
}

TEST(PageTransitionKindTest, KindsOneToFourSelectThirteenToSixteen) {
  const std::pair<int32_t, uint32_t> cases[] = {{0, 0},  {1, 13}, {2, 14}, {3, 15},
                                                {4, 16}, {5, 0},  {-1, 0}};
  for (const auto& [kind, expected] : cases) EXPECT_EQ(expected, PageTransitionKind(kind));
}

TEST(PageListTest, CapacityMovesInStepsOfTen) {
  PageList list;
  std::vector<std::unique_ptr<widget::WidgetBase>> pages;
  for (int i = 0; i < 31; ++i) {
    pages.push_back(UniqueForTest<widget::WidgetBase>());
    (void)list.Insert(pages.back().get(), 1, 0);
  }
  EXPECT_EQ(31u, list.Count());
  EXPECT_EQ(40u, list.Capacity());
  for (int i = 0; i < 19; ++i) EXPECT_TRUE(list.Erase(pages[static_cast<size_t>(i)].get()));
  EXPECT_EQ(12u, list.Count());
  EXPECT_EQ(30u, list.Capacity());  // 21 free after the 19th erase: one step down
  EXPECT_FALSE(list.Erase(pages[0].get()));
  // Equal keys keep their arrival order.
  EXPECT_EQ(pages[19].get(), list.At(0).page);
}

class ActivationTest : public PluginPagesTest {
 protected:
  static void Activated(Plugin*, const CxmlElement& item) { activated_ = item; }
  static void Opened(Plugin*, const CxmlElement&) { ++opened_; }
  static void Closed(Plugin*, const CxmlElement&) { ++closed_; }
  static void Started(Plugin*) { ++started_; }
  static inline CxmlElement activated_;
  static inline int opened_ = 0;
  static inline int closed_ = 0;
  static inline int started_ = 0;
};

TEST_F(ActivationTest, FirstPageActivationAndTheCallbacks) {
  PluginInitParam param;
  param.name = String("first");
  param.containerAddress = image_.data();
  param.containerSize = static_cast<uint32_t>(image_.size());
  param.flags = kPluginDefaultFlags | kPluginOpenFirstPage | kPluginActivateFirstPage;
  param.startCallback = &Started;
  Plugin plugin(param);
  plugin.SetPageCallbacks(&Opened, &Activated, &Closed);
  opened_ = closed_ = started_ = 0;
  plugin.OpenFirstPage();
  EXPECT_EQ(1, started_);
  EXPECT_EQ(1, opened_);
  ASSERT_NE(nullptr, plugin.GetPage(ResourceId("page_a")));
  EXPECT_EQ(plugin.GetActivePage(), activated_);
  EXPECT_FALSE(plugin.GetActivePage().IsEmpty());
  plugin.DeactivatePage(ResourceId("page_a"));
  EXPECT_TRUE(plugin.GetActivePage().IsEmpty());
  plugin.ActivatePage(ResourceId("page_b"));  // not open: stays inactive
  EXPECT_TRUE(plugin.GetActivePage().IsEmpty());
  plugin.ActivatePage(ResourceId("page_a"));
  EXPECT_FALSE(plugin.GetActivePage().IsEmpty());
  plugin.PageClose(ResourceId("page_a"), PageCloseParam());
  EXPECT_EQ(1, closed_);
  EXPECT_TRUE(plugin.GetActivePage().IsEmpty());
  plugin.PageClose(ResourceId("page_a"), PageCloseParam());  // not open: nothing
  EXPECT_EQ(1, closed_);
}

TEST_F(PluginPagesTest, EditModesSetThePageModeAndTheRenderHook) {
  widget::Page* page = Open("page_a");
  ASSERT_NE(nullptr, page);
  widget::WidgetBase plain;
  EXPECT_EQ(-1, plugin_->SetPageEditMode(&plain, 0, true));
  const uint32_t hooks = RenderHookList::Count();
  EXPECT_EQ(0, plugin_->SetPageEditMode(page, 0, true));
  EXPECT_EQ(3, page->mode());
  EXPECT_EQ(hooks + 1, RenderHookList::Count());
  EXPECT_EQ(0, plugin_->SetPageEditMode(page, 0, false));
  EXPECT_EQ(0, page->mode());
  EXPECT_EQ(hooks, RenderHookList::Count());
  EXPECT_EQ(0, plugin_->SetPageEditMode(page, 1, true));
  EXPECT_EQ(2, page->mode());
  EXPECT_EQ(0, plugin_->SetPageEditMode(page, 1, false));
  EXPECT_EQ(0, plugin_->SetPageEditMode(page, 2, true));
  EXPECT_EQ(1, page->mode());
  EXPECT_EQ(0, plugin_->SetPageEditMode(page, 2, false));
  EXPECT_EQ(0, page->mode());
  // A plugin in edit mode 2 builds its pages in edit kind 1.
  plugin_->SetPageEditModeSetting(2);
  widget::Page* edited = Open("page_b");
  ASSERT_NE(nullptr, edited);
  EXPECT_EQ(2, edited->mode());
  EXPECT_EQ(0, plugin_->SetPageEditMode(edited, 1, false));
}

}  // namespace
}  // namespace qel::app
