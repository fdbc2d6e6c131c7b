// The context's render state, viewports, targets and scenes.
//
// State is kept GL-like and turned into platform calls when a value changes
// or a scene is set up. A scene on an unchanged target and region is reused
// by every BeginScene until something closes it, so consecutive passes on
// one target share one GPU scene.
#include <algorithm>
#include <cstring>

#include "framework/graphics/arl/rvx/clear_base.h"
#include "framework/graphics/arl/rvx/frame_buffer_copy.h"
#include "framework/graphics/arl/rvx/framebuffer_object.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_render_target_pool.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Sent in place of the stored compare values while the depth test is off.
constexpr uint32_t kDepthAlways = 0x1C00000;

// Holds a reference on a surface for a query.
class HeldSurface {
 public:
  // Null is accepted and takes no reference, so a query must test the holder with operator bool
  // before using the arrow.
  explicit HeldSurface(Surface* surface) : surface_(surface) {
    if (surface_ != nullptr) surface_->AddRef();
  }
  ~HeldSurface() {
    if (surface_ != nullptr) surface_->Release();
  }
  // A copy would release the surface a second time for a single AddRef.
  HeldSurface(const HeldSurface&) = delete;
  HeldSurface& operator=(const HeldSurface&) = delete;
  Surface* operator->() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }

 private:
  Surface* surface_;
};

// Replaces a counted pointer. The new surface gains its reference before the old one loses its
// own, so assigning the surface already in the slot cannot drop its last reference. A null surface
// just empties the slot.
void Assign(Surface** slot, Surface* surface) {
  if (surface != nullptr) surface->AddRef();
  if (*slot != nullptr) (*slot)->Release();
  *slot = surface;
}

}  // namespace

void QglContext::SetDrawColour(const float colour[4]) {
  std::memcpy(draw_colour_, colour, sizeof(draw_colour_));
}

void QglContext::SetClearColor(const float colour[4]) {
  std::memcpy(clear_colour_, colour, sizeof(clear_colour_));
  if (clear_ != nullptr) clear_->SetColor(colour);
}

void QglContext::Clear(uint32_t flags) {
  last_clear_flags_ = flags;
  if (clear_ != nullptr) clear_->clear(this, flags);
}

SharedRef<QglTexture>* QglContext::UnbindTarget(uint32_t flags) {
  // Without a frame-buffer copy object the answer is null as well, so callers must check the
  // pointer.
  return frame_buffer_copy_ != nullptr ? frame_buffer_copy_->PopTarget(this, flags) : nullptr;
}

void QglContext::BindTarget(const SharedRef<QglTexture>& texture) {
  if (frame_buffer_copy_ != nullptr) frame_buffer_copy_->PushTarget(this, texture);
}

void QglContext::ForgetSurface(const Surface* surface) {
  if (frame_buffer_copy_ != nullptr) frame_buffer_copy_->ForgetSurface(surface);
}

// ---- Viewports and scissor ----------------------------------------------------------

void QglContext::SetViewport(const int32_t rect[4]) {
  // Storing the rectangle in the top entry lets the next BeginScene apply it again, even when no
  // scene is set up now.
  std::memcpy(viewports_[viewport_depth_ - 1].viewport, rect, sizeof(int32_t) * 4);
  // scene_set_up_ stays 1 after an EndScene that keeps the scene open, so the change also reaches
  // such a scene. The flip to y down needs that scene's height.
  if (scene_set_up_ != 0) ApplyViewportTransform(rect, open_height_);
}

void QglContext::SetScissor(const int32_t rect[4]) {
  std::memcpy(viewports_[viewport_depth_ - 1].scissor, rect, sizeof(int32_t) * 4);
}

void QglContext::PushViewport() {
  if (viewport_depth_ >= 6) return;
  // viewport_depth_ counts the entries in use, so the top sits at viewport_depth_ - 1 and the copy
  // goes into the next free one, index 5 at most.
  viewports_[viewport_depth_] = viewports_[viewport_depth_ - 1];
  ++viewport_depth_;
}

