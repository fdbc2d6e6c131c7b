// Busyindicator ("busyindicator"): a ball circling the widget's centre that
// leaves a trail of fading balls. Start grows it in from a wider circle,
// Stop shrinks it away outward, then hides the widget and raises
// 0x10000001 once. The whole animation is computed in the draw-object
// update from the frame step; no timers are used.
//
// States: 0 stopped (nothing drawn), 1 starting (0.3 s grow-in), 2
// running, 3 stopping (0.5 s until the head is gone, then until no trail
// ball is left). Parts: slot 0 a transparent base plane with the widget's
// size, slot 1 the head ball, slots 2-9 the trail balls, all carrying the
// system texture "_common_texture_busy".
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel::widget {

inline constexpr char kBusyindicatorTypeName[] = "busyindicator";
inline constexpr char kBusyTextureName[] = "_common_texture_busy";
inline constexpr int32_t kBusyStoppedCallback = 0x10000001;

enum BusyState : int32_t {
  kBusyStopped = 0,
  kBusyStarting = 1,
  kBusyRunning = 2,
  kBusyStopping = 3,
};

inline constexpr uint8_t kBusyHead = 1;
inline constexpr uint8_t kBusyFirstTrail = 2;
inline constexpr uint8_t kBusyLastTrail = 9;
inline constexpr float kBusyDefaultStepAngle = 0.6283185f;  // 2 pi / 10

class Busyindicator : public WidgetClass<Busyindicator, WidgetBase> {
 public:
  Busyindicator(WidgetBase* parent, int32_t creation_flags);
  ~Busyindicator() override;

  static const char* StaticTypeName() { return kBusyindicatorTypeName; }
  static const WidgetClassDescription& Description();

  int32_t GetState() override;             // 27
  void ResizeDrawObjs() override;          // 39
  void UpdateDrawObjs() override;          // 40
  int32_t Draw(void* context) override;    // 43: nothing while stopped
  // Texture 0 of every ball.
  int32_t SetSurface(Surface* surface) override;  // 61
  // Slot id 0: every ball; else that ball. The ball keeps its alpha, which
  // the animation owns. 0.
  virtual int32_t SetBallColor(const Vector4& colour, uint8_t slot_id);  // 76
  // The ball's colour; 0 and the output untouched without that ball.
  virtual int32_t GetBallColor(Vector4* colour, uint8_t slot_id);        // 77

  void Start();
  void Stop();

  int32_t busy_state() const { return state_machine_; }
  float fade_time() const { return fade_time_; }
  float ball_size() const { return ball_size_; }
  float step_angle() const { return step_angle_; }
  void set_ball_size(float size) { ball_size_ = size; }
  void set_step_angle(float angle) { step_angle_ = angle; }

 private:
  // One frame of the animation, dt seconds after the previous one.
  void Animate(float dt);

  int32_t state_machine_ = kBusyStopped;
  float step_angle_ = kBusyDefaultStepAngle;
  float time_ = 0.0f;
  float fade_time_ = 0.0f;
  float last_trail_angle_ = 0.0f;
  float ball_size_ = 10.0f;
};

}  // namespace qel::widget
