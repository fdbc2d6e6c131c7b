// Page: the two render operations.
#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Clips the view's surface to the view and clears it when the clip is
// freshly applied.
void OpenView(ScreenView* view) {
  if (ScreenView::ApplyClip(view) == 0) (void)view->Clear();
}

}  // namespace

bool Page::MayDraw(uint8_t skip) {
  if (camera_ == nullptr || skip != 0 || paused_ != 0 || screen_view_ == nullptr) return false;
  return !(skip_when_faded_ != 0 && cumulative_show_ratio_ < kPageFadedShowRatio);
}

void Page::RaiseRenderCallback(int32_t id) {
  if (callback_lists_.empty()) return;
  WidgetEvent event(kEventNotify, kEventRouteTarget, kEventPhaseDirect, 0, 0, 0, 0, 0);
  (void)FireCallback(id, &event);
}

int32_t Page::RenderBackgroundPass(uint8_t skip) {
  if (scene_bg_ == nullptr) return kWidgetOk;
  if (!MayDraw(skip)) {
    Flush(scene_bg_);
    return kWidgetRefused;
  }
  OpenView(screen_view_);
  SetCurrentRenderPasses(scene_, scene_bg_);
  if (scene_bg_->AcceptsCalls()) camera_->QueueBackgroundPass(scene_bg_);
  for (BackgroundWidget& b : background_) (void)b.widget->Draw(&b.order.pass);
  Flush(scene_bg_);
  SetCurrentRenderPasses(nullptr, nullptr);
  (void)ScreenView::ReleaseClip(screen_view_);
  return kWidgetOk;
}

int32_t Page::RenderMainPass(uint8_t skip) {
  if (!MayDraw(skip)) {
    Flush(scene_);
    return kWidgetRefused;
  }
  RaiseRenderCallback(kPageBeforeRender);
  OpenView(screen_view_);
  if (camera_->PrepareView(screen_view_) < 0) {
    Flush(scene_);
  } else {
    SetCurrentRenderPasses(scene_, nullptr);
    camera_->Render();
    Flush(scene_);
    SetCurrentRenderPasses(nullptr, nullptr);
  }
  (void)ScreenView::ReleaseClip(screen_view_);
  RaiseRenderCallback(kPageAfterRender);
  return kWidgetOk;
}

}  // namespace qel::widget
