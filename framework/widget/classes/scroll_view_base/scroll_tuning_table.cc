/*
 * Holds the shared default tuning table and copies one panel's group of it into a drag
 * recognizer's parameters, shortening some of them for low vertical views.
 */
#include "framework/widget/classes/scroll_view_base/scroll_tuning_table.h"

#include <algorithm>

#include "framework/widget/gesture/flick_params.h"

namespace qel::widget {
namespace {

// Pulls a value towards its floor; one already below the floor is returned unchanged, so it is not
// raised.
float Shrink(float value, float floor, float t) {
  return value >= floor ? floor + (value - floor) * t : value;
}

}  // namespace

const ScrollTuningTable& ScrollTuningTable::Get() {
  static const ScrollTuningTable table;
  return table;
}

void ScrollTuningTable::FillRecognizer(FlickParams* params, bool rear, int32_t axis_mode,
                                       float view_height) const {
  if (params == nullptr) return;
  const float* a = rear ? rearRecognizerA : frontRecognizerA;
  const float* b = rear ? rearRecognizerB : frontRecognizerB;
  const float* c = rear ? rearRecognizerC : frontRecognizerC;
  params->sampleStep = rear ? rearRecognizerRatio : frontRecognizerRatio;
  params->resolveDistanceX = a[0];
  params->longDistanceX = a[2];
  params->resolveDistanceY = a[1];
  params->motionParamA = c[0];
  params->motionParamB = c[1];
  params->longFlingParam = c[2];
  params->startSpeed = recognizerShared;
  params->flingSpeed = b[0];
  params->longFlingSpeed = b[1];
  params->axisMode = axis_mode;
  if (shrinkForShortViews != 0 && axis_mode == 1) {
    // A height of 343.75 gives t = 66.75 / 133.5 = 0.5, so a front resolveDistanceX of 20 becomes
    // 12 + 8 x 0.5 = 16 and a flingSpeed of 230 becomes 190. The long distance and long fling
    // values keep their size.
    const float t = std::clamp((view_height - 277.0f) / 133.5f, 0.0f, 1.0f);
    params->resolveDistanceX = Shrink(params->resolveDistanceX, 12.0f, t);
    params->resolveDistanceY = Shrink(params->resolveDistanceY, 12.0f, t);
    params->flingSpeed = Shrink(params->flingSpeed, 150.0f, t);
    params->motionParamA = Shrink(params->motionParamA, 30.0f, t);
    params->motionParamB = Shrink(params->motionParamB, 30.0f, t);
  }
}

}  // namespace qel::widget
