// Which step slot (and so which write phase, in slot order) a segment
// belongs to.
#pragma once

#include <cstdint>

#include "updater/engine/segment_record.h"

namespace updater {

inline constexpr int32_t kNoStepSlot = -1;

// The slot of a record type before refinement; kNoStepSlot for the types that
// have none (2, 3, 5, 6, 7, 26, 27 and values outside 1..28).
int32_t StepSlotOfRecordType(uint32_t type);
// Refines a slot by the segment's id, target number and device word: record
// type 4 lands in 2, 3, 5, 6 or 9; types 21 and 22 move on by one for
// device-specific parts.
int32_t RefineStepSlot(int32_t slot, const SegmentRecord& record, uint64_t id);
// Record types that the image writer serves: 4, 21, 22 and 28.
bool IsImageRecordType(uint32_t type);

}  // namespace updater
