// Test hook of the scroll views' frame clock: with an override set,
// ScrollNow answers it instead of the frame timer's stamp, so that drag
// tests can space their samples without running the frame timer.
#pragma once

#include <cstdint>

namespace qel::widget {

// 0 goes back to the frame timer.
void SetScrollNowForTesting(uint64_t now_us);

}  // namespace qel::widget
