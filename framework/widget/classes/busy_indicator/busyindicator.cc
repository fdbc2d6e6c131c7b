/*
 * Drives a circling head ball and its fading trail from one state variable. Start and Stop only
 * change the state and convert the fade clock; UpdateDrawObjs then calls Animate, which moves the
 * head, recycles trail balls and finally switches back to stopped. A trail ball's own alpha
 * doubles as its in-use mark, so no separate list of live balls exists. fade_time_ has two scales:
 * up to 0.3 s while starting, and 0.5 s for the head to vanish while stopping.
 */
#include "framework/widget/classes/busy_indicator/busyindicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/resource/resource_id.h"
#include "framework/runtime/system_hooks.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/busy_indicator/busyindicator_records.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/busy_state.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kBallRenderState = 0x111;
constexpr float kGrowSeconds = 0.3f;
constexpr float kHeadSpeed = 6.0f;  // radians a second
// A trail ball fades from 1.0 to this over about eight steps.
constexpr float kTrailFloor = 0.18f;
constexpr float kTrailSteps = 8.0f;
constexpr float kTrailFade = 0.82f;
constexpr float kTrailGrowth = 1.25f;
constexpr float kDrift = 0.05f;
constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;
constexpr uint32_t kNotifyFlags = 0x110000;

const WidgetClassDescription kBusyindicatorClass{
    kBusyindicatorTypeName,
    nullptr,
    &CreateWidgetOf<Busyindicator>,
    {&CreateRecordOf<BusyindicatorBaseResource>, nullptr,
     &CreateRecordOf<StyleBusyindicator>, nullptr, nullptr}};

}  // namespace

const WidgetClassDescription& Busyindicator::Description() { return kBusyindicatorClass; }

Busyindicator::Busyindicator(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kEventCustom;
  (void)draw_objects_.Reserve(10);
  // Ten planes, slots 0 to 9, begin with alpha 0. The base in slot 0 stays that way, while Animate
  // raises the alpha of the others.
  for (uint8_t slot = 0; slot <= kBusyLastTrail; ++slot) {
    GlobalPtr<PlaneObj> ball = MakeGlobal<PlaneObj>(kBallRenderState);
    if (ball != nullptr) ball->SetColor(Vector4(1.0f, 1.0f, 1.0f, 0.0f));
    (void)AppendDrawObjEntry(this, std::move(ball), slot);
  }
  void* texture = nullptr;
  SystemHooks::GetTexture(&texture, ResourceId(kBusyTextureName).id);
  // The hook hands over a reference of its own.
  const RefPtr<Surface> held = RefPtr<Surface>::Adopt(static_cast<Surface*>(texture));
  (void)SetSurface(held.Get());
}

Busyindicator::~Busyindicator() = default;

int32_t Busyindicator::GetState() { return StateOfBusyParts(this); }

int32_t Busyindicator::SetSurface(Surface* surface) {
  const RefPtr<Surface> texture(surface);
  for (uint8_t slot = kBusyHead; slot <= kBusyLastTrail; ++slot) {
    if (DrawObj* ball = GetDrawObj(slot)) ball->SetTexture(texture, 0);
  }
  return kWidgetOk;
}

int32_t Busyindicator::SetBallColor(const Vector4& colour, uint8_t slot_id) {
  auto colour_ball = [&colour](DrawObj* ball) {
    if (ball == nullptr) return;
    // Alpha is taken from the ball, not the argument: overwriting it would light up idle trail
    // balls or cut short a fade.
    ball->SetColor(Vector4(colour.x, colour.y, colour.z, ball->GetColorVector().w));
  };
  if (slot_id != 0) {
    colour_ball(GetDrawObj(slot_id));
    return kWidgetOk;
  }
  for (uint8_t slot = kBusyHead; slot <= kBusyLastTrail; ++slot) colour_ball(GetDrawObj(slot));
  return kWidgetOk;
}

