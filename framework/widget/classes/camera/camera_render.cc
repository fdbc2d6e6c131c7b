// Camera::Render: the per-frame walk of the page's widget tree.
//
// The walk visits the tree depth first. A widget whose show ratio is below
// 0.02 is skipped with its subtree. A widget that clips its children pushes
// its screen rectangle on the clip stacks (and queues the clip change) for
// the time of its subtree; under an empty clip the subtree is marked culled
// and not visited. Each widget is drawn before its children when it is
// drawn first, after them otherwise; drawing culls it against the current
// clip first. Every step that queues something (a draw, a clip change)
// advances the order record, whose layer and draw count make the sort key
// of what is queued, so that the pass replays the calls in walk order.
#include <algorithm>
#include <cmath>

#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/graphics/surface/surface.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/camera/camera_clip_call.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/transform/matrix_lanes.h"

namespace qel::widget {
namespace {

constexpr float kHiddenShowRatio = 0.02f;
constexpr float kNearDepthShare = 0.1f;
constexpr float kVisibleShare = 0.6f;
constexpr float kInsideShare = 0.5f;

void MarkCulledTree(WidgetBase* widget) {
  widget->state_flags2_ |= kFlag2OutsideView;
  for (WidgetBase* child = widget->first_child_; child != nullptr; child = child->next_sibling_) {
    MarkCulledTree(child);
  }
}

ClipSnap SnapOfMode(uint32_t mode) {
  switch (mode) {
    case 2:
      return ClipSnap::kInward;
    case 3:
      return ClipSnap::kNearest;
    default:
      return ClipSnap::kOutward;
  }
}

bool g_draw_whole_tree = false;

}  // namespace

void SetSubtreeFlags(WidgetBase* widget, bool on) {
  if (widget == nullptr) return;
  if (on) {
    widget->draw_flags_ |= kDrawFlagAlways;
  } else {
    widget->draw_flags_ &= static_cast<uint16_t>(~kDrawFlagAlways);
  }
  for (WidgetBase* child = widget->first_child_; child != nullptr; child = child->next_sibling_) {
    SetSubtreeFlags(child, on);
  }
}

void Camera::SetDrawWholeTree(bool on) { g_draw_whole_tree = on; }
bool Camera::DrawWholeTree() { return g_draw_whole_tree; }

class CameraWalk {
 public:
  // What the culling reads of the camera is taken once: the walk's draws
  // do not move the camera.
  explicit CameraWalk(Camera* camera)
      : camera_(camera),
        stacks_(CameraClipStacks::Get()),
        page_(camera->page()),
        view_(page_ != nullptr ? page_->screen_view() : nullptr),
        scene_(GetCurrentPrimaryRenderPass()),
        view_matrix_(camera->view_matrix_),
        distance_(camera->distance_),
        abs_sin_(camera->abs_sin_),
        inverse_scale_(camera->inverse_scale_) {}

  void Run() {
    if (page_ == nullptr) return;
    if (page_->camera_clip() != 0) {
      const Vector4 position = page_->GetPlacedPosition(0);
      const Vector4& size = page_->GetSize(0);
      PushB(camera_->ProjectRect(Rect(position.x, position.y, size.x, size.y), false),
            ClipSnap::kOutward);
    }
    if (g_draw_whole_tree) SetSubtreeFlags(page_, true);
    // The pass's entry list grows ten entries at a time; a scene about as
    // large as the last one gets its room in one step instead.
    if (scene_ != nullptr && scene_->entries.Capacity() < camera_->last_queued_) {
      (void)scene_->entries.Reserve(camera_->last_queued_);
    }
    CameraOrder order;
    Walk(page_, &order);
    camera_->first_scene_ = 0;
    if (scene_ != nullptr && scene_->entries.Count() > 0) {
      QueueRegionClip(CurrentTopB(), order);
      camera_->QueueBackgroundPass(scene_);
    }
    if (scene_ != nullptr) camera_->last_queued_ = scene_->entries.Count();
  }

 private:
  void Walk(WidgetBase* widget, CameraOrder* order) { Visit<false>(widget, order); }

