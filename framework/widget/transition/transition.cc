/*
 * Plays a widget's in and out transitions, chosen by a kind number. StartIn and StartOut turn the
 * kind into a family, take a snapshot of the widget in Start, and then either write the end values
 * at once or queue timed changes through the widget's own setters. Kinds 25 to 28 go to PlayPose
 * instead, which moves the widget between two rows of the pose table. The snapshot has to come
 * before the first setter, because the targets are worked out from the values it holds. StartIn
 * and StartOut return a time in milliseconds that includes the caller's delay, and they lock input
 * according to it.
 */
#include "framework/widget/transition/transition.h"

#include <memory>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/timer/curve_timer.h"
#include "framework/runtime/timer/two_curve_timer.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"

namespace qel::widget {

// PosesOf names these rows by index, so a row inserted in the middle would change what kinds 25 to
// 28 play. There is no y here: PlayPose keeps the widget's own. Rows 2 and 4 differ only in their
// last value.
const TransitionPose kTransitionPoseTable[kTransitionPoseCount] = {
    {700.0f, 200.0f, -1.2566371f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {-116.0f, -150.0f, 1.5707964f, 0.15f},
    {-116.0f, -150.0f, 1.8535396f, 0.0f},
    {-116.0f, -150.0f, 1.5707964f, 0.0f},
};

namespace {

// Keys with hold masks: position x only, position z only, scale x only,
// scale y only.
constexpr uint32_t kKeyPositionX = 0x0E010000;
// In these masks a set bit holds a component and the clear one lets it move: 0x0E is 1110, leaving
// bit 0 (x) free, 0x0D is 1101, leaving y free, and 0x0B is 1011, leaving z free.
constexpr uint32_t kKeyPositionZ = 0x0B010000;
constexpr uint32_t kKeyScaleX = 0x0E010005;
constexpr uint32_t kKeyScaleY = 0x0D010005;
constexpr uint32_t kReplace = 2;
constexpr float kPoseMs = 500.0f;

// The values index kTimings, so the order here and the order of its rows must stay the same.
enum Family {
  kDefault,
  kSwing,
  kFade,
  kSlideUp,
  kSlideDown,
  kPop,
  kZoom,
  kEdgeTop,
  kEdgeBottom,
  kEdgeLeft,
  kEdgeRight,
  kPose,
};

// Kinds that share a family may still differ later: SlideOffset tells 5 from 6 and 7 from 8, and
// EdgeForm tells the edge kinds apart. Kinds 9 and 10 play alike.
Family FamilyOf(uint32_t kind) {
  switch (kind) {
    case 3:
      return kSwing;
    case 4:
      return kFade;
    case 5:
    case 6:
      return kSlideUp;
    case 7:
    case 8:
      return kSlideDown;
    case 9:
    case 10:
      return kPop;
    case 12:
      return kZoom;
    case 13:
    case 17:
    case 21:
      return kEdgeTop;
    case 2:
    case 14:
    case 18:
    case 22:
      return kEdgeBottom;
    case 15:
    case 19:
    case 23:
      return kEdgeLeft;
    case 16:
    case 20:
    case 24:
      return kEdgeRight;
    case 25:
    case 26:
    case 27:
    case 28:
      return kPose;
    // Kinds 0, 1, 11 and anything above 28 end here, so an unknown kind still gets a transition
    // and never reaches the pose lookup.
    default:
      return kDefault;
  }
}

// The place of an edge kind in its three: 0 relative, 1 to the origin,
// 2 from where it is (kind 2 counts as 14).
int32_t EdgeForm(uint32_t kind) {
  // Without this line the unsigned 2 - 13 would wrap to a huge number. For the other edge kinds
  // the division gives the form: 16 gives 3 / 4 = 0, 17 gives 4 / 4 = 1, 24 gives 11 / 4 = 2. The
  // result means something only for edge kinds.
  if (kind == 2) return 0;
  return static_cast<int32_t>((kind - 13) / 4);
}

// Empty when the heap has no room: the step then takes its value at once.
std::unique_ptr<Timer> T(uint32_t curve, float ms) { return NewWidgetTimer(ms, curve); }

// What the tables read of the widget when the transition starts.
struct Start {
  explicit Start(WidgetBase& widget) : w(widget) {
    // GetPosition(0) leaves the layout offset out and SetPosition adds it back for an aligned
    // widget, so p can be handed back unchanged to restore the place.
    p = w.GetPosition(0);
    s = w.GetScale(0);
    sz = w.GetSize(0);
    a = w.alpha_;
    c = w.GetColor();
    const Vector4 screen = w.screen_ != nullptr ? w.screen_->GetSize(0) : Vector4();
    // The 50 units carry an edge transition past the screen's own extent: a 1280 by 720 screen
    // gives h = 770 and width = 1330. Without a screen both are just 50.
    h = screen.y + 50.0f;
    width = screen.x + 50.0f;
    const DrawObj* plane = w.GetDrawObj(0);
    blends = plane != nullptr && (plane->GetRenderState() & kRenderStateBlendMask) != 0;
  }

  // The setters' results are dropped throughout. SetPosition and SetScale refuse while a
  // one-pointer manipulation moves the widget; the remaining steps, the lock and the returned time
  // go ahead regardless.
  void Position(const Vector4& v) { (void)w.SetPosition(v); }
  void Position(const Vector4& v, std::unique_ptr<Timer> t, uint32_t key = kKeyPosition,
                float delay = 0.0f, uint32_t mode = 0) {
    (void)w.SetPosition(v, std::move(t), key, delay, mode);
  }
  void Alpha(float value) { (void)w.SetAlpha(nullptr, kKeyAlpha, 0, value); }
  void Alpha(float value, std::unique_ptr<Timer> t, float delay = 0.0f, uint32_t mode = 0) {
    (void)w.SetAlpha(std::move(t), kKeyAlpha, mode, value, delay);
  }
  void Scale(const Vector4& v) { (void)w.SetScale(v); }
  void Scale(const Vector4& v, std::unique_ptr<Timer> t, uint32_t key = kKeyScale,
             float delay = 0.0f, uint32_t mode = 0) {
    (void)w.SetScale(v, std::move(t), key, delay, mode);
  }
  void Colour(const Vector4& v) { (void)w.SetColor(v); }
  void Colour(const Vector4& v, std::unique_ptr<Timer> t, float delay = 0.0f, uint32_t mode = 0) {
    (void)w.SetColor(v, std::move(t), kKeyColour, delay, mode);
  }
  // The offset of an edge kind: up, down, left or right.
  Vector4 EdgeOffset(Family family) const {
    switch (family) {
      case kEdgeTop:
        return Vector4(0.0f, h, 0.0f, 0.0f);
      case kEdgeBottom:
        return Vector4(0.0f, -h, 0.0f, 0.0f);
      case kEdgeLeft:
        return Vector4(-width, 0.0f, 0.0f, 0.0f);
      default:
        return Vector4(width, 0.0f, 0.0f, 0.0f);
    }
  }

  WidgetBase& w;
  Vector4 p;
  Vector4 s;
  Vector4 sz;
  float a = 1.0f;
  Vector4 c;
  float h = 50.0f;
  float width = 50.0f;
  bool blends = false;
};

// In-transition duration and input lock, out-transition duration (ms), by
// family.
struct Timing {
  float in_duration;
  float in_lock;
  float out_duration;
};

// The in lock is never longer than the in duration, so input can return while the widget still
// moves: the default family locks for 300 of its 450 ms. The pose row is not read, since both
// start methods branch to PlayPose before they look here.
constexpr Timing kTimings[] = {
    {450.0f, 300.0f, 250.0f},  // default
    {350.0f, 300.0f, 250.0f},  // swing
    {350.0f, 0.0f, 250.0f},    // colour fade
    {250.0f, 250.0f, 150.0f},  // slide up
    {250.0f, 250.0f, 150.0f},  // slide down
    {300.0f, 300.0f, 150.0f},  // pop
    {350.0f, 200.0f, 150.0f},  // zoom
    {370.0f, 300.0f, 250.0f},  // top edge
    {370.0f, 300.0f, 250.0f},  // bottom edge
    {450.0f, 350.0f, 450.0f},  // left edge
    {450.0f, 350.0f, 450.0f},  // right edge
    {0.0f, 0.0f, 0.0f},        // poses: their own
};

// Kinds 5 and 7 slide by a fixed 64 units, kinds 6 and 8 by the widget's own height.
float SlideOffset(uint32_t kind, const Start& st) {
  return kind == 5 || kind == 7 ? 64.0f : st.sz.y;
}

// Writes only what the widget may not have yet. Fades and slides need nothing, as their animated
// forms end at the colour or position the widget already holds.
void InAtOnce(uint32_t kind, Family family, Start& st) {
  switch (family) {
    case kDefault:
      st.Scale(Vector4(1.0f, 1.0f, 1.0f, 0.0f));
      break;
    case kSwing:
    case kPop:
      st.Alpha(1.0f);
      break;
    case kZoom:
      st.Alpha(1.0f);
      st.Scale(Vector4(1.0f, 1.0f, 1.0f, 0.0f));
      break;
    case kEdgeTop:
    case kEdgeBottom:
    case kEdgeLeft:
    case kEdgeRight:
      st.Alpha(1.0f);
      if (EdgeForm(kind) != 0) st.Position(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
      break;
    default:
      break;
  }
}

// The usual pattern is a plain setter that jumps to the start value, then a timed one that leads
// back. The order matters: SetPosition and SetScale take the current value as the animation's
// start, and a plain call after the timed one would stop it. The jump is not delayed, so a
// deferred widget waits at its start place. With d = 0 the same steps serve an immediate
// transition that is deferred.
void InAnimated(uint32_t kind, Family family, Start& st, float d) {
  const Vector4& p = st.p;
  switch (family) {
    case kDefault:
      st.Position(p + Vector4(0.0f, 0.0f, -100.0f, 0.0f));
      st.Position(p, T(32, d));
      // Only a plane with blending on fades. Its alpha returns to the value in the snapshot, not
      // to 1, in the first half of the move: 225 of 450 ms.
      if (st.blends) {
        st.Alpha(0.0f);
        st.Alpha(st.a, T(0, 0.5f * d));
      }
      break;
    case kSwing:
      // x and z run under separate keys so that each has its own length: with d = 350, x takes 350
      // ms, z 227.5 ms and alpha 231 ms.
      st.Position(p + Vector4(300.0f, 0.0f, 300.0f, 0.0f));
      st.Position(p, T(29, d), kKeyPositionX);
      st.Alpha(0.0f);
      st.Alpha(1.0f, T(29, 0.66f * d));
      st.Position(p, T(29, 0.65f * d), kKeyPositionZ);
      break;
    case kFade:
      st.Colour(Vector4(st.c.x, st.c.y, st.c.z, 0.0f));
      st.Colour(st.c, T(21, d));
      break;
    case kSlideUp:
    case kSlideDown: {
      // The slide-up family uses the +y side both ways: in starts there and out ends there. Kind 5
      // at y = 100 starts at 164 and returns to 100; kind 7 starts at 36.
      const float o = family == kSlideUp ? SlideOffset(kind, st) : -SlideOffset(kind, st);
      st.Position(p + Vector4(0.0f, o, 0.0f, 0.0f));
      st.Position(p, T(29, d));
      break;
    }
    case kPop: {
      st.Alpha(0.0f);
      st.Alpha(1.0f, T(0, 0.2f * d));
      // Width and height grow apart: with d = 300 the x scale arrives after 180 ms, while y takes
      // the whole 300 on its own timer. Both return to the widget's own scale, whereas zoom ends
      // at 1 whatever the scale was.
      st.Scale(st.s * 0.4f);
      st.Scale(st.s, T(29, 0.6f * d), kKeyScaleX);
      const float spring = 0.035f;
      GlobalPtr<Timer> bounce = MakeGlobal<Timer>(76, kTimerModeOnce, 0, d, &spring);
      st.Scale(st.s, bounce ? bounce.Take() : nullptr, kKeyScaleY);
      break;
    }
    case kZoom:
      st.Alpha(0.0f);
      st.Alpha(1.0f, T(0, 0.3f * d));
      st.Scale(Vector4(0.3f, 0.3f, 0.3f, 0.0f));
      st.Scale(Vector4(1.0f, 1.0f, 1.0f, 0.0f), T(32, d));
      break;
    case kEdgeTop:
    case kEdgeBottom:
    case kEdgeLeft:
    case kEdgeRight: {
      const bool vertical = family == kEdgeTop || family == kEdgeBottom;
      const int32_t form = EdgeForm(kind);
      // Form 2 starts from the place and alpha the widget has now, so it skips both jumps. Form 0
      // returns to p; forms 1 and 2 end at the origin.
      if (form != 2) st.Alpha(0.0f);
      st.Alpha(1.0f, T(21, (vertical ? 0.8f : 0.3f) * d));
      if (form != 2) st.Position(p + st.EdgeOffset(family));
      st.Position(form == 0 ? p : Vector4(0.0f, 0.0f, 0.0f, 0.0f), T(29, d));
      break;
    }
    default:
      break;
  }
}

// Edge families are not handled here; StartOut sends them to EdgeOutAtOnce.
void OutAtOnce(uint32_t kind, Family family, Start& st) {
  const Vector4& p = st.p;
  switch (family) {
    case kDefault:
      st.Alpha(0.0f);
      st.Position(p + Vector4(0.0f, 0.0f, -200.0f, 0.0f));
      break;
    case kSwing:
      st.Alpha(0.0f);
      // Both x and z are absolute here: a widget 400 wide ends at x = 260 wherever it stood.
      st.Position(Vector4(0.65f * st.sz.x, p.y, 200.0f, p.w));
      break;
    case kFade:
      st.Colour(Vector4(st.c.x, st.c.y, st.c.z, 0.0f));
      break;
    case kSlideUp:
      st.Position(p + Vector4(0.0f, SlideOffset(kind, st), 0.0f, 0.0f));
      break;
    case kSlideDown:
      st.Position(p - Vector4(0.0f, SlideOffset(kind, st), 0.0f, 0.0f));
      break;
    case kPop:
      st.Scale(st.s * 0.3f);
      st.Alpha(0.0f);
      break;
    case kZoom:
      st.Alpha(0.0f);
      st.Scale(Vector4(0.6f, 0.6f, 0.6f, 0.0f));
      break;
    default:
      break;
  }
}

// The end position of an out edge kind: relative for the first two of a
// three, on the absolute line for the third.
Vector4 EdgeOutPosition(uint32_t kind, Family family, const Start& st) {
  const Vector4& p = st.p;
  // On a screen 720 high, kind 13 at y = 100 ends at 870, while kind 21 ends at 770 from any y.
  // The other axis keeps its value in both cases.
  if (EdgeForm(kind) != 2) return p + st.EdgeOffset(family);
  const Vector4 offset = st.EdgeOffset(family);
  if (family == kEdgeTop || family == kEdgeBottom) return Vector4(p.x, offset.y, p.z, p.w);
  return Vector4(offset.x, p.y, p.z, p.w);
}

// No jump comes first: each change leads from the current value to the out value. Shorter steps
// get an extra delay so that they finish with the main move or just before it.
void OutAnimated(uint32_t kind, Family family, Start& st, float d, float delay) {
  const Vector4& p = st.p;
  switch (family) {
    case kDefault:
      st.Position(p + Vector4(0.0f, 0.0f, -200.0f, 0.0f), T(7, d), kKeyPosition, delay, kReplace);
      if (st.blends) st.Alpha(0.0f, T(7, 0.7f * d), delay + 0.3f * d, kReplace);
      break;
    case kSwing:
      // With d = 250 and no delay, x runs from 0 to 250 ms, z from 75 to 237.5 and alpha from 50
      // to 250. Each target repeats p in the component its key holds.
      st.Position(Vector4(0.65f * st.sz.x, p.y, p.z, p.w), T(7, d), kKeyPositionX, delay, kReplace);
      st.Position(Vector4(p.x, p.y, 200.0f, p.w), T(7, 0.65f * d), kKeyPositionZ,
                  delay + 0.3f * d, 0);
      st.Alpha(0.0f, T(0, 0.8f * d), delay + 0.2f * d, kReplace);
      break;
    case kFade:
      st.Colour(Vector4(st.c.x, st.c.y, st.c.z, 0.0f), T(0, d), delay, kReplace);
      break;
    case kSlideUp:
      st.Position(p + Vector4(0.0f, SlideOffset(kind, st), 0.0f, 0.0f), T(7, d));
      break;
    case kSlideDown:
      st.Position(p - Vector4(0.0f, SlideOffset(kind, st), 0.0f, 0.0f), T(7, d));
      break;
    case kPop: {
      GlobalPtr<CurveTimer> timer = MakeGlobal<CurveTimer>();
      if (timer != nullptr) {
        (void)timer->Init(15, kTimerModeOnce, kTimerRepeatForever, nullptr, d);
        (void)timer->SetCurve(7, nullptr);
      }
      st.Scale(st.s * 0.3f, timer ? timer.Take() : nullptr, kKeyScale, delay, kReplace);
      st.Alpha(0.0f, T(7, 0.3f * d), delay + 0.7f * d, kReplace);
      break;
    }
    case kZoom:
      st.Alpha(0.0f, T(7, 0.8f * d), delay + 0.2f * d, kReplace);
      st.Scale(Vector4(0.6f, 0.6f, 0.6f, 0.0f), T(7, d), kKeyScale, delay, kReplace);
      break;
    case kEdgeTop:
    case kEdgeBottom:
    case kEdgeLeft:
    case kEdgeRight: {
      const bool vertical = family == kEdgeTop || family == kEdgeBottom;
      st.Position(EdgeOutPosition(kind, family, st), T(vertical ? 7 : 29, d), kKeyPosition, delay,
                  kReplace);
      // The fade covers the last 60 percent and ends with the move: for a left edge with d = 450
      // it starts at 180 ms and lasts 270.
      st.Alpha(0.0f, T(7, 0.6f * d), delay + 0.4f * d, kReplace);
      break;
    }
    default:
      break;
  }
}

void EdgeOutAtOnce(uint32_t kind, Family family, Start& st) {
  st.Alpha(0.0f);
  st.Position(EdgeOutPosition(kind, family, st));
}

// The (from, to) poses of kinds 25-28.
void PosesOf(uint32_t kind, bool in, int32_t* from, int32_t* to) {
  // The rows are written for the in direction and swapped for out: kind 26 goes from pose 1 to 2
  // on the way in and from 2 to 1 on the way out. The index is in range only for kinds 25 to 28,
  // which FamilyOf ensures.
  static const int32_t kIn[4][2] = {{0, 1}, {1, 2}, {2, 3}, {1, 4}};
  const int32_t* pair = kIn[kind - 25];
  *from = in ? pair[0] : pair[1];
  *to = in ? pair[1] : pair[0];
}

}  // namespace

// Returns delay_ms plus the transition's duration, or 0 for a null widget. A default in transition
// with a delay of 100 returns 550 and locks input for 400.
float Transition::StartIn(WidgetBase* widget, uint32_t kind, uint8_t wait_for_children,
                          uint8_t immediate, float delay_ms) {
  if (widget == nullptr) return 0.0f;
  const bool deferred = wait_for_children != 0 || delay_ms > 0.0f;
  // InAnimated and PlayPose are given no delay, so the wait rests on this suspension, which is set
  // up before anything is queued.
  if (deferred) (void)widget->SuspendFor(wait_for_children, delay_ms);
  const Family family = FamilyOf(kind);
  // An immediate request that is also deferred cannot write its end values yet. It takes the
  // animated path with a duration of 0 instead.
  const bool at_once = immediate != 0 && !deferred;
  float duration = 0.0f;
  float lock = 0.0f;
  if (family == kPose) {
    int32_t from = 0;
    int32_t to = 0;
    PosesOf(kind, true, &from, &to);
    duration = PlayPose(widget, from, to, deferred ? 1 : 0, immediate);
    lock = 0.8f * duration;
  } else {
    Start st(*widget);
    if (at_once) {
      InAtOnce(kind, family, st);
      return delay_ms;
    }
    if (immediate == 0) {
      duration = kTimings[family].in_duration;
      lock = kTimings[family].in_lock;
    }
    InAnimated(kind, family, st, duration);
  }
  if (!at_once) widget->LockInput(delay_ms + lock);
  return delay_ms + duration;
}

// The delay goes to OutAnimated with each step, not through a suspension as in StartIn. The
// returned end is also when DeleteLater is asked to remove the widget: a zoom out with a delay of
// 100 gives 250.
float Transition::StartOut(WidgetBase* widget, uint32_t kind, uint8_t delete_at_end,
                           uint8_t immediate, float delay_ms) {
  if (widget == nullptr) return 0.0f;
  const bool deferred = delay_ms > 0.0f;
  const Family family = FamilyOf(kind);
  const bool at_once = immediate != 0 && !deferred;
  float end = delay_ms;
  if (family == kPose) {
    int32_t from = 0;
    int32_t to = 0;
    PosesOf(kind, false, &from, &to);
    end = delay_ms + PlayPose(widget, from, to, deferred ? 1 : 0, immediate);
  } else {
    Start st(*widget);
    const bool edge = family == kEdgeTop || family == kEdgeBottom || family == kEdgeLeft ||
                      family == kEdgeRight;
    if (at_once) {
      if (edge) {
        EdgeOutAtOnce(kind, family, st);
      } else {
        OutAtOnce(kind, family, st);
      }
    } else {
      const float duration = immediate == 0 ? kTimings[family].out_duration : 0.0f;
      OutAnimated(kind, family, st, duration, delay_ms);
      end = delay_ms + duration;
    }
  }
  if (delete_at_end != 0) {
    (void)widget->DeleteLater(end);
    // The widget goes away: this lock is never released.
    widget->AddInputLocks(1);
  } else if (!at_once) {
    // Unlike the in transition, the lock lasts for the whole returned time, delay included.
    widget->LockInput(end);
  }
  return end;
}

// Returns 0 for a null widget, an index outside the table or an immediate change, otherwise 400
// ms: the length of the fade, which is 0.8 of the 500 ms that position and rotation take.
float Transition::PlayPose(WidgetBase* widget, int32_t from_pose, int32_t to_pose,
                           uint8_t deferred, uint8_t immediate) {
  if (widget == nullptr || from_pose < 0 || from_pose >= kTransitionPoseCount || to_pose < 0 ||
      to_pose >= kTransitionPoseCount) {
    return 0.0f;
  }
  WidgetBase& w = *widget;
  const TransitionPose& from = kTransitionPoseTable[from_pose];
  const TransitionPose& to = kTransitionPoseTable[to_pose];
  const DisplayModeEntry* mode = w.environment_ != nullptr ? w.environment_->current_mode_ : nullptr;
  // The division is in integers, so a width of 1281 gives 640. Without an environment or a current
  // mode it is 0.
  const float half_width =
      mode != nullptr ? static_cast<float>(static_cast<int32_t>(mode->orientedWidth) / 2) : 0.0f;

  // This is the position with the layout offset included. The align calls below may change that
  // offset; SetPositionNow then subtracts the new one, so the widget stays where it was.
  const Vector4 placed = w.GetPlacedPosition(0);
  const Vector4 g = w.GetAlignOffset(0);
  // The y and z modes are read before SetAlignOffset and written back one at a time after it,
  // while the x mode stays as that call leaves it.
  const uint32_t align_y = w.AlignMode(1);
  const uint32_t align_z = w.AlignMode(2);
  (void)w.SetAlignOffset(Vector4(half_width, g.y, g.z, g.w));
  (void)w.SetAlign(w.AlignMode(0), align_y, w.AlignMode(2));
  (void)w.SetAlign(w.AlignMode(0), w.AlignMode(1), align_z);
  (void)w.SetPositionNow(placed);

  // Read only now, because the value is relative to the layout offset, which the new alignment may
  // have changed.
  const float y = w.GetPosition(0).y;
  auto pose_position = [&](const TransitionPose& pose) {
    // Table x values are shifted by half the display width: with a half width of 640, pose 0 gives
    // 700 - 640 = 60 and pose 2 gives -756.
    return Vector4(pose.x - half_width, y, pose.z, 0.0f);
  };
  auto pose_rotation = [](const TransitionPose& pose) {
    return Quaternion::FromEulerAngles(Vector4(0.0f, pose.yaw, 0.0f, 0.0f), EulerOrder::kYXZ);
  };
  auto set_pose = [&](const TransitionPose& pose) {
    (void)w.SetPosition(pose_position(pose));
    (void)w.SetRotationQuat(pose_rotation(pose));
    (void)w.SetAlpha(nullptr, kKeyAlpha, 0, pose.alpha);
  };
  // Gives the timed changes below their start values, so it must run before them.
  set_pose(from);
  if (immediate != 0 && deferred == 0) {
    set_pose(to);
    return 0.0f;
  }
  const float duration = immediate != 0 ? 0.0f : kPoseMs;
  // The two SetCurve calls set different curves: the qualified one reaches the base class's
  // version, the other the derived one. If the allocation fails, SetPosition gets a null timer and
  // goes to the target at once.
  GlobalPtr<TwoCurveTimer> timer = MakeGlobal<TwoCurveTimer>();
  if (timer != nullptr) {
    (void)timer->Init(30, kTimerModeOnce, kTimerRepeatForever, nullptr, duration);
    (void)timer->CurveTimer::SetCurve(0, nullptr);
    (void)timer->SetCurve(29, nullptr);
  }
  (void)w.SetPosition(pose_position(to), timer ? timer.Take() : nullptr);
  (void)w.SetRotationQuat(pose_rotation(to), T(30, duration), kKeyQuaternion);
  (void)w.SetAlpha(T(21, 0.8f * duration), kKeyAlpha, 0, to.alpha);
  return 0.8f * duration;
}

}  // namespace qel::widget
