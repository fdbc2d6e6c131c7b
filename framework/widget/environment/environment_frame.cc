// The environment's per-frame steps (all but the input dispatch), its
// display-mode changes and its pending textures.
#include <cmath>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/draw_obj_hooks.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/environment/environment_hooks.h"
#include "framework/widget/screen/graphics_backend.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {


namespace {

// Carries the environment through a frame: Update settles the widget trees and the draw order,
// UpdateDisplayMode decides whether the frame is drawn, and the widget, render and effect steps
// follow. They share screens_, the flat page list that RebuildDrawOrder refills whenever
// draw_order_dirty_ is set, and frame_active_, which UpdateDisplayMode sets and PrepareNextFrame
// clears. Texture assignments wait in a list until their loader is ready, with two side lists for
// changes made during the walk. Shutdown goes through FlushPending and further Updates until
// IsIdle answers 1.
constexpr float kModeChangeMs = 500.0f;
constexpr uint32_t kModeChangeCurve = 3;
constexpr float kHiddenShowRatio = 0.02f;

// One hook for the whole process, shared by all environments.
ApplyPendingTextureFunction g_apply_pending_texture = nullptr;

// A page counts as hidden without a parent or while the parent's cumulative ratio is below 0.02;
// exactly 0.02 is visible. For a page in screens_ the parent is the root widget of its layer.
uint8_t HiddenFlag(WidgetBase* page) {
  WidgetBase* parent = page->parent_;
  return parent == nullptr || parent->cumulative_show_ratio_ < kHiddenShowRatio ? 1 : 0;
}

// Gives back the reference the entry holds. The pointer is nulled, so a second call on the same
// entry does nothing.
void ReleaseTexture(PendingTexture& entry) {
  if (entry.texture != nullptr) entry.texture->Release();
  entry.texture = nullptr;
}

bool Matches(const PendingTexture& entry, WidgetBase* widget, uint8_t index, uint8_t sub_index) {
  return entry.widget == widget && entry.index == index && entry.subIndex == sub_index;
}

}  // namespace

void SetApplyPendingTextureFunction(ApplyPendingTextureFunction function) {
  g_apply_pending_texture = function;
}

ApplyPendingTextureFunction GetApplyPendingTextureFunction() { return g_apply_pending_texture; }

void Environment::Update() {
  // The hits of the last frame are saved before anything in this frame can change them.
  for (auto& panel : pointers_) {
    for (PointerTouchState& state : panel) state.previousHit = state.hit;
  }
  std::list<PendingAttachment> attachments;
  // The list is swapped out first, so a page queued while another is being attached waits for the
  // next Update and does not disturb this loop.
  attachments.swap(pending_attachments_);
  for (const PendingAttachment& attachment : attachments) {
    (void)attachment.page->SetEnvironment(this);
    (void)attachment.page->AttachToScreen(attachment.priority);
  }
  RunTreeOperations();
  UpdateTouchMargins();
  ProcessPendingWidgetDeletes();
  for (auto it = layer_map_.begin(); it != layer_map_.end();) {
    WidgetBase* root = it->second;
    // A root whose countdown has run out only leaves the map here, without a delete; the branch
    // below deletes a root that has lost its last page. Both mark the draw order dirty, so the
    // RebuildDrawOrder further down drops the layer's pages from screens_ within this same Update.
    if (root != nullptr && root->CountDownDeletion() != 0) {
      it = layer_map_.erase(it);
      draw_order_dirty_ = 1;
      continue;
    }
    if (root == nullptr || root->child_count_ == 0) {
      delete root;
      it = layer_map_.erase(it);
      draw_order_dirty_ = 1;
      continue;
    }
    ++it;
  }
  CountDownDetachedDeletions();
  UpdateTouchWatchers();
  RebuildDrawOrder();
  UpdateModeChange();
  UpdatePendingTextures();
}