// Slot 0 is not "every ball" here as it is in SetBallColor: it reads the base plane. The alpha
// returned is whatever the animation last set.
int32_t Busyindicator::GetBallColor(Vector4* colour, uint8_t slot_id) {
  DrawObj* ball = GetDrawObj(slot_id);
  if (ball != nullptr && colour != nullptr) *colour = ball->GetColorVector();
  return kWidgetOk;
}

void Busyindicator::ResizeDrawObjs() {
  // A step angle given through set_step_angle therefore lasts only until the next resize.
  step_angle_ = kBusyDefaultStepAngle;
  if (DrawObj* base = GetDrawObj(0)) base->SetSize(size_);
  WidgetBase::ResizeDrawObjs();
}

int32_t Busyindicator::Draw(void* context) {
  if (state_machine_ == kBusyStopped) return kWidgetOk;
  return WidgetBase::Draw(context);
}

void Busyindicator::Start() {
  switch (state_machine_) {
    case kBusyStopped:
      if ((state_flags1_ & kFlag1ShownByTransition) == 0) {
        state_flags1_ |= kFlag1ShownByTransition;
        (void)ShowAnimated(1, 0.0f);
      }
      Show(nullptr, 0, nullptr, 0.0f);
      state_machine_ = kBusyStarting;
      // The head angle grows from time_, so last_trail_angle_ must be reset with it; a leftover
      // larger angle would hold back new trail balls until the head caught up.
      time_ = 0.0f;
      fade_time_ = 0.0f;
      last_trail_angle_ = 0.0f;
      break;
    case kBusyStopping:
      // The grow-in resumes from the size the shrink-away had reached.
      state_machine_ = kBusyStarting;
      // Stopping draws the head at cos(2f * pi/2), which equals sin((1 - 2f) * pi/2), the starting
      // curve at p = 1 - 2f. With f = 0.2 this gives 0.18 s, p = 0.6, and the head stays at 0.81
      // of its size. time_ is kept, so the angle does not jump either.
      fade_time_ = (1.0f - 2.0f * fade_time_) * kGrowSeconds;
      break;
    default:
      break;
  }
}

void Busyindicator::Stop() {
  switch (state_machine_) {
    case kBusyStarting:
      state_machine_ = kBusyStopping;
      // The inverse of the conversion in Start: 0.18 s into the grow-in becomes (1 - 0.6) * 0.5 =
      // 0.2 s into the shrink-away, at the same head size.
      fade_time_ = (1.0f - fade_time_ / kGrowSeconds) * 0.5f;
      break;
    case kBusyRunning:
      state_machine_ = kBusyStopping;
      fade_time_ = 0.0f;
      break;
    default:
      break;
  }
}

void Busyindicator::UpdateDrawObjs() {
  // Animate uses the head without a null test, so it must not run if that ball could not be
  // created.
  if (state_machine_ != kBusyStopped && GetDrawObj(kBusyHead) != nullptr) {
    Animate(FrameStep() * FramePeriod);
  }
  WidgetBase::UpdateDrawObjs();
}

