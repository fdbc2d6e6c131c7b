// The callback of an animation's step or end: (timer, animation, widget,
// word, word); its result is ignored.
#pragma once

#include <cstdint>

#include "framework/widget/widget_forward.h"

namespace qel {
class Timer;
}  // namespace qel

namespace qel::widget {

using AnimationCallback = void (*)(Timer* timer, WidgetAnimation* animation, WidgetBase* widget,
                                   uintptr_t word_a, uintptr_t word_b);

}  // namespace qel::widget