void QglContext::PopViewport() {
  if (viewport_depth_ > 1) --viewport_depth_;
}

void QglContext::ApplyViewportTransform(const int32_t rect[4], int32_t target_height) {
  const auto w = static_cast<float>(rect[2] - rect[0]);
  const auto h = static_cast<float>(rect[3] - rect[1]);
  const float cx = static_cast<float>(rect[0]) + w / 2.0f;
  const float cy = static_cast<float>(rect[1]) + h / 2.0f;
  GpuDevice& gpu = Gpu();
  (void)gpu.SetState(gpu_context_, 'T', 0);
  (void)gpu.SetViewport(gpu_context_, cx, w / 2.0f, static_cast<float>(target_height) - cy,
                        -h / 2.0f, 0.5f, 0.5f);
}

// Flips y and sorts the corners, because the flip swaps top and bottom: (10, 20, 110, 70) on a
// height of 544 becomes x 10 to 110 and y 474 to 524. Without a colour surface there is nothing to
// clip.
void QglContext::ApplyClipRect(const int32_t r[4]) {
  if (open_color_surface_ == nullptr) return;
  const int32_t h = open_height_;
  (void)Gpu().ColorSurfaceSetClip(
      open_color_surface_, static_cast<uint32_t>(std::min(r[0], r[2])),
      static_cast<uint32_t>(std::min(h - r[1], h - r[3])),
      static_cast<uint32_t>(std::max(r[0], r[2])),
      static_cast<uint32_t>(std::max(h - r[1], h - r[3])));
}

void QglContext::SetClipTarget(int32_t width, int32_t height, void* color_surface) {
  // These three fields must be set first, since ApplyClipRect reads the height and the colour
  // surface from them.
  open_width_ = width;
  open_height_ = height;
  open_color_surface_ = color_surface;
  if (scissor_test_ != 0) {
    ApplyClipRect(viewports_[viewport_depth_ - 1].scissor);
    return;
  }
  // The clip is set on the colour surface itself, so with the scissor test off it is widened to
  // the whole target; otherwise a scissor from an earlier scene would stay in force.
  const int32_t whole[4] = {std::min(0, width), std::min(0, height), std::max(0, width),
                            std::max(0, height)};
  ApplyClipRect(whole);
}

// ---- Targets and scenes ---------------------------------------------------------------

int32_t QglContext::SetCurrentTarget(Surface* surface) {
  int32_t region[4] = {};
  // A null surface, or one that is no render target, leaves the region all zero.
  if (SurfaceRenderTarget* target = surface != nullptr ? surface->AsRenderTarget() : nullptr) {
    const int32_t* clip = target->GetClipRect();
    region[0] = std::min(clip[0], clip[2]);
    region[1] = std::min(clip[1], clip[3]);
    region[2] = std::max(clip[0], clip[2]);
    region[3] = std::max(clip[1], clip[3]);
  }
  // The region counts too: the same surface with moved clip corners needs a new scene.
  const bool changed = surface != current_target_surface_ ||
                       std::memcmp(region, current_region_, sizeof(region)) != 0;
  // The old surface may lose this reference while its scene is still open; open_surface_ holds a
  // reference of its own, which lasts until EndOpenScene has ended that scene.
  Assign(&current_target_surface_, surface);
  std::memcpy(current_region_, region, sizeof(region));
  if (changed && SceneOpen()) {
    scene_set_up_ = 0;
    EndOpenScene(nullptr);
  }
  return kSurfaceOk;
}

void QglContext::SetGpuTarget(FramebufferObject* target) {
  const bool changed = target != current_target_;
  // Kept as a plain pointer without a reference, so the object's owner must keep it alive while it
  // is current.
  current_target_ = target;
  if (changed && SceneOpen()) {
    scene_set_up_ = 0;
    EndOpenScene(nullptr);
  }
}