// Does nothing unless the order is marked dirty, which makes it cheap to call several times a
// frame. Queued tree operations run first because the order is read from the child lists.
void Environment::RebuildDrawOrder() {
  if (draw_order_dirty_ == 0) return;
  RunTreeOperations();
  screens_.clear();
  // The numbers rise from the highest layer downwards, and only when a page has the object and
  // accepts the number. If the second of three pages has no scene object, the first gets 300 and
  // the third 301.
  int32_t scene_order = 300;
  int32_t background_order = 100;
  ForEachScreenPage([&](PageInterface* page) {
    screens_.push_back(page);
    if (page->HasSceneObject() && page->SetSceneOrder(scene_order)) ++scene_order;
    if (page->HasSceneBackground() && page->SetSceneBackgroundOrder(background_order)) {
      ++background_order;
    }
  });
  // The watchers are moved out and inserted one by one into the other array, since their keys have
  // to be worked out anew for the new page order. The reference old must be taken before current
  // flips, because CurrentWatchers() then names the other array.
  Array<WatchEntry>& old = CurrentWatchers();
  touch_watchers_.current ^= 1;
  Array<WatchEntry> previous = std::move(old);
  (void)old.Reserve(8);
  CurrentWatchers().Destroy();
  (void)CurrentWatchers().Reserve(8);
  for (const WatchEntry& entry : previous) (void)InsertTouchWatcher(entry.widget, entry.passThrough);
  draw_order_dirty_ = 0;
}

void Environment::UpdateModeChange() {
  if (mode_change_timer_ != nullptr) {
    // When the timer has ended, the closing event goes out and control falls through, so a request
    // that came in during the change starts in this same call. While the timer runs the function
    // returns early, and of several requests only the last id survives.
    if (mode_change_timer_->GetState() == kTimerStateEnded) {
      mode_change_timer_.reset();
      WidgetEvent event(kDisplayModeEvent, kEventRouteScreens, kEventPhaseRouted, 0, 1,
                        static_cast<uint32_t>(current_mode_id_), 0, 0);
      (void)event_queue_.Post(event);
    } else {
      (void)mode_change_timer_->Evaluate();
      return;
    }
  }
  if (requested_mode_id_ < 0) return;
  const int32_t id = requested_mode_id_;
  // The request is used up before it is checked, so an unknown id or the present mode is dropped
  // and not tried again.
  requested_mode_id_ = -1;
  if (mode_table_ == nullptr || id == current_mode_id_) return;
  const DisplayModeEntry* entry = FindEntryById(id);
  if (entry == nullptr) return;
  const int32_t old_id = current_mode_id_;
  current_mode_id_ = id;
  current_mode_ = entry;
  // The former setting is needed below: the camera turns back to 0 only if rotation was on before,
  // and an unrotated camera is left alone.
  const uint8_t old_rotate = rotate_camera_;
  rotate_camera_ = rotate_camera_request_;
  (void)event_queue_.Post(WidgetEvent(kDisplayModeEvent, kEventRouteScreens, kEventPhaseRouted, 0,
                                      0, static_cast<uint32_t>(id),
                                      static_cast<uint32_t>(old_id), 500));
  mode_change_timer_ = NewWidgetTimer(kModeChangeMs, 0);
  if (camera_ != nullptr) {
    if (rotate_camera_ == 1) {
      camera_->SetAngle(entry->rotation, NewWidgetTimer(kModeChangeMs, kModeChangeCurve));
    } else if (rotate_camera_ == 0 && old_rotate != 0) {
      camera_->SetAngle(0.0f, NewWidgetTimer(kModeChangeMs, kModeChangeCurve));
    }
  }
  ForEachScreenPage([&](PageInterface* page) {
    // Pages that use the environment's own camera are skipped, as that camera has been dealt with
    // above.
    if (camera_ != nullptr && page->GetCamera() == camera_) return;
    (void)page->AnimateCamera(kModeChangeMs);
    if (page->IsEntryEnabled(id) == 0) {
      (void)page->ApplyOrientation(static_cast<int8_t>(id), 1, 0);
    } else {
      (void)page->SetOrientation(static_cast<int8_t>(id),
                                 NewWidgetTimer(kModeChangeMs, kModeChangeCurve), 1);
    }
  });
}

// ---- Pending textures.

