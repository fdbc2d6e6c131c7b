/*
 * Sets up and tears down the state a widget environment works with: the screen view and current
 * display mode, the input sources, the top screen with its camera, and the highlight planes of the
 * focus slots. Create is the checked way in: the constructor stops early when an essential object
 * is missing, and Create then returns null. Live environments are kept in a static list, so that
 * events aimed at a widget can be removed from all their queues. The mode lookups are plain
 * searches through the caller's table, which is not copied and must outlive the environment.
 */
#include "framework/widget/environment/environment.h"

#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment_hooks.h"
#include "framework/widget/input/input_sources.h"
#include "framework/widget/screen/screen_view.h"

namespace qel::widget {
namespace {

constexpr char kTopScreenName[] = "env_top_screen";
// The highlight texture's size and pixel format (32-bit RGBA).
constexpr int16_t kHighlightSize = 8;
constexpr int32_t kHighlightFormat = 4;
constexpr uint16_t kHighlightDivMode = 3;

// A new source, or an empty reference when the heap has no room.
template <typename T, typename... Args>
SharedRef<ListenerTable> MakeSource(Args... args) {
  MustTest<SharedRef<T>> made = MakeShared<T>(args...);
  if (!made) return SharedRef<ListenerTable>();
  return SharedRef<ListenerTable>(made.Take());
}

// A white frame two pixels wide round a transparent 4 x 4 centre.
Surface* CreateHighlightSurface() {
  SurfacePool* pool = GetDefaultSurfacePool();
  if (pool == nullptr) return nullptr;
  GlobalPtr<Surface> made =
      MakeGlobal<Surface>(pool, kHighlightSize, kHighlightSize, kHighlightFormat, 1, 1, 1);
  if (made == nullptr) return nullptr;
  Surface* surface = made.Detach();
  // This reference goes to the caller; the environment holds it until its destructor releases it.
  surface->AddRef();
  auto* pixels = static_cast<uint32_t*>(surface->Lock(0));
  if (pixels == nullptr) {
    surface->Release();
    return nullptr;
  }
  // The pitch is in bytes and a pixel takes 4, so 32 bytes make a step of 8 pixels. A pitch below
  // 4 falls back to the surface width.
  const int32_t pitch = surface->GetPitch() / 4 > 0 ? surface->GetPitch() / 4 : kHighlightSize;
  for (int32_t row = 0; row < kHighlightSize; ++row) {
    for (int32_t column = 0; column < kHighlightSize; ++column) {
      const bool centre = row >= 2 && row <= 5 && column >= 2 && column <= 5;
      // Both values are white and differ only in alpha, so filtering between frame and centre does
      // not darken the edge.
      pixels[row * pitch + column] = centre ? 0x00FFFFFFu : 0xFFFFFFFFu;
    }
  }
  surface->Unlock();
  surface->SetDivMode(kHighlightDivMode);
  return surface;
}

// Every environment constructed and not yet destroyed (one in a running
// program; tests make several in turn). Never freed: a widget may still be
// freed while the program's statics are torn down.
std::vector<Environment*>& LiveEnvironments() {
  static auto* live = new std::vector<Environment*>;
  return *live;
}

}  // namespace

// Call this before a widget goes away, since the three queues may still hold events aimed at it.
// Being static, it needs no environment at hand and covers every live one.
void Environment::ForgetEventsAimedAt(const WidgetBase* widget) {
  for (Environment* environment : LiveEnvironments()) {
    environment->event_queue_.RemoveTargeted(widget);
    environment->pending_events_.RemoveTargeted(widget);
    environment->deferred_events_.RemoveTargeted(widget);
  }
}

Environment::Environment(const DisplayModeEntry* mode_table, int32_t mode_count,
                         int32_t selected_mode_id)
    : mode_table_(mode_table), mode_count_(mode_count), current_mode_id_(selected_mode_id) {
  LiveEnvironments().push_back(this);
  for (int32_t panel = 0; panel < kTouchPanels; ++panel) {
    for (int32_t pointer = 0; pointer < kTouchPointers; ++pointer) {
      pointers_[panel][pointer] = PointerTouchState();
    }
  }
  // Reset writes the panel and pointer numbers into the touch states, so it must follow the loop
  // that replaces them with fresh ones.
  Reset();
  if (GlobalPtr<ScreenView> made = MakeGlobal<ScreenView>(GetDefaultScreenView())) {
    screen_view_ = made.Detach();
    // The environment deletes the view itself in its destructor.
    screen_view_->autoDelete_ = 0;
  }
  // Stays null when the id is not in the table; the view then keeps the rectangles copied from the
  // default view.
  current_mode_ = FindEntryById(mode_table_, mode_count_, selected_mode_id);
  // The flag triples of the four tables: (1, 1), (1, 0), (0, 1), (0, 0).
  static constexpr int32_t kFlagPairs[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
  if (mode_table_ != nullptr) {
    // Each table lists every mode id with one fixed pair of flags, so 3 modes give four tables of
    // 3 entries.
    for (int32_t t = 0; t < 4; ++t) {
      if (mode_count_ > 0) (void)mode_flag_tables_[t].Reserve(mode_count_);
      for (int32_t i = 0; i < mode_count_; ++i) {
        (void)mode_flag_tables_[t].PushBack(
            ModeFlagEntry{ModeId(mode_table_[i]), kFlagPairs[t][0], kFlagPairs[t][1]});
      }
    }
  }
  if (current_mode_ != nullptr && screen_view_ != nullptr) {
    screen_view_->screenRect_ = Rect(0.0f, 0.0f, static_cast<float>(current_mode_->screenWidth),
                                     static_cast<float>(current_mode_->screenHeight));
    screen_view_->visibleRect_ = Rect(0.0f, 0.0f, static_cast<float>(current_mode_->layoutWidth),
                                      static_cast<float>(current_mode_->layoutHeight));
  }
  pad_source_ = MakeSource<PadEventSource>(this);
  front_touch_source_ = MakeSource<TouchEventSource>(this, 0);
  rear_touch_source_ = MakeSource<TouchEventSource>(this, 1);
  motion_source_ = MakeSource<MotionEventSource>(this);
  remote_source_ = MakeSource<RemoteEventSource>(this);
  // Leaves before any listener is registered, so a half-built environment can be destroyed without
  // touching the input manager.
  if (!IsWhole()) return;
  // Only the front touch source starts listening here; the pad waits for RegisterPadSource. The
  // result is remembered so that the destructor removes only what was added.
  front_touch_registered_ = InputManager::AddListener(front_touch_source_) >= 0;

  const WidgetClassHooks& classes = EnvironmentHooks::WidgetClasses();
  // The creators are optional hooks. Without a page creator there is no top screen, and then no
  // camera and no highlight planes either.
  if (classes.create_page != nullptr) top_screen_ = classes.create_page(this);
  if (top_screen_ != nullptr) {
    if (ScreenView* view = top_screen_->GetScreenView();
        view != nullptr && GetDefaultScreenView() != nullptr) {
      view->screenRect_ = GetDefaultScreenView()->screenRect_;
      view->visibleRect_ = GetDefaultScreenView()->visibleRect_;
    }
    top_screen_->id_ = ResourceId(kTopScreenName);
    if (classes.create_camera != nullptr) camera_ = classes.create_camera(top_screen_);
  }
  highlight_surface_ = CreateHighlightSurface();
  for (FocusSlot& slot : focus_slots_) {
    // Without a parent or a creator no slot can get a plane, so the loop ends. A single failed
    // plane below only leaves its own slot without a highlight.
    if (top_screen_ == nullptr || classes.create_plane == nullptr) break;
    WidgetBase* plane = classes.create_plane(top_screen_);
    slot.highlight = plane;
    if (plane == nullptr) continue;
    plane->pre_hit_mode_ = 2;
    plane->post_hit_mode_ = 2;
    plane->state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
    (void)plane->HideAnimated(1, 0.0f);
    plane->Hide(nullptr, 2, nullptr, 0.0f);
    if (highlight_surface_ != nullptr) (void)plane->SetSurface(highlight_surface_);
  }
}

bool Environment::IsWhole() const {
  // Only the view and the five sources are essential. A missing top screen, camera or highlight
  // surface does not make Create fail.
  return screen_view_ != nullptr && pad_source_ && front_touch_source_ && rear_touch_source_ &&
         motion_source_ && remote_source_;
}

GlobalPtr<Environment> Environment::Create(const DisplayModeEntry* mode_table, int32_t mode_count,
                                           int32_t selected_mode_id) {
  GlobalPtr<Environment> environment =
      MakeGlobal<Environment>(mode_table, mode_count, selected_mode_id);
  // On failure the owning pointer goes out of scope and destroys the partial environment.
  if (environment == nullptr || !environment->IsWhole()) return nullptr;
  return environment;
}

Environment::~Environment() {
  // Taken off the list first, so that ForgetEventsAimedAt no longer reaches this environment while
  // its queues are torn down.
  std::erase(LiveEnvironments(), this);
  if (front_touch_registered_) {
    (void)InputManager::RemoveListener(SharedRef<::qel::InputListener>(front_touch_source_));
  }
  if (pad_registered_) {
    (void)InputManager::RemoveListener(SharedRef<::qel::InputListener>(pad_source_));
  }
  delete screen_view_;
  screen_view_ = nullptr;
  deferred_events_.Clear();
  pending_events_.Clear();
  (void)event_queue_.Clear();
  for (Array<WatchEntry>& list : touch_watchers_.entries) list.Destroy();
  for (Array<ModeFlagEntry>& table : mode_flag_tables_) table.Destroy();
  if (highlight_surface_ != nullptr) highlight_surface_->Release();
  highlight_surface_ = nullptr;
  // Each texture still waiting in either list holds a reference that has to be given back before
  // the entries are dropped.
  for (std::list<PendingTexture>* list : {&pending_textures_, &textures_to_add_}) {
    for (PendingTexture& entry : *list) {
      if (entry.texture != nullptr) entry.texture->Release();
    }
    list->clear();
  }
  pad_source_.Reset();
  front_touch_source_.Reset();
  rear_touch_source_.Reset();
  motion_source_.Reset();
  remote_source_.Reset();
  // The layers' root widgets are the environment's own. One that still
  // holds pages stays: its pages belong to whoever opened them and leave it
  // when they go.
  for (auto& [layer, root] : layer_map_) {
    // Only roots without children are deleted; null entries are passed over.
    if (root != nullptr && root->child_count_ == 0) delete root;
  }
  layer_map_.clear();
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
    // Drops the old storage and then reserves room for 8 watchers in each list.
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

int32_t Environment::FindModeIdByName(const DisplayModeEntry* table, int32_t count,
                                      const ResourceId& name) {
  if (table == nullptr || count <= 0) return -1;
  // The first matching row wins, and within a row the full name is tried before the base name. A
  // base name yields the family, such as 9 for landscape, instead of a mode id. No match gives -1.
  for (int32_t i = 0; i < count; ++i) {
    if (table[i].name.id == name.id) return ModeId(table[i]);
    if (table[i].baseName.id == name.id) return ModeFamily(table[i]);
  }
  return -1;
}

ResourceId Environment::GetModeName(const DisplayModeEntry* table, int32_t count, int32_t id) {
  if (table != nullptr && count > 0) {
    // The reverse of FindModeIdByName with the same precedence: an id of 10 that matches no mode
    // up to that row returns the base name of the first portrait row.
    for (int32_t i = 0; i < count; ++i) {
      if (ModeId(table[i]) == id) return table[i].name;
      if (ModeFamily(table[i]) == id) return table[i].baseName;
    }
  }
  return ResourceId("", 0);
}

ListenerTable* Environment::TouchSource(int32_t panel) const {
  if (panel == 0) return front_touch_source_.Get();
  if (panel == 1) return rear_touch_source_.Get();
  return nullptr;
}

int32_t Environment::RegisterPadSource() {
  // A second call reports success without adding the listener twice. After a failed attempt the
  // flag stays false, so a later call tries again.
  if (pad_registered_) return 0;
  const int32_t result = InputManager::AddListener(pad_source_);
  pad_registered_ = result >= 0;
  return result;
}

Rect Environment::ScreenViewRect() const {
  return screen_view_ != nullptr ? screen_view_->screenRect_ : Rect();
}

int32_t Environment::SetMotionSample(const float* sample) {
  // A null sample keeps the previous one and still returns 0. Otherwise four floats are read, so
  // the array must hold at least that many.
  if (sample != nullptr) {
    motion_sample_present_ = 1;
    motion_sample_ = Vector4(sample[0], sample[1], sample[2], sample[3]);
  }
  return 0;
}

// Without a camera the angle is 0.
float Environment::GetCameraAngle() { return camera_ != nullptr ? camera_->GetAngle(0) : 0.0f; }

}  // namespace qel::widget