// Compares what the scene was opened on with what is bound now. After EndOpenScene the open side
// is empty, so any bound target counts as different and gets a new scene, while nothing bound
// compares equal and opens none.
bool QglContext::OpenSceneDiffers() const {
  return open_target_ != current_target_ || open_surface_ != current_target_surface_ ||
         std::memcmp(open_region_, current_region_, sizeof(open_region_)) != 0;
}

void QglContext::EndOpenScene(const QglSceneNotification* n) {
  const void* first = n != nullptr ? n->first : nullptr;
  const void* second = n != nullptr ? n->second : nullptr;
  // The same precedence as in ApplyTargetScene: with a framebuffer object the scene was begun on
  // the GPU directly, otherwise the surface's render target began it and must end it.
  if (open_target_ != nullptr) {
    (void)Gpu().EndScene(gpu_context_, first, second);
  } else if (open_surface_ != nullptr) {
    if (SurfaceRenderTarget* target = open_surface_->AsRenderTarget()) {
      (void)target->EndScene(first, second, nullptr);
    }
  }
  // Clearing the open fields makes SceneOpen false. The surface's reference goes only now, after
  // its scene has ended.
  open_target_ = nullptr;
  Assign(&open_surface_, nullptr);
  std::memset(open_region_, 0, sizeof(open_region_));
  open_width_ = 0;
  open_height_ = 0;
  open_color_surface_ = nullptr;
}

void QglContext::BeginScene(uint32_t flags) {
  scene_begun_ = 1;
  // When nothing differs the open scene is reused, and the flags given here have no effect.
  if (OpenSceneDiffers()) {
    // The old scene must end before the open fields are overwritten, because EndOpenScene uses
    // them to choose what to end.
    if (SceneOpen()) {
      scene_set_up_ = 0;
      EndOpenScene(nullptr);
    }
    open_target_ = current_target_;
    Assign(&open_surface_, current_target_surface_);
    std::memcpy(open_region_, current_region_, sizeof(open_region_));
    ApplyTargetScene(flags);
  }
  // Comes last because ApplyTargetScene sets the open_height_ that the flip needs. It also runs
  // for a reused scene, whose top viewport may have changed through a push or pop.
  ApplyViewportTransform(viewports_[viewport_depth_ - 1].viewport, open_height_);
}

void QglContext::ApplyTargetScene(uint32_t flags) {
  scene_set_up_ = 1;
  GpuDevice& gpu = Gpu();
  // A framebuffer object takes precedence over a bound surface.
  if (open_target_ != nullptr) {
    void* color = open_target_->GetColorSurface();
    int32_t width = 0;
    int32_t height = 0;
    open_target_->GetSceneSize(&width, &height);
    // Done before the early returns below, so the open size is known to the viewport transform
    // even when the pass is dropped.
    SetClipTarget(width, height, color);
    const FramebufferSlot& color_slot = open_target_->GetSlot(FramebufferObject::kColor);
    // A missing colour surface is an error only if the slot has something bound to it; a target
    // with an empty colour slot goes on without colour.
    if (color == nullptr && (color_slot.texture || color_slot.override_record)) {
      // The colour level's surface record, made on first use, found no
      // room: the pass has nowhere to draw, and is dropped as one without a
      // render target is.
      tovKernelPrintf("[ERROR]QglContext::BeginScene: no colour surface for %dx%d\n", width,
                      height);
      return;
    }
    TovRvxRenderTarget* target = nullptr;
    // With no current slot or no pool, target stays null and the pass is dropped below, just as
    // when the pool has none to give.
    if (open_target_->HasCurrentSlot() && render_target_pool_ != nullptr) {
      target = render_target_pool_->Get(width, height, 0);
    }
    if (target == nullptr) {
      tovKernelPrintf("[ERROR]QglContext::BeginScene: no render target for %dx%d\n", width,
                      height);
      return;
    }
    void* depth = open_target_->GetDepthStencilSurface();
    if (const int32_t rc =
            gpu.BeginScene(gpu_context_, flags, target, nullptr, nullptr, nullptr, color, depth);
        rc < 0) {
      tovKernelPrintf("[ERROR]QglContext::BeginScene: %08x\n", static_cast<uint32_t>(rc));
    }
    return;
  }
  if (open_surface_ != nullptr) {
    SurfaceRenderTarget* target = open_surface_->AsRenderTarget();
    // The surface stays recorded as open, but with size zero and no colour surface; EndOpenScene
    // makes the same check and skips the platform call.
    if (target == nullptr) {
      open_width_ = open_height_ = 0;
      open_color_surface_ = nullptr;
      return;
    }
    // The clip goes on the surface's current buffer, and the render target then begins the scene
    // itself.
    SetClipTarget(open_surface_->GetWidth(), open_surface_->GetHeight(),
                  target->GetColorSurface(open_surface_->GetCurrentBuffer()));
    if (const int32_t rc = target->BeginScene(flags); rc < 0) {
      tovKernelPrintf("[ERROR]QglContext::BeginScene: %08x\n", static_cast<uint32_t>(rc));
    }
    return;
  }
  open_width_ = 0;
  open_height_ = 0;
  open_color_surface_ = nullptr;
}

