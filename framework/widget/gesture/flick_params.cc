#include "framework/widget/gesture/flick_params.h"

#include <limits>

namespace qel::widget {
namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();

}  // namespace

void FlickParams::Clamp() {
  ClampGestureValue(startTimeLimit, 400.0f, 1100.0f);
  if (resolveDistanceX < 0.0f) resolveDistanceX = 0.0f;
  if (longDistanceX < 0.0f) longDistanceX = 0.0f;
  if (resolveDistanceY < 0.0f) resolveDistanceY = 0.0f;
}

FlickParams FlickParams::OnePointerDefaults() { return FlickParams(); }

FlickParams FlickParams::MultiPointerDefaults() {
  FlickParams p;
  p.sampleStep = 8.0f;
  p.resolveDistanceX = 30.0f;
  p.longDistanceX = 30.0f;
  p.motionParamA = 40.0f;
  p.motionParamB = 40.0f;
  p.longFlingParam = 40.0f;
  p.flingSpeed = 250.0f;
  p.longFlingSpeed = 250.0f;
  return p;
}

void FlickParams::AssignWithDefaults(const FlickParams& from, const FlickParams& defaults) {
  *this = from;
  float FlickParams::*const kDefaulted[] = {
      &FlickParams::sampleStep,     &FlickParams::resolveDistanceX, &FlickParams::longDistanceX,
      &FlickParams::resolveDistanceY, &FlickParams::motionParamA,   &FlickParams::longFlingParam,
      &FlickParams::motionParamB,   &FlickParams::flingSpeed,       &FlickParams::longFlingSpeed,
  };
  for (float FlickParams::*field : kDefaulted) {
    if (this->*field < kEpsilon) this->*field = defaults.*field;
  }
}

const FlickLimits& FlickLimits::Shared() {
  static const FlickLimits limits;
  return limits;
}

}  // namespace qel::widget