  // One widget of the walk. kLeaf: a widget without children that does not
  // clip, visited in its parent's loop (most of a page's widgets are such
  // leaves) without the parts of the walk that it would skip anyway.
  template <bool kLeaf>
  [[gnu::always_inline]] void Visit(WidgetBase* widget, CameraOrder* order) {
    if (widget->show_ratio_ < kHiddenShowRatio) return;
    // The top layer covers the layer this widget draws at. The children's
    // record starts from a copy of the parent's top, which lies below the
    // children's own layer: without this a leaf deep in the tree would hand
    // its later siblings (and its parent's later siblings) a layer below the
    // one it drew at, and what follows it in the tree would sort under it.
    order->top_layer() = std::max(order->top_layer(), order->layer());
    const bool clips = !kLeaf && (widget->state_flags1_ & kFlag1TouchClip) != 0;
    if (clips) {
      EnterClip(widget, order);
      ++order->layer();
    }
    if (!clips || !stacks_.current().empty) {
      int32_t drawn = 0;
      const bool first = (widget->state_flags1_ & kFlag1DrawnFirst) != 0;
      if (first) {
        drawn = DrawWidget(widget, order);
        ++order->draw_count();
      }
      // Field by field: the record was just written word by word, and a
      // copy of it as a whole would wait for those stores.
      uint32_t children_top = order->top_layer();
      if (!kLeaf && widget->first_child_ != nullptr) {
        CameraOrder children;
        children.pass.layer = order->pass.layer + 1;
        children.pass.reserved = order->pass.reserved;
        children.pass.sequence = order->pass.sequence;
        children.copied = order->copied;
        for (WidgetBase* child = widget->first_child_; child != nullptr;
             child = child->next_sibling_) {
          if (child->first_child_ == nullptr && (child->state_flags1_ & kFlag1TouchClip) == 0) {
            Visit<true>(child, &children);
          } else {
            Walk(child, &children);
          }
        }
        children_top = children.top_layer();
      }
      order->layer() = children_top + 1;
      order->top_layer() = children_top + 1;
      if (!first) {
        drawn = DrawWidget(widget, order);
        ++order->draw_count();
      }
      if (drawn == 1) {
        (void)widget->DrawOverlay(&order->pass);
        ++order->draw_count();
      }
    } else {
      MarkCulledTree(widget);
    }
    if (clips) {
      LeaveClip(widget, order);
      ++order->layer();
    }
    order->top_layer() = std::max(order->top_layer(), order->layer());
  }

  // Culls the widget against the current clip and draws it when it is in
  // view (or always drawn); answers what its draw answered.
  int32_t DrawWidget(WidgetBase* widget, CameraOrder* order) {
    if (widget->delete_countdown_ != 0) return 0;
    order->pass.sequence = 0;
    const CurrentClip& clip = stacks_.current();
    bool visible = false;
    if (clip.empty) {
      widget->state_flags2_ |= kFlag2OutsideView;
    } else {
      visible = InView(widget, clip);
    }
    if (!visible && (widget->draw_flags_ & kDrawFlagAlways) == 0) return 0;
    if ((widget->draw_flags_ & kDrawModeMask) == kDrawModeDeferred) {
      page_->StoreDeferredOrder(widget, *order);
      return 0;
    }
    // A plain widget draws through the base slot, called directly.
    if (widget->IsPlainWidget()) return widget->WidgetBase::Draw(&order->pass);
    return widget->Draw(&order->pass);
  }

  // Sets the widget's culled and partly-outside flags; true when in view.
  bool InView(WidgetBase* widget, const CurrentClip& clip) {
    widget->EnsureMatrices();
    const Matrix4& world = widget->world_matrix_;
    const Vector4 v =
        TransformPoint(view_matrix_, Vector4(world.m[12], world.m[13], world.m[14], 1.0f));
    const float z = std::fabs(v.z);
    const float distance = distance_;
    if (z < distance * kNearDepthShare || z == 0.0f) {
      widget->state_flags2_ |= kFlag2OutsideView;
      return false;
    }
    const float f = distance / z;
    const float cx = std::fabs(v.x * f - clip.centre.x);
    const float cy = std::fabs(v.y * f - clip.centre.y);
    const Vector4& size = widget->size_;
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    // The half extent through the rotation rows of the world matrix.
    const float ex = std::max(std::fabs(world.m[0] * hx + world.m[4] * hy),
                              std::fabs(-world.m[0] * hx + world.m[4] * hy));
    const float ey = std::max(std::fabs(world.m[1] * hx + world.m[5] * hy),
                              std::fabs(-world.m[1] * hx + world.m[5] * hy));
    const float s = abs_sin_;
    const float sx = ex * inverse_scale_.x * f;
    const float sy = ey * inverse_scale_.y * f;
    const float half_x = sx * (1.0f - s) + sy * s;
    const float half_y = sy * (1.0f - s) + sx * s;
    const bool visible =
        cx - half_x < kVisibleShare * clip.size.x && cy - half_y < kVisibleShare * clip.size.y;
    if (!visible) {
      widget->state_flags2_ |= kFlag2OutsideView;
      return false;
    }
    widget->state_flags2_ &= static_cast<uint8_t>(~kFlag2OutsideView);
    if (cx - half_x < kInsideShare * clip.size.x && cy - half_y < kInsideShare * clip.size.y) {
      widget->state_flags3_ &= static_cast<uint8_t>(~kFlag3PartlyOutsideView);
    } else {
      widget->state_flags3_ |= kFlag3PartlyOutsideView;
    }
    return true;
  }

