// The tuning of the flick recognizers: FlickParams per recognizer (distances
// in gesture units, speeds in units per second, times in milliseconds) and
// FlickLimits, the angles and times every flick recognizer of the process
// shares.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/rect.h"
#include "framework/widget/gesture/gesture_params.h"

namespace qel::widget {

class FlickParams : public GestureParams {
 public:
  static constexpr char kTypeName[] = "FlickParams";
  FlickParams() : GestureParams(kTypeName) {}
  FlickParams(const FlickParams&) = default;
  FlickParams& operator=(const FlickParams&) = default;
  // startTimeLimit into 400-1100; negative travel distances to 0.
  void Clamp() override;

  // The values a recognizer starts with, and those that replace a float
  // field below the float epsilon when a set is given to it.
  static FlickParams OnePointerDefaults();
  static FlickParams MultiPointerDefaults();
  // Copies every field of from; each travel, motion and speed value below
  // the float epsilon takes its value in defaults.
  void AssignWithDefaults(const FlickParams& from, const FlickParams& defaults);

  float sampleStep = 2.3f;
  float startTimeLimit = 500.0f;
  Rect area{};
  int32_t axisMode = 1;  // 0 horizontal, 1 vertical, 2 either (locked by the first sample)
  int32_t limitMode = 1;
  float resolveDistanceX = 20.0f;
  float longDistanceX = 50.0f;
  float resolveDistanceY = 15.0f;
  float motionParamA = 50.0f;
  float motionParamB = 50.0f;
  float longFlingParam = 80.0f;
  float startSpeed = 20.0f;
  float flingSpeed = 230.0f;
  float longFlingSpeed = 500.0f;
};

struct FlickLimits : GlobalHeapObject {
  // The process-wide instance, made on first use.
  static const FlickLimits& Shared();

  float axisAngle = 45.0f;  // degrees
  float turnAngle = 45.0f;  // degrees
  float resolveTime = 240.0f;
  float rampTime = 1000.0f;
  float fadeStart = 80.0f;
  float idleLimit = 1000.0f;
};

}  // namespace qel::widget
