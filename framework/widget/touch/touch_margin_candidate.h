// The margin candidate of a touch target search: the best widget hit only in
// the margin round its own rectangle. The search keeps walking past such a
// hit; a later ordinary hit is compared with the candidate by their score
// sums (distance of the hit from the widget's centre squared, plus the
// widget's area), and the touch dispatch takes the candidate when the walk
// found nothing else. One walk at a time, on the main-loop thread; the
// dispatch empties it after every walk, so it never outlives one touch.
#pragma once

#include "framework/widget/environment/environment_records.h"

namespace qel::widget {

struct TouchMarginCandidate {
  static constexpr float kEmptyScore = 1.0e8f;

  HitRecord record{};
  float distanceScore = kEmptyScore;
  float areaScore = kEmptyScore;

  bool IsEmpty() const { return record.widget == nullptr; }
  float ScoreSum() const { return distanceScore + areaScore; }
  // No widget, no hit, both scores back to kEmptyScore.
  void Clear() {
    record.widget = nullptr;
    record.hit = 0;
    distanceScore = kEmptyScore;
    areaScore = kEmptyScore;
  }

  // The process-wide candidate.
  static TouchMarginCandidate& Get();
};

}  // namespace qel::widget