void QglContext::EndScene(const QglSceneNotification* notification, uint8_t end) {
  scene_begun_ = 0;
  // With end 0 the notification is not used, and the scene stays open for a BeginScene on the same
  // target to continue.
  if (end == 0) return;
  scene_set_up_ = 0;
  EndOpenScene(notification);
}

void QglContext::FlushScene() {
  // scene_begun_ is left as it was: only BeginScene and EndScene change it here.
  if (!SceneOpen()) return;
  scene_set_up_ = 0;
  EndOpenScene(nullptr);
}

// ---- Capabilities and per-face state --------------------------------------------------

void QglContext::Enable(uint32_t capability) {
  GpuDevice& gpu = Gpu();
  switch (capability) {
    // Only recorded: GetBlendInfo carries it into the next blend record, so a fragment program
    // bound earlier is not affected.
    case 0: blending_ = 1; break;
    case 3:
      // The stored compare values are sent now because SetDepthFunc only records them while the
      // test is off.
      depth_test_ = 1;
      (void)gpu.SetState(gpu_context_, 'D', depth_func_[0]);
      (void)gpu.SetState(gpu_context_, 'D', depth_func_[1]);
      break;
    // Read by SetClipTarget, so it counts from the next scene set-up, not for a scene already
    // open.
    case 4: scissor_test_ = 1; break;
    case 8: switches_[0] = 1; (void)gpu.SetState(gpu_context_, 'B', 32768); break;
    case 9: switches_[1] = 1; (void)gpu.SetState(gpu_context_, 'C', 16384); break;
    case 10: switches_[2] = 1; (void)gpu.SetState(gpu_context_, 'A', 2048); break;
    default: break;
  }
}

void QglContext::Disable(uint32_t capability) {
  GpuDevice& gpu = Gpu();
  switch (capability) {
    case 0: blending_ = 0; break;
    case 3:
      // depth_func_ keeps the caller's values, so a later Enable can bring them back.
      depth_test_ = 0;
      (void)gpu.SetState(gpu_context_, 'D', kDepthAlways);
      (void)gpu.SetState(gpu_context_, 'D', kDepthAlways);
      break;
    case 4: scissor_test_ = 0; break;
    case 8: switches_[0] = 0; (void)gpu.SetState(gpu_context_, 'B', 0); break;
    case 9: switches_[1] = 0; (void)gpu.SetState(gpu_context_, 'C', 0); break;
    case 10: switches_[2] = 0; (void)gpu.SetState(gpu_context_, 'A', 0); break;
    default: break;
  }
}

bool QglContext::IsEnabled(uint32_t capability) const {
  switch (capability) {
    case 0: return blending_ != 0;
    case 3: return depth_test_ != 0;
    case 4: return scissor_test_ != 0;
    // Capabilities 8 to 10 map to indices 0 to 2; 9 reads switches_[1].
    case 8: case 9: case 10: return switches_[capability - 8] != 0;
    default: return false;
  }
}

