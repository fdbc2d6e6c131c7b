/*
 * Computes clip rectangles, keeps the stack of views being drawn, and owns the default view over
 * the display. Push ends drawing on the old top's surface before the new view's clip is set and
 * its drawing begun, and Pop does the reverse, so successful calls have to come in pairs. The
 * stack holds plain pointers: it neither owns views nor notices when one is deleted. Surfaces are
 * counted, and each view holds one reference to its own.
 */
#include "framework/widget/screen/screen_view.h"

#include <algorithm>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/screen/graphics_backend.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Owned here: CreateDefaultScreenView deletes the old view when it installs a new one, and
// DestroyDefaultScreenView deletes the last.
ScreenView* g_default_view = nullptr;
// Borrowed from the default view, whose reference keeps it alive, so it is replaced or cleared
// whenever that view goes.
Surface* g_display_surface = nullptr;

// The stack grows by 10 and shrinks by 10 when more than 20 slots are free.
Array<ScreenView*>& Stack() {
  static Array<ScreenView*> stack;
  return stack;
}

}  // namespace

ScreenView::ScreenView() {
  if (g_default_view != nullptr) {
    // SetSurface resets both rectangles to the surface's size, so the copies have to come after
    // it.
    Surface* previous = SetSurface(g_default_view->surface_);
    if (previous != nullptr) previous->Release();
    screenRect_ = g_default_view->screenRect_;
    visibleRect_ = g_default_view->visibleRect_;
  }
}

ScreenView::ScreenView(Surface* surface) {
  Surface* previous = SetSurface(surface);
  if (previous != nullptr) previous->Release();
}

ScreenView::ScreenView(const ScreenView* other) {
  if (other == nullptr) return;
  Surface* previous = SetSurface(other->surface_);
  if (previous != nullptr) previous->Release();
  screenRect_ = other->screenRect_;
  visibleRect_ = other->visibleRect_;
}

// Gives up the view's own reference. The stack is not searched, so a view must be off it before it
// is deleted.
ScreenView::~ScreenView() {
  if (surface_ != nullptr) surface_->Release();
}

// The old surface gets an extra reference first, so it outlives the Release below and can be
// handed to the caller. Passing the surface already held leaves the view's own reference alone,
// but still returns one that the caller has to release.
Surface* ScreenView::SetSurface(Surface* surface) {
  Surface* previous = surface_;
  if (previous != nullptr) previous->AddRef();
  if (surface != surface_) {
    if (surface_ != nullptr) surface_->Release();
    surface_ = surface;
    if (surface_ != nullptr) surface_->AddRef();
  }
  // Without a surface, the size and both rectangles keep their former values.
  if (surface_ == nullptr) return previous;
  surfaceSize_[0] = static_cast<float>(surface_->GetWidth());
  surfaceSize_[1] = static_cast<float>(surface_->GetHeight());
  screenRect_ = Rect(0.0f, 0.0f, surfaceSize_[0], surfaceSize_[1]);
  visibleRect_ = screenRect_;
  return previous;
}

// Scales the visible rectangle from screen units to surface pixels and turns y to point down from
// the top edge. With a 1920x1080 surface, a 960x540 screen and a visible rectangle of 480x270
// centred at (240, 135), both scales are 2, the centre lands on (1440, 270) and the clip is (960,
// 0, 1920, 540), the top right quarter.
std::array<int32_t, 4> ScreenView::ComputeClip() const {
  const float wa = screenRect_.GetWidth();
  const float ha = screenRect_.GetHeight();
  float min_x = 0.0f;
  float min_y = 0.0f;
  float max_x = surfaceSize_[0];
  float max_y = surfaceSize_[1];
  // A screen rectangle without area gives no scale: the clip covers the
  // whole surface.
  if (wa > 0.0f && ha > 0.0f) {
    const float sx = surfaceSize_[0] / wa;
    const float sy = surfaceSize_[1] / ha;
    const Vector2 c = visibleRect_.GetCenter();
    const float cx = (c.x + wa / 2.0f) * sx;
    const float cy = (ha / 2.0f - c.y) * sy;
    const float w = std::max(0.0f, visibleRect_.GetWidth() * sx);
    const float h = std::max(0.0f, visibleRect_.GetHeight() * sy);
    // Corners are held to the surface before they become integers, so that
    // a visible rectangle beyond it cannot wrap the unsigned maximum.
    min_x = std::clamp(cx - w / 2.0f, 0.0f, surfaceSize_[0]);
    min_y = std::clamp(cy - h / 2.0f, 0.0f, surfaceSize_[1]);
    max_x = std::clamp(cx + w / 2.0f, 0.0f, surfaceSize_[0]);
    max_y = std::clamp(cy + h / 2.0f, 0.0f, surfaceSize_[1]);
  }
  return {static_cast<int32_t>(min_x), static_cast<int32_t>(min_y),
          static_cast<int32_t>(static_cast<uint32_t>(max_x)),
          static_cast<int32_t>(static_cast<uint32_t>(max_y))};
}

// A surface that is no render target gets no clip, but its drawing is begun all the same.
void ScreenView::ApplyClipAndBegin() {
  if (surface_ == nullptr) return;
  const std::array<int32_t, 4> clip = ComputeClip();
  if (SurfaceRenderTarget* target = surface_->AsRenderTarget(); target != nullptr) {
    target->SetClipRect(clip[0], clip[1], clip[2], clip[3], 0);
  }
  (void)surface_->BeginDraw();
}

