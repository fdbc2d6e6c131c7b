// Environment: the one object through which the framework drives the widget
// system, once per frame from the main loop, in this order: Update (page
// attachments, tree operations, touch margins, pending deletions, root
// countdowns, touch watchers, draw order, display-mode change, pending
// textures), the input and the display state, DispatchInput, UpdateWidgets
// (each screen's UpdateWidget, then each screen's matrix hand-over), Render,
// UpdateEffects, UpdateTiming (outside the framework's global lock),
// BeginFrame.
//
// It owns the widget event queue (capacity 32, lock
// "TovQelWidgetEventQueue"), the input sources, the root widget of every
// layer and the list of screens, the top screen with its camera, the
// display-mode state, the pending texture assignments, the two focus slots
// and the touch bookkeeping. Everything runs on the main-loop thread; only
// the event queue is locked (events may be posted from any thread).
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "framework/resource/resource_id.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/environment/display_mode_entry.h"
#include "framework/widget/environment/environment_records.h"
#include "framework/widget/event/widget_event_queue.h"
#include "framework/widget/widget_forward.h"

namespace qel {
class Surface;
}  // namespace qel

namespace qel::widget {

inline constexpr int32_t kEventQueueCapacity = 32;
inline constexpr int32_t kTouchPanels = 2;
inline constexpr int32_t kTouchPointers = 8;

struct PendingAttachment {
  int32_t priority = 0;
  PageInterface* page = nullptr;
};

// A texture assignment waiting for its texture: a counted loader (one
// reference held), the widget, the draw-object slot id and texture index.
struct PendingTexture {
  void* texture = nullptr;
  WidgetBase* widget = nullptr;
  uint8_t index = 0;
  uint8_t subIndex = 0;
};

// One triple per mode entry, in table order.
struct ModeFlagEntry {
  int32_t modeId = 0;
  int32_t first = 0;
  int32_t second = 0;
};

// Called as hook(value1 .. value5, flag byte, user word, volume).
using SoundHookFunction = int32_t (*)(uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                      uint32_t v5, uint8_t flag, uintptr_t user_word, float volume);
struct SoundHook {
  SoundHookFunction function = nullptr;
  uintptr_t userWord = 0;
};

struct WatchList {
  Array<WatchEntry> entries[2];
  int32_t current = 0;
  uint8_t sorted = 0;
};

// Per panel and pointer.
struct PointerTouchState {
  TouchRay ray;
  HitRecord hit;
  HitRecord previousHit;
  CaptureEntry capture;
  ManipulationRecord manipulation;
};

class Environment : public GlobalHeapObject {
 public:
  Environment(const DisplayModeEntry* mode_table, int32_t mode_count, int32_t selected_mode_id);
  virtual ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  // Back to the state of a fresh environment's bookkeeping: no layers, no
  // watchers, no held or queued events, no touch regions; the widget
  // deletion delay 2.
  void Reset();

  // The first entry of the table with that id; null for a null table or a
  // count of 0 or less.
  static const DisplayModeEntry* FindEntryById(const DisplayModeEntry* table, int32_t count,
                                               int32_t id);
  const DisplayModeEntry* FindEntryById(int32_t id) const {
    return FindEntryById(mode_table_, mode_count_, id);
  }

  // ---- Bookkeeping that the widgets call into (focus, hits, touch
  // watchers and regions, pending textures).
  void ReleaseFocus(WidgetBase* widget);
  void ForgetWidgetHits(WidgetBase* widget);
  void ForgetFocusMove(int32_t slot, WidgetBase* widget);
  // 0; a negative answer when the region table is full.
  [[nodiscard]] int32_t AddTouchRegion(WidgetBase* widget);
  void RemoveTouchRegion(WidgetBase* widget);
  void RemoveTouchWatcher(WidgetBase* widget);
  void RemovePendingTexturesOf(WidgetBase* widget);

  WidgetEventQueue& event_queue() { return event_queue_; }

  // ---- Fields, in their order.
  uint8_t motion_sample_present_ = 0;
  Vector4 motion_sample_{};
  std::map<int32_t, WidgetBase*> layer_map_;
  std::list<PendingAttachment> pending_attachments_;
  uint8_t draw_order_dirty_ = 0;
  std::list<PendingTexture> pending_textures_;
  std::list<PendingTexture> textures_to_add_;
  std::list<PendingTexture> textures_to_remove_;
  uint8_t processing_textures_ = 0;
  SharedRef<InputSource> pad_source_;
  SharedRef<InputSource> front_touch_source_;
  SharedRef<InputSource> rear_touch_source_;
  SharedRef<InputSource> motion_source_;
  SharedRef<InputSource> remote_source_;
  const DisplayModeEntry* mode_table_ = nullptr;
  const DisplayModeEntry* current_mode_ = nullptr;
  int32_t mode_count_ = 0;
  int32_t current_mode_id_ = 0;
  int32_t requested_mode_id_ = -1;
  std::unique_ptr<Timer> mode_change_timer_;
  std::array<Array<ModeFlagEntry>, 4> mode_flag_tables_;
  PageInterface* top_screen_ = nullptr;
  CameraInterface* camera_ = nullptr;
  uint8_t rotate_camera_ = 0;
  uint8_t rotate_camera_request_ = 0;
  int32_t display_state_ = 0;
  uint8_t frame_active_ = 0;
  uint8_t closed_ = 0;
  uint8_t drawing_suspended_ = 0;
  SoundHook sound_hook_a_;
  SoundHook sound_hook_b_;
  WidgetBase* pass_through_watcher_ = nullptr;
  WidgetBase* touch_restriction_widget_ = nullptr;
  WatchList touch_watchers_;
  FocusSlot focus_slots_[2];
  Surface* highlight_surface_ = nullptr;  // counted
  WidgetEventQueue event_queue_{kEventQueueCapacity};
  PendingEventList pending_events_;
  PendingEventList deferred_events_;
  std::vector<PageInterface*> screens_;
  ScreenView* screen_view_ = nullptr;
  // The touch group.
  PointerTouchState pointers_[kTouchPanels][kTouchPointers];
  TwoPointerState two_pointer_state_;
  std::vector<HitRecord> hit_log_;
  std::vector<WidgetBase*> ancestor_list_;
  uint32_t touch_region_mask_ = 0;
  uint32_t previous_touch_region_mask_ = 0;
  WidgetBase* region_widgets_[6] = {};
};

}  // namespace qel::widget