int32_t Environment::AddPendingTexture(WidgetBase* widget, TextureLoader* texture, uint8_t index,
                                       uint8_t sub_index) {
  // The entry keeps a plain widget pointer, so a widget on its way out is refused;
  // RemovePendingTexturesOf has to clear the others before they are freed.
  if (widget == nullptr || widget->delete_countdown_ != 0) return kWidgetRefused;
  // This reference belongs to the list entry and is given back by ReleaseTexture when the entry
  // goes.
  if (texture != nullptr) texture->AddRef();
  const PendingTexture entry{texture, widget, index, sub_index};
  (processing_textures_ != 0 ? textures_to_add_ : pending_textures_).push_back(entry);
  return kWidgetOk;
}

// During the walk in UpdatePendingTextures an entry of the main list is only noted for removal,
// because erasing it could invalidate the iterator the walk stands on. The add list is not being
// walked, so its entry can go at once.
int32_t Environment::RemovePendingTexture(WidgetBase* widget, uint8_t index, uint8_t sub_index) {
  if (processing_textures_ != 0) {
    for (auto it = textures_to_add_.begin(); it != textures_to_add_.end(); ++it) {
      if (Matches(*it, widget, index, sub_index)) {
        ReleaseTexture(*it);
        textures_to_add_.erase(it);
        break;
      }
    }
  }
  for (auto it = pending_textures_.begin(); it != pending_textures_.end(); ++it) {
    if (!Matches(*it, widget, index, sub_index)) continue;
    if (processing_textures_ != 0) {
      textures_to_remove_.push_back(PendingTexture{nullptr, widget, index, sub_index});
    } else {
      ReleaseTexture(*it);
      pending_textures_.erase(it);
    }
    return kWidgetOk;
  }
  return kWidgetRefused;
}

