// ScrollTuningTable: the default tuning of the scroll views' drag
// recognizers and speed limits, for the front and the rear panel, built
// once and read-only afterwards. Speeds are in panel units per second
// (times the panel's length unit, ScrollTuning::PanelScale, for screen
// units).
#pragma once

#include <cstdint>

#include "framework/widget/classes/scroll_view_base/scroll_tuning.h"

namespace qel::widget {

class FlickParams;

struct ScrollTuningTable {
  static const ScrollTuningTable& Get();

  float frontRecognizerA[3] = {20.0f, 15.0f, 50.0f};
  float frontMaxSpeed[2] = {1200.0f, 800.0f};
  float frontRecognizerRatio = 2.3f;
  float frontRecognizerB[2] = {230.0f, 500.0f};
  float frontRecognizerC[3] = {50.0f, 50.0f, 80.0f};
  float rearRecognizerA[3] = {30.0f, 15.0f, 50.0f};
  float rearMaxSpeed[2] = {1200.0f, 800.0f};
  float rearRecognizerRatio = 8.0f;
  float rearRecognizerB[2] = {250.0f, 500.0f};
  float rearRecognizerC[3] = {40.0f, 40.0f, 80.0f};
  float recognizerShared = 20.0f;
  uint8_t shrinkForShortViews = 1;

  float FrontUnit() const { return GetScrollTuning().front_report[0]; }
  float RearUnit() const { return GetScrollTuning().rear_report[0]; }
  // The distances and squared speeds of the drag (ScrollTuning's limits).
  float DragStartDistance() const { return GetScrollTuning().limits[0]; }
  float AxisUnlockDistance() const { return GetScrollTuning().limits[1]; }
  float MinReleaseSpeed() const { return GetScrollTuning().limits[2]; }
  float MinFlickSpeed() const { return GetScrollTuning().limits[3]; }
  float MinGlideSpeed() const { return GetScrollTuning().limits[4]; }

  // Fills a drag recognizer's parameters from one panel's group; axis_mode
  // 0 horizontal only, 1 vertical only, 2 both. With the shrink flag and a
  // vertical-only recognizer, views lower than about 410 units get shorter
  // distances: t = clamp((height - 277) / 133.5, 0, 1) pulls each value
  // towards its floor.
  void FillRecognizer(FlickParams* params, bool rear, int32_t axis_mode, float view_height) const;
};

}  // namespace qel::widget