  void EnterClip(WidgetBase* widget, CameraOrder* order) {
    const uint32_t mode = widget->draw_flags_ & kDrawFlagClipModeMask;
    const Rect rect = camera_->ProjectRect(widget->GetScreenRect(), false);
    if (mode == 1) {
      QueueScissor(stacks_.PushA(rect), *order);
      ++order->draw_count();
    }
    QueueRegionClip(PushB(rect, SnapOfMode(mode)), *order);
  }

  void LeaveClip(WidgetBase* widget, CameraOrder* order) {
    const uint32_t mode = widget->draw_flags_ & kDrawFlagClipModeMask;
    if (mode == 1) {
      Rect top;
      if (!stacks_.PopA(&top)) top = DefaultViewport();
      QueueScissor(top, *order);
      ++order->draw_count();
    }
    Rect top;
    if (!stacks_.PopB(&top)) top = DefaultViewport();
    QueueRegionClip(top, *order);
  }

  const Rect& PushB(const Rect& rect, ClipSnap snap) {
    const float w = view_ != nullptr ? view_->screenRect_.GetWidth() : 0.0f;
    const float h = view_ != nullptr ? view_->screenRect_.GetHeight() : 0.0f;
    return stacks_.PushB(rect, snap, w, h);
  }

  Rect CurrentTopB() const {
    const Rect* top = stacks_.TopB();
    return top != nullptr ? *top : DefaultViewport();
  }

  static Rect DefaultViewport() {
    const ScreenView* view = GetDefaultScreenView();
    return view != nullptr ? view->visibleRect_
                           : Rect(0.0f, 0.0f, CameraClipStacks::kFallbackWidth,
                                  CameraClipStacks::kFallbackHeight);
  }

  void QueueRegionClip(const Rect& rect, const CameraOrder& order) {
    Queue(ClipCallKind::kRegion, rect, order);
  }
  void QueueScissor(const Rect& rect, const CameraOrder& order) {
    Queue(ClipCallKind::kScissor, rect, order);
  }

  // Only for a view drawn into a render target, and while the pass takes
  // calls: the rectangle goes into the target's pixels.
  void Queue(ClipCallKind kind, const Rect& rect, const CameraOrder& order) {
    if (scene_ == nullptr || !scene_->AcceptsCalls() || view_ == nullptr) return;
    Surface* target = view_->surface();
    if (target == nullptr || target->AsRenderTarget() == nullptr) return;
    const Rect& screen = view_->screenRect_;
    const float w = screen.GetWidth();
    const float h = screen.GetHeight();
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    const Rect pixels(rect, Vector2(screen.GetMinX(), screen.GetMaxY()), Vector2(1.0f, -1.0f),
                      Vector2(view_->surfaceSize_[0] / w, view_->surfaceSize_[1] / h));
    (void)scene_->QueueCall<CameraClipCall>(0, order.Key(), kind, pixels, target);
  }

  Camera* camera_;
  CameraClipStacks& stacks_;
  Page* page_;
  ScreenView* view_;
  RenderState* scene_;
  const Matrix4 view_matrix_;
  const float distance_;
  const float abs_sin_;
  const Vector2 inverse_scale_;
};

void Camera::Render() {
  CameraWalk walk(this);
  walk.Run();
}

}  // namespace qel::widget
