// Page: construction and teardown, registration with the environment, the
// camera, the display entries, the background widgets and the page's pad
// and display-mode events.
#include "framework/widget/classes/page/page.h"

#include <algorithm>

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

// Every category from pad to notify except focus: a page never takes the
// focus itself.
constexpr uint32_t kPageCategories = 0xBF0 | 0xF000;
constexpr uint32_t kPadPress = 0x11;
constexpr uint32_t kCameraTurnCurve = 3;

}  // namespace

const WidgetClassDescription kPageClass{kPageTypeName, nullptr, nullptr, {}};

Page::Page(Environment* environment, int32_t priority, int32_t creation_flags)
    : WidgetClass(nullptr, creation_flags) {
  mode_ = 0;
  scene_ = CreatePass("Scene", kSceneBufferBytes, kSceneOrder);
  (void)SetScreen(this);
  (void)SetAdjust(4, 4, 4);
  (void)SetEnvironment(environment);
  (void)AttachToScreen(priority);
  accepted_mask_ |= kPageCategories;
  (void)SetState(kWidgetStateInitialising, -1);
  gesture_flags_ = 0;
  child_hit_block_ = 0;
  pre_hit_mode_ = 2;
  post_hit_mode_ = 2;
  state_flags1_ &= static_cast<uint8_t>(~kFlag1PageOverride);
  SetMode(0);
}

Page::~Page() {
  ForgetFocusWidget();
  GiveUp(&scene_);
  GiveUp(&scene_bg_);
  entries_.clear();
  if (camera_ != nullptr) {
    // The camera is a child and outlives this part of the page.
    camera_->SetScreenView(nullptr);
    camera_->set_page(nullptr);
    camera_ = nullptr;
  }
  delete screen_view_;
  screen_view_ = nullptr;
  if (environment_ != nullptr) (void)environment_->RemoveRootWidget(this);
  priority_ = -1;
  background_.clear();
}

PageInterface* Page::CreateTopScreen(Environment* environment) {
  GlobalPtr<Page> page = MakeGlobal<Page>(environment, 0, -1);
  if (page == nullptr) return nullptr;
  // The top screen goes when the environment empties its layers. One that
  // found no room for its layer's root would be in none, and nothing would
  // ever free it: without its layer there is no top screen.
  if (page->parent_ == nullptr) {
    tovKernelPrintf("[ERROR]Page: no memory for the top screen's layer\n");
    return nullptr;
  }
  page->camera_clip_ = 0;
  return page.Detach();
}

Page* Page::FromWidget(WidgetBase* widget) {
  if (widget == nullptr || widget->IsKindOf(kPageTypeName) == 0) return nullptr;
  return dynamic_cast<Page*>(widget);
}

RenderState* Page::CreatePass(const char* name, int32_t bytes, uint32_t order) {
  SharedRef<EffectSceneLists>& lists = GetEffectSceneLists();
  if (lists.Get() == nullptr) return nullptr;
  return lists->CreateState(String(name), order, kRenderStateBracketScene, bytes);
}

void Page::GiveUp(RenderState** pass) {
  if (*pass != nullptr) {
    // A dead pass is never drawn again, and the scene lists free it only
    // at their next update, which may come after graphics have stopped (or
    // never, when the pass was never made active and kept filling). Its
    // records hold references (the clip calls on the display surface):
    // they are given back now, while what they refer to is still there.
    (*pass)->DestroyCalls();
    (*pass)->mode = kPassModeDead;
  }
  *pass = nullptr;
}

void Page::Flush(RenderState* pass) {
  SharedRef<EffectSceneLists>& lists = GetEffectSceneLists();
  if (pass != nullptr && lists.Get() != nullptr) lists->Render(pass);
}

int32_t Page::AttachToScreen(int32_t priority) {
  if (environment_ == nullptr) return kWidgetRefused;
  if (priority_ >= 0) (void)environment_->RemoveRootWidget(this);
  priority_ = std::clamp(priority, 0, kPageMaxPriority);
  // Without room for its layer's root the page stays off the screen.
  if (const int32_t rc = environment_->AddRootWidget(this, priority_, nullptr); rc < 0) return rc;
  if (screen_view_ == nullptr) {
    const ScreenView* from =
        environment_->screen_view_ != nullptr ? environment_->screen_view_ : GetDefaultScreenView();
    GlobalPtr<ScreenView> made = MakeGlobal<ScreenView>(from);
    if (made == nullptr) return kWidgetNoMemory;
    screen_view_ = made.Detach();
  }
  const int32_t id = environment_->current_mode_id_;
  if (id < 0) {
    const DisplayModeEntry* entry = environment_->FindEntryById(id);
    Vector4 size = GetSize(0);
    if (AdjustMode(0) == 4) {
      size.x = entry != nullptr ? static_cast<float>(entry->screenWidth)
                                : screen_view_->screenRect_.GetWidth();
    }
    if (AdjustMode(1) == 4) {
      size.y = entry != nullptr ? static_cast<float>(entry->screenHeight)
                                : screen_view_->screenRect_.GetHeight();
    }
    (void)SetSize(size);
  } else {
    (void)ApplyOrientation(static_cast<int8_t>(id), 1, IsEntryEnabled(id));
  }
  (void)AnimateCamera(0.0f);
  return kWidgetOk;
}