void Busyindicator::Animate(float dt) {
  time_ += dt;
  const float a = kHeadSpeed * time_;
  DrawObj* head = GetDrawObj(kBusyHead);
  Vector4 head_colour = head->GetColorVector();
  head_colour.w = 1.0f;
  head->SetColor(head_colour);

  const float s = ball_size_;
  // Keeps the ball's outer edge on the widget's edge: width 50 and ball size 10 give radius 20,
  // and 20 + 5 = 25 is half the width.
  const float full_radius = (size_.x - s) * 0.5f;
  float radius = full_radius;
  float head_size = s;
  float k = 1.0f;
  if (state_machine_ == kBusyStarting) {
    fade_time_ += dt;
    float p = fade_time_ / kGrowSeconds;
    if (p > 1.0f) {
      p = 1.0f;
      state_machine_ = kBusyRunning;
    }
    // Eases out from twice the radius and size 0 to the normal circle. Halfway, e is 0.71: a
    // radius of 20 is drawn as 25.9 and a ball of 10 as 7.1.
    const float e = std::sin(p * kHalfPi);
    radius = full_radius * (2.0f - e);
    head_size = s * e;
    k = e * e;
  } else if (state_machine_ == kBusyStopping) {
    fade_time_ += dt;
    // Held at 0 after 0.5 s, because the cosine would turn negative while trail balls are still
    // fading.
    const float e = 2.0f * fade_time_ < 1.0f ? std::cos(2.0f * fade_time_ * kHalfPi) : 0.0f;
    radius = full_radius * (2.0f - e);
    head_size = s * e;
    k = e;
  }
  const Vector4 head_pos(radius * std::cos(a), -radius * std::sin(a), 0.0f, 0.0f);
  const float shown = std::max(head_size, 0.0f);
  head->SetPos(head_pos);
  head->SetSize(Vector4(shown, shown, 0.0f, 0.0f));

  // Stays in force when k is 0, that is, once the head has vanished: each lit ball then loses 0.18
  // a frame, so one at 1.0 is down to 0.10 after five frames.
  float decay = kTrailFloor;
  bool due = false;
  if (k > 0.0f) {
    const float step = step_angle_ * k;
    // The head covers one step in step / kHeadSpeed seconds, so a ball loses 0.82 / 8 of its alpha
    // per step and reaches the floor as the eighth ends. A tiny step gives no decay, which avoids
    // dividing by almost zero.
    decay = step <= 0.001f ? 0.0f : (dt * kHeadSpeed * kTrailFade) / (step * kTrailSteps);
    due = last_trail_angle_ + step < a;
  }
  bool any_active = false;
  for (uint8_t slot = kBusyFirstTrail; slot <= kBusyLastTrail; ++slot) {
    DrawObj* ball = GetDrawObj(slot);
    if (ball == nullptr) continue;
    Vector4 colour = ball->GetColorVector();
    // At or below the floor the slot is free. It takes over the head's place if a ball is due,
    // otherwise it is blanked; clearing due limits this to one new ball a frame.
    if (!(colour.w > kTrailFloor)) {
      if (due && head_size > 0.0f) {
        ball->SetPos(head_pos);
        ball->SetSize(Vector4(kTrailGrowth * head_size, kTrailGrowth * head_size, 0.0f, 0.0f));
        colour.w = 1.0f;
        last_trail_angle_ = a;
        due = false;
      } else {
        colour.w = 0.0f;
      }
      ball->SetColor(colour);
      continue;
    }
    const float width = ball->GetSize().x;
    if (width > s) {
      // Halves the excess width each frame and snaps at half a unit: with size 10, 12.5 goes to
      // 11.25, 10.63, 10.31 and then 10.
      const float next = width - s <= 0.5f ? s : (width + s) * 0.5f;
      ball->SetSize(Vector4(next, next, 0.0f, 0.0f));
    }
    colour.w -= decay;
    ball->SetColor(colour);
    if (state_machine_ == kBusyStopping && width > 0.0f) {
      const Vector4 p = ball->GetPos();
      // Positions are relative to the centre, so scaling them up slightly pushes the ball outward.
      const float f = decay * (s / width) * kDrift;
      ball->SetPos(Vector4(p.x + p.x * f, p.y + p.y * f, p.z + p.z * f, p.w + p.w * f));
    }
    any_active = true;
  }
  if (!any_active && state_machine_ == kBusyStopping) {
    state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
    (void)HideAnimated(1, 0.0f);
    Hide(nullptr, 0, nullptr, 0.0f);
    // Set before the event is raised, so a handler that calls Start finds the stopped state and
    // begins a new run.
    state_machine_ = kBusyStopped;
    WidgetEvent event(kEventNotify, kNotifyFlags, 0, 0, 0, 0, 0, 0);
    (void)FireCallback(kBusyStoppedCallback, &event);
  }
}

}  // namespace qel::widget
