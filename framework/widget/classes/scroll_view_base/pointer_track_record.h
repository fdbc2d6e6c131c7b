// The record a scroll view keeps for each pointer it tracks: the pointer's
// recognizer, the (scroll view, word) pairs of the views that follow it, its
// movement history and a list of plain entries. Destroying it releases the
// recognizer's reference and frees the three arrays.
#pragma once

#include "framework/runtime/containers/array.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/classes/scroll_view_base/move_sample.h"
#include "framework/widget/input/input_listener.h"

namespace qel::widget {

// Appending the eighth sample drops the oldest, so at most seven remain.
inline constexpr int32_t kMoveSampleLimit = 8;

struct PointerTrackRecord {
  SharedRef<InputListener> recognizer;
  PairArray views;
  MoveSampleArray samples;
  PtrArray entries;

  // Appends a sample, dropping the oldest when the history reaches the
  // limit. False when the history could not grow (nothing changed).
  bool AddSample(const MoveSample& sample) {
    if (!samples.PushBack(sample)) return false;
    if (samples.Count() >= kMoveSampleLimit) (void)samples.EraseRange(0, 1);
    return true;
  }
};

}  // namespace qel::widget
