/*
 * Runs one pointer step per round of calls and repeats its result while step_count_ stays nonzero.
 * UpdatePointers first lets released pointers leave their channels, then SetPointerMask refits the
 * followed set to channel_mask_, and StepPointers works on that set.
 */
#include "framework/widget/gesture/multi_pointer_recognizer.h"

#include <bit>

#include "framework/widget/input/listener_table.h"

namespace qel::widget {

uint32_t MultiPointerRecognizer::UpdatePointers(const InputRecord* input, int32_t channel) {
  if (step_count_ != 0) {
    ++step_count_;
    return last_result_;
  }
  for (int32_t n = 0; n < kListenerChannels; ++n) {
    if ((channel_mask_ & (1u << n)) == 0) continue;
    const TouchEvent* record = ReadRecord(n);
    if (record != nullptr && record->state == kTouchStateUp) (void)LeaveChannel(n);
  }
  const uint32_t previous = tracked_mask_;
  const int32_t before = std::popcount(tracked_mask_);
  // The net change in count, so a pointer that joins as another leaves gives 0.
  const int32_t added = SetPointerMask(channel_mask_) - before;
  const uint32_t result = StepPointers(tracked_mask_, previous, added);
  // Stored after SetPointerMask has compared the two masks; stored earlier, a change would go
  // unnoticed.
  previous_channel_mask_ = channel_mask_;
  last_result_ = result;
  ++step_count_;
  return result;
}

int32_t MultiPointerRecognizer::SetPointerMask(uint32_t mask) {
  if (channel_mask_ == previous_channel_mask_) return std::popcount(tracked_mask_);
  // With a limit of 2, followed 0b0110 and mask 0b1101 keep 0b0100, then bit 0 joins: 0b0101.
  uint32_t keep = tracked_mask_ & mask;
  const uint32_t candidates = mask & ~keep;
  int32_t n = std::popcount(keep);
  if (n < max_pointers_ && candidates != 0) {
    for (int32_t bit = 0; bit < 32 && n < max_pointers_; ++bit) {
      if ((candidates & (1u << bit)) == 0) continue;
      keep |= 1u << bit;
      ++n;
    }
  } else if (n > max_pointers_) {
    for (int32_t bit = 15; bit >= 0 && n > max_pointers_; --bit) {
      if ((keep & (1u << bit)) == 0) continue;
      keep &= ~(1u << bit);
      --n;
    }
  }
  tracked_mask_ = keep;
  return n;
}

}  // namespace qel::widget
