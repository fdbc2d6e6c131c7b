// DialogScrollHandler: the bar presenter a dialog gives its scroll view. It
// presents the bars as any view does, then keeps a plain scroll view's
// content scrolled to its top edge whenever the view's height changes, and
// shows the bars only while the view can scroll.
//
// It also decides how the view's content is filtered: a view whose top and
// bottom edges fall on the 32-pixel grid of the screen (counted from 16
// pixels in) is drawn without filtering (render mode 0), any other with it
// (1).
#pragma once

#include <cstdint>

#include "framework/widget/classes/scroll_view_base/scroll_bar_presenter.h"

namespace qel::widget {
class ScrollViewBase;
}  // namespace qel::widget

namespace updater::gui {

// The view flag the handler sets while the view can scroll.
inline constexpr uint32_t kDialogScrollBarsFlag = 0x10;

class DialogScrollHandler : public qel::widget::ScrollBarPresenter {
 public:
  // The view is borrowed; it owns the handler.
  explicit DialogScrollHandler(qel::widget::ScrollViewBase* view) : view_(view) {}

  void ApplyBarValues(const qel::widget::BarValues& values) override;

  // Projects the view to the screen and sets the render mode from where its
  // edges fall.
  void CheckAlignment();
  // The low four bits of the view's render-mode word: the filtering bits of
  // the render state of every draw object the view holds.
  void SetRenderMode(uint32_t mode);

  uint32_t render_mode() const { return render_mode_; }
  uint32_t view_flags() const { return view_flags_; }
  float last_height() const { return last_height_; }

 private:
  qel::widget::ScrollViewBase* view_;
  float last_height_ = -1.0f;
  uint32_t render_mode_ = 0;
  uint32_t view_flags_ = 0;
};

// True when the edges of a rectangle of the given centre y and height both
// lie 16 pixels before a whole multiple of 32.
bool IsOnDialogGrid(float centre_y, float height);

}  // namespace updater::gui