void QglContext::SetDepthFunc(uint32_t compare, uint32_t faces) {
  for (int face = 0; face < 2; ++face) {
    if ((faces & (1u << face)) == 0) continue;
    depth_func_[face] = compare;
    // Sending the value while the test is off would undo the always-pass compare that Disable has
    // set.
    if (depth_test_ != 0) (void)Gpu().SetState(gpu_context_, 'D', compare);
  }
}

void QglContext::SetDepthWrite(uint8_t enable, uint32_t faces) {
  // The platform word is a disable bit, hence inverted: 0 lets depth writes through, 0x100000
  // stops them. The front face goes through 'G', the back face through 'E'.
  const uint32_t word = enable != 0 ? 0 : 0x100000;
  if ((faces & 1) != 0) {
    depth_write_[0] = enable;
    (void)Gpu().SetState(gpu_context_, 'G', word);
  }
  if ((faces & 2) != 0) {
    depth_write_[1] = enable;
    (void)Gpu().SetState(gpu_context_, 'E', word);
  }
}

void QglContext::SetCullMode(uint32_t mode) {
  face_mode_ = mode;
  (void)Gpu().SetState(gpu_context_, 'F', mode);
}

void QglContext::SetTwoSidedState(uint32_t value, uint32_t faces) {
  if ((faces & 1) != 0) {
    two_sided_[0] = value;
    (void)Gpu().SetState(gpu_context_, 'H', value);
  }
  if ((faces & 2) != 0) {
    two_sided_[1] = value;
    (void)Gpu().SetState(gpu_context_, 'I', value);
  }
}

void QglContext::SetColorMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  // Red and alpha alone give 2 | 1 = 3, all four give 15, the starting value. No platform call is
  // made; the mask takes effect through GetBlendInfo.
  colour_mask_ = static_cast<uint8_t>((red != 0 ? 2 : 0) | (green != 0 ? 4 : 0) |
                                      (blue != 0 ? 8 : 0) | (alpha != 0 ? 1 : 0));
}

void QglContext::SetBlendFactors(uint32_t source_colour, uint32_t destination_colour,
                                 uint32_t source_alpha, uint32_t destination_alpha) {
  // Source in the low four bits, destination in the high four: (4, 5, 1, 0) gives 0x54 for colour
  // and 0x01 for alpha, the starting values. Higher bits of the arguments are dropped.
  colour_factors_ = static_cast<uint8_t>((source_colour & 0xF) | (destination_colour & 0xF) << 4);
  alpha_factors_ = static_cast<uint8_t>((source_alpha & 0xF) | (destination_alpha & 0xF) << 4);
}

void QglContext::SetBlendEquation(uint32_t colour, uint32_t alpha) {
  // Colour in the low four bits, alpha in the high four; (1, 1) gives 0x11.
  blend_operations_ = static_cast<uint8_t>((colour & 0xF) | (alpha & 0xF) << 4);
}

TovRvxBlendInfo QglContext::GetBlendInfo() const {
  TovRvxBlendInfo info{};
  info.color_mask = colour_mask_;
  // Disabled blending is expressed by zero operations alone; the factors and the colour mask are
  // passed on unchanged.
  info.operations = blending_ != 0 ? blend_operations_ : 0;
  info.color_factors = colour_factors_;
  info.alpha_factors = alpha_factors_;
  return info;
}

void QglContext::ReserveRenderTargets(int32_t width, int32_t height, uint32_t flags,
                                      uint32_t count) {
  if (render_target_pool_ != nullptr) render_target_pool_->Reserve(width, height, flags, count);
}

// ---- Frame step and queries --------------------------------------------------------------

void QglContext::FrameTimeDelta() {
  FrameCounter::Increment();
  const uint64_t now = GetSystemTimeBase();
  // The subtraction is done on the 64-bit values, as a float could not hold a large time base
  // exactly; a step of 16667 gives 0.016667. Each call moves the base, so a second call in one
  // frame would shorten the step.
  frame_delta_ = static_cast<float>(now - time_base_) / 1e6f;
  time_base_ = now;
}