int32_t Page::AnimateCamera(float duration_ms) {
  if (environment_ == nullptr || environment_->current_mode_ == nullptr || camera_ == nullptr) {
    return kWidgetRefused;
  }
  std::unique_ptr<Timer> timer;
  if (duration_ms > 0.0f) timer = NewWidgetTimer(duration_ms, kCameraTurnCurve);
  const float a = environment_->current_mode_->rotation;
  const PageOrientationEntry* entry = FindEntry(environment_->current_mode_id_);
  const bool held = entry != nullptr && entry->word == 0;
  switch (environment_->rotate_camera_) {
    case 0:
      camera_->SetAngle(held ? 0.0f : -a, std::move(timer));
      break;
    case 1:
      camera_->SetAngle(held ? a : 0.0f, std::move(timer));
      break;
    default:
      break;
  }
  return kWidgetOk;
}

Camera* Page::SetCamera(Camera* camera) {
  Camera* previous = camera_;
  if (previous != nullptr) {
    previous->SetScreenView(nullptr);
    previous->set_page(nullptr);
  }
  camera_ = camera;
  if (camera != nullptr) {
    camera->set_page(this);
    camera->SetScreenView(screen_view_);
    (void)AnimateCamera(0.0f);
  }
  return previous;
}

const PageOrientationEntry* Page::FindEntry(int32_t id) const {
  for (const PageOrientationEntry& e : entries_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const PageOrientationEntry* Page::GetOrientationEntries(int32_t* count) {
  if (count != nullptr) *count = static_cast<int32_t>(entries_.size());
  return entries_.data();
}

uint8_t Page::IsEntryEnabled(int32_t id) {
  const PageOrientationEntry* entry = FindEntry(id);
  return entry == nullptr || entry->enable != 0 ? 1 : 0;
}

bool Page::SetSceneOrder(int32_t order) {
  if (scene_ == nullptr) return false;
  scene_->order = static_cast<uint32_t>(order);
  return true;
}

bool Page::SetSceneBackgroundOrder(int32_t order) {
  if (scene_bg_ == nullptr) return false;
  scene_bg_->order = static_cast<uint32_t>(order);
  return true;
}

void Page::CreateSceneBackground() {
  if (scene_bg_ == nullptr) scene_bg_ = CreatePass("SceneBg", kSceneBgBufferBytes, kSceneBgOrder);
}

void Page::AppendSceneWidget(WidgetBase* widget) {
  if (widget != nullptr) background_.push_back(BackgroundWidget{widget, CameraOrder{}});
}

void Page::RemoveBackgroundWidget(WidgetBase* widget) {
  const auto it = std::find_if(background_.begin(), background_.end(),
                               [widget](const BackgroundWidget& b) { return b.widget == widget; });
  if (it == background_.end()) return;
  background_.erase(it);
  if (background_.empty()) GiveUp(&scene_bg_);
}

void Page::StoreDeferredOrder(WidgetBase* widget, const CameraOrder& order) {
  for (BackgroundWidget& b : background_) {
    if (b.widget == widget) {
      b.order = order;
      return;
    }
  }
}

int32_t Page::OnPad(WidgetEvent* event) {
  (void)EventHandler::OnPad(event);
  if (event != nullptr && event->Code() == kPadPress) {
    const uint32_t button = event->data & 0xFF;
    if (button == kPageButtonACode) (void)FireCallback(kPageButtonA, event);
    if (button == kPageButtonBCode) (void)FireCallback(kPageButtonB, event);
  }
  return kWidgetOk;
}

int32_t Page::OnCategory2000(WidgetEvent* event) {
  if (event == nullptr) return kWidgetOk;
  switch (event->Code()) {
    case 0x2001:
      if (event->param[0] == 0) (void)FireCallback(0x100006, event);
      if (event->param[0] == 1) (void)FireCallback(0x100007, event);
      break;
    case 0x2002:
      (void)FireCallback(0x100008, event);
      break;
    case 0x2003:
      (void)FireCallback(0x100009, event);
      break;
    default:
      (void)FireCallback(kPageFrameOther, event);
      break;
  }
  return kWidgetOk;
}

void Page::Destroy() {
  SetMode(0);
  WidgetBase::Destroy();
}

}  // namespace qel::widget
