/*
 * Checks an Environment from construction through Reset to destruction, along with the table
 * lookup that picks its display mode. Construction looks up the mode, fills the per-mode tables
 * and runs a reset; Reset drops the events and layer entries being held; destruction gives back
 * the layer roots. The deletion delay and the widget count belong to WidgetGlobals and outlive an
 * environment, so a test sets or reads them beforehand.
 */
#include "framework/widget/environment/environment.h"

#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/widget/base/widget_globals.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

TEST(EnvironmentTest, FindEntryById) {
  const DisplayModeEntry* table = BuiltInScreenOrientations();
  struct Case {
    int32_t id;
    bool found;
  };
  constexpr Case kCases[] = {{1, true}, {2, true}, {0, true}, {3, true}, {4, false}, {-1, false}};
  for (const Case& c : kCases) {
    const DisplayModeEntry* entry =
        Environment::FindEntryById(table, kBuiltInOrientationCount, c.id);
    EXPECT_EQ(c.found, entry != nullptr) << c.id;
    if (entry != nullptr) {
      EXPECT_EQ(c.id, ModeId(*entry));
    }
  }
  EXPECT_EQ(nullptr, Environment::FindEntryById(nullptr, 4, 1));
  // The count bounds the search, so a real table with a count of zero answers null just as a
  // missing table does.
  EXPECT_EQ(nullptr, Environment::FindEntryById(table, 0, 1));
  EXPECT_EQ(10, ModeFamily(*Environment::FindEntryById(table, 4, 3)));
}

TEST(EnvironmentTest, ConstructionSelectsTheModeAndSetsTheDeletionDelay) {
  // Starts from a value other than 2, so that reading 2 afterwards shows that construction wrote
  // it.
  WidgetGlobals::SetDeletionDelay(1);
  Environment environment(BuiltInScreenOrientations(), kBuiltInOrientationCount, 2);
  EXPECT_EQ(2, WidgetGlobals::DeletionDelay());
  ASSERT_NE(nullptr, environment.current_mode_);
  EXPECT_EQ(2, ModeId(*environment.current_mode_));
  // Made for 32 events, then emptied by the reset that construction runs.
  EXPECT_EQ(0, environment.event_queue().Capacity());
  EXPECT_EQ(-1, environment.requested_mode_id_);
  ASSERT_EQ(4, environment.mode_flag_tables_[1].Count());
  EXPECT_EQ(1, environment.mode_flag_tables_[1][0].first);
  EXPECT_EQ(0, environment.mode_flag_tables_[1][0].second);
  EXPECT_EQ(2, environment.mode_flag_tables_[3][1].modeId);
  EXPECT_EQ(1, environment.pointers_[1][7].ray.panel);
  EXPECT_EQ(7, environment.pointers_[1][7].ray.pointer);
  EXPECT_EQ(8, environment.touch_watchers_.entries[0].Capacity());

  // Id 9 has no table entry: construction leaves the mode null yet keeps the id it was asked for.
  Environment missing(BuiltInScreenOrientations(), kBuiltInOrientationCount, 9);
  EXPECT_EQ(nullptr, missing.current_mode_);
  EXPECT_EQ(9, missing.current_mode_id_);
}

TEST(EnvironmentTest, ResetDropsQueuedAndHeldEvents) {
  Environment environment(nullptr, 0, 1);
  ASSERT_EQ(0, environment.event_queue().Post(WidgetEvent()));
  environment.pending_events_.Push(WidgetEvent());
  environment.deferred_events_.Push(WidgetEvent());
  // A layer entry without a root widget: Reset has to drop it with nothing to delete.
  environment.layer_map_[3] = nullptr;
  environment.touch_region_mask_ = 5;
  WidgetGlobals::SetDeletionDelay(1);
  environment.Reset();
  EXPECT_EQ(0, environment.event_queue().Count());
  EXPECT_EQ(0u, environment.pending_events_.Count());
  EXPECT_EQ(0u, environment.deferred_events_.Count());
  EXPECT_TRUE(environment.layer_map_.empty());
  EXPECT_EQ(0u, environment.touch_region_mask_);
  EXPECT_EQ(2, WidgetGlobals::DeletionDelay());
  EXPECT_TRUE(environment.mode_flag_tables_[0].IsEmpty());
}

// The root widget a layer gets with its first page is the environment's:
// it goes with the environment once its pages have left, instead of staying
// on the global heap after it.
TEST(EnvironmentTest, LayerRootsGoWithTheEnvironment) {
  // Both baselines are taken before the environment exists, so what its constructor takes is
  // counted too.
  const int32_t widgets_before = WidgetGlobals::WidgetCount();
  const uint32_t free_before = GetGlobalHeap()->GetFreeSize();
  {
    Environment environment(nullptr, 0, 1);
    // Declared after the environment, so it is destroyed first, while the environment it was given
    // still exists.
    testing::FakePage page(&environment);
    ASSERT_EQ(0, environment.AddRootWidget(&page, 2, nullptr));
    ASSERT_NE(nullptr, environment.layer_map_[2]);
    ASSERT_EQ(0, environment.RemoveRootWidget(&page));
  }
  EXPECT_EQ(widgets_before, WidgetGlobals::WidgetCount());
  EXPECT_EQ(free_before, GetGlobalHeap()->GetFreeSize());
}

}  // namespace
}  // namespace qel::widget