// A view already on top is stacked a second time without ending or beginning its drawing, which
// lets nested users of one view push and pop freely. When the old top fails to end, the new view
// is not stacked, so a Pop for it would remove another caller's entry.
int32_t ScreenView::Push(ScreenView* view) {
  if (view == nullptr) return -1;
  ScreenView* top = StackTop();
  int32_t result = 0;
  if (top == view) {
    result = 1;
  } else {
    if (top != nullptr && top->surface_ != nullptr) {
      result = top->surface_->EndDraw();
      if (result < 0) return result;
    }
    view->ApplyClipAndBegin();
  }
  (void)Stack().PushBack(view);
  return result;
}

int32_t ScreenView::Pop(ScreenView* view) {
  if (view == nullptr) return -1;
  Array<ScreenView*>& stack = Stack();
  // The top entry goes whichever view was passed; the argument only tells whose drawing to end.
  if (!stack.IsEmpty()) (void)stack.Resize(stack.Count() - 1);
  ScreenView* below = StackTop();
  // The same view is still in use one level down, so its drawing goes on undisturbed.
  if (below == view) return 1;
  int32_t result = 0;
  if (view->surface_ != nullptr) result = view->surface_->EndDraw();
  // If ending fails, the view below is not begun again, though the entry above it is already gone.
  if (result >= 0 && below != nullptr) below->ApplyClipAndBegin();
  return result;
}

// A surface already flagged as cleared is left alone. The default flags 0xF0 give mask 4 + 1 = 5,
// colour and depth.
int32_t ScreenView::Clear() {
  if ((clearFlags_ & 0xF0) == 0 || surface_ == nullptr) return 0;
  if ((surface_->GetFlags() & Surface::kFlagCleared) != 0) return 0;
  const uint32_t mask = ClearMask(clearFlags_);
  const float colour[4] = {clearColour_.x, clearColour_.y, clearColour_.z, clearColour_.w};
  (void)surface_->Clear(colour, mask);
  return 0;
}

int32_t ScreenView::StackCount() { return Stack().Count(); }

ScreenView* ScreenView::StackTop() {
  Array<ScreenView*>& stack = Stack();
  return stack.IsEmpty() ? nullptr : stack[stack.Count() - 1];
}

void ScreenView::EmptyStack() {
  (void)Stack().Resize(0);
}

void ScreenView::FreeStack() { Stack().Destroy(); }

int32_t CreateDefaultScreenView(int32_t display_width, int32_t display_height,
                                uint32_t display_word, int32_t screen_width,
                                int32_t screen_height, int32_t display_mode) {
  Surface* display =
      GraphicsBackend::Get().CreateDisplaySurface(display_width, display_height, display_mode);
  // A view without the display it was asked for would draw every frame into
  // nothing. (A size of 0 asks for none: a start of the widgets that shows
  // nothing, as tests make.)
  if (display == nullptr && display_width > 0 && display_height > 0) return kWidgetNoMemory;
  GlobalPtr<ScreenView> made = MakeGlobal<ScreenView>(display);
  if (made == nullptr) {
    // The view there was (if any) stays the default.
    if (display != nullptr) display->Release();
    return kWidgetNoMemory;
  }
  ScreenView* view = made.Detach();
  view->displayWidth_ = display_width;
  // These words are only stored on the view; the clip uses the surface's own size.
  view->displayHeight_ = display_height;
  view->displayWord_ = display_word;
  view->autoDelete_ = 0;
  delete g_default_view;
  g_default_view = view;
  g_display_surface = view->surface();
  // Replaces the rectangles taken from the surface. A 1920x1080 screen on a 3840x2160 display then
  // gives ComputeClip a scale of 2. A size below 1 in either direction keeps the surface's size.
  if (screen_width > 0 && screen_height > 0) {
    view->screenRect_ = Rect(0.0f, 0.0f, static_cast<float>(screen_width),
                             static_cast<float>(screen_height));
    view->visibleRect_ = view->screenRect_;
  }
  if (QglContext* context = QglContext::Get(); context != nullptr && display != nullptr) {
    (void)context->SetCurrentTarget(display);
  }
  TouchPanel::ToScreenCoords(static_cast<uint32_t>(display_width),
                             static_cast<uint32_t>(display_height));
  TouchPanel::SetScreenMapping(0, 0, static_cast<uint32_t>(screen_width),
                               static_cast<uint32_t>(screen_height));
  // Drops every stacked pointer, since one of them may name the default view just deleted.
  ScreenView::FreeStack();
  // The creator's reference ends here, which leaves the new view's as the one that keeps the
  // display surface.
  if (display != nullptr) display->Release();
  return 0;
}

// The stack is dropped before the view, so no entry outlives what it points to.
int32_t DestroyDefaultScreenView() {
  ScreenView::FreeStack();
  delete g_default_view;
  g_default_view = nullptr;
  g_display_surface = nullptr;
  return 0;
}

ScreenView* GetDefaultScreenView() { return g_default_view; }

Surface* GetDisplaySurface() { return g_display_surface; }

}  // namespace qel::widget
