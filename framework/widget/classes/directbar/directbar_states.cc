// The direct bar's states: each part's target look and the animations that
// take it there. Closed: only the launch button, the rest faded out and the
// background shrunk to the bar's edge. Open and tracking: the background
// grows first to a thin full-height strip and then overshoots to its full
// size while the labels wait and then slide in. Hidden: everything fades.
#include <memory>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/directbar/directbar.h"

namespace qel::widget {
namespace {

// Colours run linearly; closing, hiding and the first phase of an opening ease out, and the second
// phase of an opening overshoots.
constexpr uint32_t kCurveLinear = 0;
constexpr uint32_t kCurveEaseOut = 0x15;
constexpr uint32_t kCurveOvershoot = 0x20;
constexpr uint32_t kModeAppend = 0;
constexpr uint32_t kModeReplace = 2;
constexpr uint8_t kHitAreaExtent = 3;
// The closed look's colour animations outlast the moves by a fifth.
constexpr float kClosedFadeFactor = 1.2f;
// Share of an opening spent on its first phase.
constexpr float kOpenFirstPhase = 0.4f;

// Exact comparison is enough: a target starts as a copy of the current look, so a value no state
// changes stays identical and starts no animation.
bool SameXyz(const Vector4& a, const Vector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameColour(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
Vector4 Xyz(const Vector4& v) { return Vector4(v.x, v.y, v.z, 0.0f); }

// Position and size are held with w cleared; the w of the colour is the part's opacity.
struct PartLook {
  Vector4 position;
  Vector4 size;
  Vector4 colour;
};

}  // namespace

void Directbar::AnimatePart(uint8_t slot, uint32_t property_key, const Vector4& target,
                            uint32_t curve, float ms, uint32_t mode) {
  (void)AnimateDrawObj(slot, property_key, target,
                       TimerOrNone(curve, 0, kTimerRepeatForever, ms, nullptr), mode);
}

// Works out a target look for each existing part and animates only the properties that differ,
// apart from the closed state's colours. It does not write bar_state_, so the caller keeps that in
// step. Bit 0 of the type word picks the side the labels slide to: set is positive x, clear is
// negative.
void Directbar::AnimateToState(int32_t state, float duration_ms) {
  const float w = size_.x;
  const float ly = launch_button_y_;
  const float side = (type_word_ & 1) != 0 ? 1.0f : -1.0f;
  const float d = duration_ms;
  // Tracking outside has no look of its own: the bar keeps the open look while the finger is away.
  // Values out of range are ignored in the same way.
  if (state == kDirectbarTrackingOutside || state < 0 || state > kDirectbarHidden) return;

  if (state == kDirectbarClosed) {
    // Closing ends any tracking, so a later press can start anew, and shrinks the touch area to
    // the launch button. Opening widens it to the whole bar; hiding leaves it as it was.
    tracked_pointer_ = -1;
    (void)SetHitArea(kHitAreaExtent,
                     Vector4(kDirectbarLaunchButtonSize, kDirectbarLaunchButtonSize, 0.0f, 0.0f),
                     Vector4(0.0f, ly, 0.0f, 0.0f));
  } else if (state == kDirectbarOpen || state == kDirectbarTracking) {
    (void)SetHitArea(kHitAreaExtent, size_, Vector4());
  }
  // With a duration of 300 ms the first phase takes 120 and the second 180, so the two together
  // fill the whole duration.
  const float d1 = kOpenFirstPhase * d;
  const float d2 = d - d1;

  for (uint8_t slot = 0; slot < kDirectbarPartCount; ++slot) {
    DrawObj* part = WidgetBase::GetDrawObj(slot);
    if (part == nullptr) continue;
    const PartLook now{Xyz(part->GetPos()), Xyz(part->GetSize()), part->GetColorVector()};
    PartLook target = now;
    // This relies on the slot numbering: every slot up to the marker's slides sideways, so a part
    // numbered below it would slide too.
    const bool slides = slot <= kDirectbarPartMarker;
    const bool button = slot == kDirectbarPartLaunchButton;
    switch (state) {
      case kDirectbarClosed:
        target.colour.w = button ? 1.0f : 0.0f;
        if (button) {
          target.size = Vector4(kDirectbarLaunchButtonSize, kDirectbarLaunchButtonSize, 0.0f, 0.0f);
          target.position.y = ly;
        }
        if (slot == kDirectbarPartBackground) target.size = Vector4();
        // With a bar 100 wide and bit 0 clear, the part goes to x = -50.
        if (slides) target.position.x = side * w * 0.5f;
        // Every part's colour is animated, even where it is already there.
        AnimatePart(slot, kDrawObjKeyColour, target.colour, kCurveLinear,
                    kClosedFadeFactor * d, kModeReplace);
        if (!SameXyz(target.size, now.size)) {
          AnimatePart(slot, kDrawObjKeySize, target.size, kCurveEaseOut, d, kModeReplace);
        }
        if (!SameXyz(target.position, now.position)) {
          AnimatePart(slot, kDrawObjKeyPosition, target.position, kCurveEaseOut, d, kModeReplace);
        }
        break;
      case kDirectbarOpen:
      case kDirectbarTracking:
        // The balloon and its text belong to the selection: SelectItem() shows them and
        // ClearSelection() takes them away.
        if (slot == kDirectbarPartBalloon || slot == kDirectbarPartBalloonText) break;
        if (slot == kDirectbarPartBackground) {
          target.position.x = 0.0f;
          target.size = size_;
          target.colour.w = 1.0f;
        } else if (slides) {
          // The inset is a tenth of the part's own width, not the bar's: a label 80 wide rests at
          // x = 8 or -8.
          target.position.x = side * 0.1f * now.size.x;
          target.colour.w = 1.0f;
        } else if (button) {
          // The button gives way to the open bar: it fades and shrinks to nothing at its own
          // height.
          target.position.y = ly;
          target.size = Vector4();
          target.colour.w = 0.0f;
        }
        if (!SameColour(target.colour, now.colour)) {
          AnimatePart(slot, kDrawObjKeyColour, target.colour, kCurveLinear, d1, kModeReplace);
        }
        // The w of now.size was cleared by Xyz(), while the background's target is size_ as it
        // stands, so a w set there also counts as a change.
        if (!SameXyz(target.size, now.size) || target.size.w != now.size.w) {
          part->SetSize(now.size);
          // The height is reached first and the width grows by only 10. A background going from
          // nothing to 200 by 400 is 10 by 400 after the first phase.
          AnimatePart(slot, kDrawObjKeySize,
                      Vector4(now.size.x + 10.0f, target.size.y, 0.0f, 0.0f), kCurveEaseOut, d1,
                      kModeReplace);
          // Appended, so that it follows the first phase; replacing would cut that phase off.
          AnimatePart(slot, kDrawObjKeySize, target.size, kCurveOvershoot, d2, kModeAppend);
        }
        if (!SameXyz(target.position, now.position)) {
          // A pause for the first phase, then the slide.
          AnimatePart(slot, kDrawObjKeyPosition, now.position, kCurveEaseOut, d1, kModeAppend);
          // The slide starts together with the second phase of the background's growth and ends
          // with it.
          AnimatePart(slot, kDrawObjKeyPosition, target.position, kCurveOvershoot, d2,
                      kModeAppend);
        }
        break;
      case kDirectbarHidden:
        // Like the closed look, but the button goes as well, and the colours take the plain
        // duration and are skipped where already right.
        target.colour.w = 0.0f;
        if (slot == kDirectbarPartBackground) target.size = Vector4();
        if (slides) target.position.x = side * w * 0.5f;
        if (button) {
          target.size = Vector4();
          target.position.y = ly;
        }
        if (!SameColour(target.colour, now.colour)) {
          AnimatePart(slot, kDrawObjKeyColour, target.colour, kCurveLinear, d, kModeReplace);
        }
        if (!SameXyz(target.size, now.size)) {
          AnimatePart(slot, kDrawObjKeySize, target.size, kCurveEaseOut, d, kModeReplace);
        }
        if (!SameXyz(target.position, now.position)) {
          AnimatePart(slot, kDrawObjKeyPosition, target.position, kCurveEaseOut, d, kModeReplace);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace qel::widget
