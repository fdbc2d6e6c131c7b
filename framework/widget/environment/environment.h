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
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/environment/display_mode_entry.h"
#include "framework/widget/environment/environment_records.h"
#include "framework/widget/environment/texture_loader.h"
#include "framework/widget/event/widget_event_queue.h"
#include "framework/widget/input/listener_table.h"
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
  TextureLoader* texture = nullptr;  // one reference held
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

// Builds a widget of the named class for a widget class that wants one of
// the application's own making (a scroll view's bars): (parent, class name,
// name id, style id, context) -> the widget, or null to let the caller make
// its own.
using WidgetCreationFunction = WidgetBase* (*)(WidgetBase* parent, const char* class_name,
                                               uint32_t name_id, uint32_t style_id,
                                               uintptr_t context);
struct WidgetCreationCallback {
  WidgetCreationFunction function = nullptr;
  uintptr_t context = 0;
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
  // An environment with its screen view and its five input sources, or
  // nothing when the heap has no room for one of them (the half-made one,
  // which built no widgets, is destroyed again).
  [[nodiscard]] static GlobalPtr<Environment> Create(const DisplayModeEntry* mode_table,
                                                     int32_t mode_count, int32_t selected_mode_id);
  // Makes what it can: without its screen view or a source it builds no
  // widgets (Create refuses it; it is safe to destroy).
  Environment(const DisplayModeEntry* mode_table, int32_t mode_count, int32_t selected_mode_id);
  virtual ~Environment();
  // False for a half-made environment.
  bool IsWhole() const;
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  // Takes the events aimed at the widget out of the queues of every live
  // environment. A widget freed while events for it wait (freed with its
  // parent without Destroy, or by its countdown before a late event is
  // drained, such as a job's deferred callback) would otherwise be called
  // by the next dispatch after its memory is gone.
  static void ForgetEventsAimedAt(const WidgetBase* widget);

  // Back to the state of a fresh environment's bookkeeping: no layers, no
  // watchers, no held or queued events, no touch regions; the widget
  // deletion delay 2.
  void Reset();

  // ---- Display modes.
  // The first entry of the table with that id; null for a null table or a
  // count of 0 or less.
  static const DisplayModeEntry* FindEntryById(const DisplayModeEntry* table, int32_t count,
                                               int32_t id);
  const DisplayModeEntry* FindEntryById(int32_t id) const {
    return FindEntryById(mode_table_, mode_count_, id);
  }
  // The id of the first entry named so, or the family of the first whose
  // layout name it is; -1 when none.
  static int32_t FindModeIdByName(const DisplayModeEntry* table, int32_t count,
                                  const ResourceId& name);
  // The name of the mode with that id, or the layout name of the family;
  // an empty name with id 0 otherwise.
  static ResourceId GetModeName(const DisplayModeEntry* table, int32_t count, int32_t id);

  // ---- The frame, in the main loop's order.
  void Update();
  void UpdateDisplayMode();
  void DispatchInput();
  void UpdateWidgets();
  void Render();
  void UpdateEffects();
  // 0, or negative: the main loop then ends.
  [[nodiscard]] int32_t UpdateTiming();
  void BeginFrame();
  // 1 once every root widget and attachment is gone after FlushPending.
  uint8_t IsIdle() const;
  void FlushPending();
  void RebuildDrawOrder();
  void UpdateModeChange();
  void PrepareNextFrame();

  // ---- Pending textures.
  // 0; -1 for a null widget or one whose deletion has begun.
  [[nodiscard]] int32_t AddPendingTexture(WidgetBase* widget, TextureLoader* texture, uint8_t index,
                                          uint8_t sub_index);
  // 0 when an entry was dropped, -1 when none matched.
  int32_t RemovePendingTexture(WidgetBase* widget, uint8_t index, uint8_t sub_index);
  void RemovePendingTexturesOf(WidgetBase* widget);
  // The entry's texture with one reference added, or null.
  TextureLoader* FindPendingTexture(WidgetBase* widget, uint8_t index, uint8_t sub_index);
  void UpdatePendingTextures();

