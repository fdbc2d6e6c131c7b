// Test hooks of the scroll views: their frame clock and their tuning.
// The clock: with an override set,
// ScrollNow answers it instead of the frame timer's stamp, so that drag
// tests can space their samples without running the frame timer.
#pragma once

#include <cstdint>

namespace qel::widget {

// 0 goes back to the frame timer.
void SetScrollNowForTesting(uint64_t now_us);

// Builds the scroll tuning again from the touch panels as they are now (a
// test that set the panels up after the record's first use).
void RebuildScrollTuningForTesting();

}  // namespace qel::widget
