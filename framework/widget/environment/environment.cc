#include "framework/widget/environment/environment.h"

#include "framework/widget/base/widget_globals.h"

namespace qel::widget {

Environment::Environment(const DisplayModeEntry* mode_table, int32_t mode_count,
                         int32_t selected_mode_id)
    : mode_table_(mode_table), mode_count_(mode_count), current_mode_id_(selected_mode_id) {
  for (int32_t panel = 0; panel < kTouchPanels; ++panel) {
    for (int32_t pointer = 0; pointer < kTouchPointers; ++pointer) {
      pointers_[panel][pointer] = PointerTouchState();
    }
  }
  Reset();
  current_mode_ = FindEntryById(mode_table_, mode_count_, selected_mode_id);
  // The flag triples of the four tables: (1, 1), (1, 0), (0, 1), (0, 0).
  static constexpr int32_t kFlagPairs[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
  if (mode_table_ != nullptr) {
    for (int32_t t = 0; t < 4; ++t) {
      if (mode_count_ > 0) (void)mode_flag_tables_[t].Reserve(mode_count_);
      for (int32_t i = 0; i < mode_count_; ++i) {
        (void)mode_flag_tables_[t].PushBack(
            ModeFlagEntry{ModeId(mode_table_[i]), kFlagPairs[t][0], kFlagPairs[t][1]});
      }
    }
  }
  // FIXME: the screen view, the input sources, the top screen with its
  // camera and the highlight planes are made here once their classes exist.
}

Environment::~Environment() {
  deferred_events_.Clear();
  pending_events_.Clear();
  (void)event_queue_.Clear();
  for (Array<WatchEntry>& list : touch_watchers_.entries) list.Destroy();
  for (Array<ModeFlagEntry>& table : mode_flag_tables_) table.Destroy();
}

void Environment::Reset() {
  for (int32_t panel = 0; panel < kTouchPanels; ++panel) {
    for (int32_t pointer = 0; pointer < kTouchPointers; ++pointer) {
      pointers_[panel][pointer].ray.panel = panel;
      pointers_[panel][pointer].ray.pointer = pointer;
    }
  }
  layer_map_.clear();
  for (Array<WatchEntry>& list : touch_watchers_.entries) {
    list.Destroy();
    (void)list.Reserve(8);
  }
  deferred_events_.Clear();
  pending_events_.Clear();
  (void)event_queue_.Clear();
  touch_region_mask_ = 0;
  previous_touch_region_mask_ = 0;
  for (WidgetBase*& widget : region_widgets_) widget = nullptr;
  WidgetGlobals::SetDeletionDelay(2);
}

const DisplayModeEntry* Environment::FindEntryById(const DisplayModeEntry* table, int32_t count,
                                                   int32_t id) {
  if (table == nullptr || count <= 0) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (ModeId(table[i]) == id) return &table[i];
  }
  return nullptr;
}

}  // namespace qel::widget