uint32_t QglContext::GetTargetSurfaceType() const {
  HeldSurface surface(current_target_surface_);
  if (!surface) return 0x2600;
  switch (surface->GetLayout()) {
    case 2: return 0x3200;
    case 3: return 0x2A00;
    default: return 0x2600;
  }
}

void QglContext::GetTargetSize(int32_t size[2]) const {
  HeldSurface surface(current_target_surface_);
  // The caller's array is left untouched without a surface, so it should be initialised
  // beforehand.
  if (!surface) return;
  size[0] = surface->GetWidth();
  size[1] = surface->GetHeight();
}

int32_t QglContext::GetTargetBytesPerPixel(int32_t out[2]) const {
  HeldSurface surface(current_target_surface_);
  if (!surface) return kSurfaceErrorBadState;
  int32_t bytes = 0;
  switch (surface->GetFormat()) {
    case 3: case 4: case 5: case 6: case 103: bytes = 4; break;
    case 7: bytes = 8; break;
    case 8: bytes = 16; break;
    case 14: case 15: bytes = 1; break;
    case 100: case 102: bytes = 2; break;
    case 101: bytes = 4; break;
    default:
      // No bytes per pixel: the pitch cannot be counted in pixels.
      tovKernelPrintf("[ERROR]QglContext::GetTargetBytesPerPixel: %08x\n",
                      static_cast<uint32_t>(kSurfaceErrorBadState));
      return kSurfaceErrorBadState;
  }
  // A pitch of 3840 at 4 bytes per pixel gives 960. This is the row length with any padding, which
  // can exceed the visible width.
  out[0] = surface->GetPitch() / bytes;
  out[1] = surface->GetHeight();
  return kSurfaceOk;
}

int32_t QglContext::GetTargetFormat() const {
  HeldSurface surface(current_target_surface_);
  return surface ? surface->GetFormat() : -1;
}

// ---- GPU target stack ----------------------------------------------------------------------

void QglContext::PushTargetStack() {
  if (target_depth_ >= 8) return;
  // The new top starts as a copy, so the current target does not change until SetTargetStackTop.
  targets_[target_depth_] = targets_[target_depth_ - 1];
  ++target_depth_;
}

void QglContext::SetTargetStackTop(FramebufferObject* target) {
  targets_[target_depth_ - 1] = target;
  SetGpuTarget(target);
}

void QglContext::PopTargetStack() {
  if (target_depth_ > 1) --target_depth_;
  // At depth 1 nothing is removed, but the bottom entry is still made current again. An open scene
  // ends only if this changes the target.
  SetGpuTarget(targets_[target_depth_ - 1]);
}

void QglContext::PushTargetLevel(FramebufferObject* target, const SharedRef<QglTexture>& texture,
                                 uint32_t level, uint32_t slot) {
  // The scene must close before BindLevel changes the slot. If target is already current,
  // SetGpuTarget sees no change and would leave the scene open on the old level.
  FlushScene();
  // Each level halves the size: width 256 at level 2 gives 64. A null texture gives an empty
  // rectangle.
  const int32_t w = texture ? texture->GetWidth() >> level : 0;
  const int32_t h = texture ? texture->GetHeight() >> level : 0;
  PushViewport();
  QglViewportEntry& top = viewports_[viewport_depth_ - 1];
  const int32_t rect[4] = {0, 0, w, h};
  std::memcpy(top.viewport, rect, sizeof(rect));
  std::memcpy(top.scissor, rect, sizeof(rect));
  if (target != nullptr) target->BindLevel(slot, texture, level);
  // Pushing before setting the top keeps the previous target one entry below, where PopTargetLevel
  // finds it.
  PushTargetStack();
  SetTargetStackTop(target);
}

void QglContext::PopTargetLevel() {
  PopTargetStack();
  PopViewport();
  // Taken as a copy because SetViewport and SetScissor write into this same entry, and memcpy must
  // not be given overlapping memory.
  const QglViewportEntry top = viewports_[viewport_depth_ - 1];
  SetViewport(top.viewport);
  SetScissor(top.scissor);
}

}  // namespace qel
