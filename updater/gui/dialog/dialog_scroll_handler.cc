/*
 * Ties a dialog's scroll view to its content and to the pixel grid of the screen. Each set of bar
 * values goes through the base presenter first, then may trigger a scroll, and last sets how the
 * bars fade from the axes that can scroll. Choosing the render mode is a separate path, run only
 * through CheckAlignment or SetRenderMode.
 */
#include "updater/gui/dialog/dialog_scroll_handler.h"

#include <cmath>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/maths/rect.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"

namespace updater::gui {
namespace {

constexpr float kGrid = 32.0f;
constexpr float kGridOffset = 16.0f;

// The test is exact: 48 + 16 = 64 passes, 40 + 16 = 56 leaves 24 and fails, and so does a fraction
// of a pixel.
bool OnGrid(float value) { return std::fmod(value + kGridOffset, kGrid) == 0.0f; }

}  // namespace

bool IsOnDialogGrid(float centre_y, float height) {
  const float half = height / 2.0f;
  return OnGrid(centre_y + half) && OnGrid(centre_y - half);
}

void DialogScrollHandler::ApplyBarValues(const qel::widget::BarValues& values) {
  ScrollBarPresenter::ApplyBarValues(values);
  if (view_->IsKindOf(qel::widget::ScrollView::StaticTypeName()) != 0) {
    qel::widget::WidgetBase* content = view_->GetChildContainer();
    qel::widget::WidgetBase* first = content != nullptr ? content->first_child_ : nullptr;
    // Returns before last_height_ is stored, so the scroll still happens on a later call once
    // there is content.
    if (first == nullptr || first->IsBeingDeleted()) return;
    const float height = view_->GetSize(0).y;
    if (height != last_height_) {
      // Remembered first: scrolling presents the bars again.
      last_height_ = height;
      view_->ScrollTo(qel::Vector2(0.0f, -height / 2.0f), nullptr);
    }
  }
  if (view_->GetScrollAxes() != 0) {
    view_flags_ |= kDialogScrollBarsFlag;
    view_->SetBarFadeoutTime(-1.0f);
  } else {
    view_flags_ &= ~kDialogScrollBarsFlag;
    view_->SetBarFadeoutTime(0.0f);
  }
}

void DialogScrollHandler::CheckAlignment() {
  const qel::Rect rect = view_->GetScreenRect();
  SetRenderMode(IsOnDialogGrid(rect.GetCenter().y, rect.GetHeight()) ? 0 : 1);
}

void DialogScrollHandler::SetRenderMode(uint32_t mode) {
  render_mode_ = mode & 0xF;
  for (int32_t i = 0; i < view_->draw_objects_.Count(); ++i) {
    qel::DrawObj* object = view_->draw_objects_[i].drawObj();
    if (object == nullptr) continue;
    object->SetRenderState((object->GetRenderState() & ~0xFu) | render_mode_);
  }
}

}  // namespace updater::gui