  // ---- Input routing and root widgets.
  void TranslateTouch(WidgetEvent* event);
  // 0; -1 for a null page or a layer outside 0..65535.
  [[nodiscard]] int32_t AddRootWidget(PageInterface* page, int32_t layer, WidgetBase* sibling);
  [[nodiscard]] int32_t RemoveRootWidget(PageInterface* page);
  [[nodiscard]] int32_t AddTouchWatcher(WidgetBase* widget, uint32_t pass_through);
  int32_t RemoveTouchWatcher(WidgetBase* widget);
  // The new key, or -1.
  int32_t InsertTouchWatcher(WidgetBase* widget, uint32_t pass_through);
  // The key of the widget among the entries, or -1.
  int32_t ComputeWatchKey(WatchEntry* out, WidgetBase* widget, const WatchEntry* entries,
                          int32_t count);
  void UpdateTouchWatchers();
  Array<WatchEntry>& CurrentWatchers() { return touch_watchers_.entries[touch_watchers_.current]; }
  // 0; a negative answer when the region table is full.
  [[nodiscard]] int32_t AddTouchRegion(WidgetBase* widget);
  void RemoveTouchRegion(WidgetBase* widget);
  void UpdateTouchRegions();
  // 0; -1 for a null record.
  int32_t RecordTouchHit(uint32_t panel, uint32_t pointer, HitRecord* record, uint8_t at_back);
  // 0 and the record copied; -1 when the widget is not in the hit log.
  int32_t FindTouchCapture(HitRecord* out, WidgetBase* widget) const;
  void ForgetWidgetHits(WidgetBase* widget);
  CaptureEntry* AcquireCapture(uint32_t panel, uint32_t pointer, WidgetBase* widget);
  int32_t ReleaseCapture(uint32_t panel, uint32_t pointer, uint8_t notify);
  int32_t ReleaseOtherCaptures(uint32_t panel, uint8_t notify, WidgetBase* widget);
  ManipulationRecord* AcquireManipulation(CaptureEntry* entry);
  int32_t SetMotionSample(const float* sample);
  float GetCameraAngle();
  // The environment's screen rectangle (of its own view), or an empty one.
  Rect ScreenViewRect() const;

  // ---- Focus slots and highlight.
  WidgetBase* GetFocusWidget(int32_t slot) const;
  // 0; -1 for a slot of 2 or more (a negative slot means slot 0).
  int32_t SetFocusWidget(WidgetBase* widget, int32_t slot);
  // 0; -1 for a null widget or one that is no slot's focus.
  int32_t ReleaseFocus(WidgetBase* widget);
  void UpdateFocusHighlight(int32_t slot, float duration_ms);
  void HideHighlights(int32_t slot);
  void ForgetFocusMove(int32_t slot, WidgetBase* widget);
  FocusSlot& focus_slot(int32_t slot) { return focus_slots_[slot == 1 ? 1 : 0]; }

  WidgetEventQueue& event_queue() { return event_queue_; }
  HitRecord& current_hit(int32_t panel, int32_t pointer) { return pointers_[panel][pointer].hit; }
  CaptureEntry& capture(int32_t panel, int32_t pointer) {
    return pointers_[panel][pointer].capture;
  }
  ListenerTable* TouchSource(int32_t panel) const;
  // Every page of every root widget, from the highest layer down, each
  // layer's pages in child order.
  template <typename F>
  void ForEachScreenPage(F&& f) {
    for (auto it = layer_map_.rbegin(); it != layer_map_.rend(); ++it) {
      if (it->second == nullptr) continue;
      for (WidgetBase* child = it->second->first_child_; child != nullptr;
           child = child->next_sibling_) {
        if (child->GetTypeName() == PageInterface::StaticTypeName()) {
          f(static_cast<PageInterface*>(child));
        }
      }
    }
  }
  // Registers the pad source with the input manager (the application does
  // so once the framework is built); the destructor removes it again.
  [[nodiscard]] int32_t RegisterPadSource();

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
  SharedRef<ListenerTable> pad_source_;
  SharedRef<ListenerTable> front_touch_source_;
  SharedRef<ListenerTable> rear_touch_source_;
  SharedRef<ListenerTable> motion_source_;
  SharedRef<ListenerTable> remote_source_;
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
  WidgetCreationCallback widget_creation_callback_;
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
  std::list<HitRecord> hit_log_;
  std::list<WidgetBase*> ancestor_list_;
  uint32_t touch_region_mask_ = 0;
  uint32_t previous_touch_region_mask_ = 0;
  WidgetBase* region_widgets_[6] = {};
  // The sources this environment registered with the input manager.
  bool front_touch_registered_ = false;
  bool pad_registered_ = false;
};

}  // namespace qel::widget