void Environment::RemovePendingTexturesOf(WidgetBase* widget) {
  if (processing_textures_ != 0) {
    for (auto it = textures_to_add_.begin(); it != textures_to_add_.end();) {
      if (it->widget == widget) {
        ReleaseTexture(*it);
        it = textures_to_add_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto it = pending_textures_.begin(); it != pending_textures_.end();) {
    if (it->widget != widget) {
      ++it;
    } else if (processing_textures_ != 0) {
      textures_to_remove_.push_back(PendingTexture{nullptr, widget, it->index, it->subIndex});
      ++it;
    } else {
      ReleaseTexture(*it);
      it = pending_textures_.erase(it);
    }
  }
}

// The caller owns the added reference and has to release it. The main list is searched first, so
// during a walk an older entry is found before one just added; entries without a texture are
// passed over.
TextureLoader* Environment::FindPendingTexture(WidgetBase* widget, uint8_t index,
                                               uint8_t sub_index) {
  for (std::list<PendingTexture>* list : {&pending_textures_, &textures_to_add_}) {
    if (list == &textures_to_add_ && processing_textures_ == 0) break;
    for (PendingTexture& entry : *list) {
      if (Matches(entry, widget, index, sub_index) && entry.texture != nullptr) {
        entry.texture->AddRef();
        return entry.texture;
      }
    }
  }
  return nullptr;
}

// Hands each ready texture to the hook. The hook may add or remove assignments, so
// processing_textures_ sends those changes to the side lists until the walk is over.
void Environment::UpdatePendingTextures() {
  if (pending_textures_.empty() && textures_to_add_.empty()) return;
  processing_textures_ = 1;
  for (auto it = pending_textures_.begin(); it != pending_textures_.end();) {
    if (it->texture == nullptr || it->texture->GetState() != kTextureLoaderReady) {
      ++it;
      continue;
    }
    // Without a hook the answer is kWidgetOk, so the entry is dropped once its loader is ready.
    const int32_t result = g_apply_pending_texture != nullptr
                               ? g_apply_pending_texture(it->widget, it->texture, it->index,
                                                         it->subIndex)
                               : kWidgetOk;
    // Any other result keeps the entry, and the hook is tried again on the next call.
    if (result == kWidgetOk || result == kWidgetTextureGone) {
      ReleaseTexture(*it);
      it = pending_textures_.erase(it);
    } else {
      ++it;
    }
  }
  // The flag must be cleared before the removals run, or RemovePendingTexture would only note them
  // again.
  processing_textures_ = 0;
  std::list<PendingTexture> removals;
  removals.swap(textures_to_remove_);
  for (const PendingTexture& removal : removals) {
    (void)RemovePendingTexture(removal.widget, removal.index, removal.subIndex);
  }
  // The additions join after the removals. If the hook removes a slot's entry and adds a new one,
  // and the walk then erases the old entry, the noted removal finds nothing; joined earlier, the
  // new entry would be the one dropped.
  pending_textures_.splice(pending_textures_.end(), textures_to_add_);
}

// ---- Display and drawing.

void Environment::UpdateDisplayMode() {
  GraphicsBackend& backend = GraphicsBackend::Get();
  Surface* display = GetDisplaySurface();
  if (display != nullptr) {
    backend.BeginFrameLocked(display);
    display_state_ = backend.DisplayState(display);
  } else {
    display_state_ = 0;
  }
  // Only display state 1 makes the frame active; Render and the effect steps depend on this flag.
  frame_active_ = display_state_ == 1 ? 1 : 0;
  if (drawing_suspended_ != 0) {
    if (ScreenView::Push(screen_view_) >= 0) (void)ScreenView::Pop(screen_view_);
    frame_active_ = 0;
  }
}

// A page's UpdateWidget must not rebuild the draw order itself, since that clears the vector being
// walked. Marking it dirty is enough, as the rebuild follows the loop and the matrix hand-over
// then uses the new list.
void Environment::UpdateWidgets() {
  for (PageInterface* page : screens_) page->UpdateWidget();
  DrawObjHooks::SetRedrawCount(2);
  RebuildDrawOrder();
  // The highlight is placed after the pages have updated, so it takes this frame's positions, and
  // before the matrices are handed over.
  UpdateFocusHighlight(-1, 0.0f);
  for (PageInterface* page : screens_) page->HandOverMatrices();
  UpdateTouchRegions();
  DrawObjHooks::SetRedrawCount(1);
}

void Environment::Render() {
  // The rebuild comes before the active check, so the order is kept up to date on frames that draw
  // nothing too.
  RebuildDrawOrder();
  if (frame_active_ == 0) return;
  if (camera_ != nullptr) {
    if (QglContext* context = QglContext::Get(); context != nullptr) {
      MatrixStack* stacks[3] = {&context->View(), &context->Projection(), &context->Model()};
      const Matrix4* matrices[2] = {&camera_->GetViewMatrix(), &camera_->GetProjectionMatrix()};
      for (int32_t i = 0; i < 3; ++i) {
        // The top entry is overwritten, not pushed, so a stack that is still empty has to be
        // skipped.
        if (stacks[i]->GetDepth() == 0) continue;
        MatrixStackEntry& top = stacks[i]->Top();
        // Indexes 0 and 1 take the camera's view and projection, with the identity marks cleared;
        // index 2, the model stack, starts from identity with both marks set.
        top.matrix = i < 2 ? *matrices[i] : Matrix4::Identity();
        top.identity = i < 2 ? 0 : 1;
        top.inverse_identity = i < 2 ? 0 : 1;
        top.index = stacks[i]->GetDepth() - 1;
      }
    }
  }
  EffectFrameSteps& effects = EffectFrameSteps::Get();
  effects.SetWaveMode();
  effects.UpdateWorld();
  effects.SetEarthMode();
  effects.PageTurnFrame();
  effects.PrepareParticles();
  effects.UpdatePanelModes();
  effects.BeginSceneListsFrame();
  // All backgrounds are drawn in a pass of their own before the earth, the panels and any page's
  // scene.
  for (PageInterface* page : screens_) {
    if (page->HasSceneBackground()) page->RenderSceneBackground(HiddenFlag(page));
  }
  effects.RenderEarthPasses();
  effects.RenderPanelWorld();
  for (PageInterface* page : screens_) page->RenderScene(HiddenFlag(page));
  effects.RenderPanels();
  if (QglContext* context = QglContext::Get(); context != nullptr) context->FlushScene();
  effects.SubmitParticles();
  effects.DrawWidgetSurfaces();
  GraphicsBackend::Get().CallRenderHooks();
}

void Environment::UpdateEffects() {
  EffectFrameSteps& effects = EffectFrameSteps::Get();
  if (frame_active_ != 0) {
    effects.RenderWaveSecond();
    effects.UpdateWave();
    effects.UpdateParticles();
  }
  GraphicsBackend& backend = GraphicsBackend::Get();
  // The flip and the end of the frame happen even when nothing was drawn; only the wave and
  // particle steps above need an active frame.
  if (Surface* display = GetDisplaySurface(); display != nullptr) {
    backend.FlipLocked(display);
    backend.EndFrame(display);
    display_state_ = backend.DisplayState(display);
  } else {
    display_state_ = 0;
  }
  // This comes last because it still reads frame_active_ for the frame just shown and then clears
  // it.
  PrepareNextFrame();
}

void Environment::PrepareNextFrame() {
  ScreenView::EmptyStack();
  ScreenView* view = GetDefaultScreenView();
  const int32_t pushed = ScreenView::Push(view);
  Surface* display = GetDisplaySurface();
  GraphicsBackend& backend = GraphicsBackend::Get();
  EffectFrameSteps& effects = EffectFrameSteps::Get();
  if (pushed == 0 && display != nullptr) {
    const int32_t mode_state = backend.ModeState(display);
    if (mode_state == 0 || mode_state == 1) {
      // With the wave on in an active frame the backend is told to skip its next clear, and the
      // view is not cleared here either.
      if (effects.IsWaveEnabled() != 0 && frame_active_ != 0) {
        backend.SkipNextClear(display);
      } else {
        (void)view->Clear();
      }
    }
  }
  // The pop is tied to the result of the push, so a failed push does not unbalance the stack.
  if (pushed == 0) (void)ScreenView::Pop(view);
  if (frame_active_ != 0) {
    effects.RenderWaveFirst();
    effects.AdvanceSceneLists();
  }
  if (QglContext* context = QglContext::Get(); context != nullptr) context->FlushScene();
  // A frame therefore starts inactive and draws nothing until UpdateDisplayMode has set the flag
  // again.
  frame_active_ = 0;
}

// Waits for the vertical blank first and for the flip last. A missing view or display surface
// gives -1, and a negative GraphicsFrame result is passed on, so each of them ends the main loop.
int32_t Environment::UpdateTiming() {
  FrameTimer::WaitVblank();
  ScreenView* view = GetDefaultScreenView();
  if (view == nullptr) return -1;
  GraphicsBackend& backend = GraphicsBackend::Get();
  if (view->displayWidth_ > 0) {
    const int32_t result =
        backend.GraphicsFrame(view->displayWidth_, view->displayHeight_, view->displayWord_);
    if (result < 0) return result;
  }
  Surface* display = GetDisplaySurface();
  if (display == nullptr) return -1;
  backend.WaitFlip(display);
  return 0;
}

void Environment::BeginFrame() {
  (void)GraphicsBackend::Get().GraphicsBeginFrame();
  FrameTimer::Update();
}

// An environment that merely has no layers is not idle: closed_ must have been set by
// FlushPending. The list of detached deletions is global, so widgets waiting there hold this back
// too.
uint8_t Environment::IsIdle() const {
  return layer_map_.empty() && pending_attachments_.empty() && closed_ != 0 &&
                 WidgetGlobals::DetachedDeletions().empty()
             ? 1
             : 0;
}

// Starts the shutdown but does not finish it: the emptied roots are deleted by a later Update.
// Attachments still queued are not dropped either; Update attaches them, and another call here
// then destroys those pages.
void Environment::FlushPending() {
  if (layer_map_.empty() && pending_attachments_.empty() && closed_ != 0) return;
  // The queues are emptied before the widgets are destroyed, so events already waiting are not
  // delivered to them.
  deferred_events_.Clear();
  pending_events_.Clear();
  (void)event_queue_.Clear();
  for (auto& [layer, root] : layer_map_) {
    if (root == nullptr) continue;
    for (WidgetBase* child = root->first_child_; child != nullptr;) {
      // The next sibling is read before Destroy, which may change the child's links.
      WidgetBase* next = child->next_sibling_;
      child->Destroy();
      child = next;
    }
  }
  // Suspended drawing makes UpdateDisplayMode keep the frames inactive, and closed_ stops the
  // focus highlight.
  drawing_suspended_ = 1;
  closed_ = 1;
}

}  // namespace qel::widget
