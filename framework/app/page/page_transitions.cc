#include "framework/app/page/page_transitions.h"

#include <algorithm>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/transition/transition.h"

namespace qel::app {
namespace {

// Show and hide animate in mode 2.
constexpr uint32_t kFadeMode = 2;
constexpr uint32_t kFirstPageTransition = 13;

std::unique_ptr<Timer> FadeTimer(float ms) {
  if (ms <= 0.0f) return nullptr;
  return widget::TimerOrNone(0, kTimerModeOnce, kTimerRepeatForever, ms, nullptr);
}

// A timer's duration in milliseconds (it keeps seconds).
float DurationMs(const Timer& timer) { return timer.duration() * 1000.0f; }

// The extra timer's duration; the timer itself goes.
float TakeExtraTimer(std::unique_ptr<Timer>* timer) {
  if (*timer == nullptr) return 0.0f;
  const float ms = DurationMs(**timer);
  timer->reset();
  return ms;
}

}  // namespace

uint32_t PageTransitionKind(int32_t kind) {
  if (kind < 1 || kind > 4) return 0;
  return kFirstPageTransition + static_cast<uint32_t>(kind - 1);
}

bool IsMarkedForDeletion(const widget::WidgetBase* widget) {
  return widget->IsBeingDeleted() || (widget->state_flags2_ & widget::kFlag2MarkedForDeletion) != 0;
}

namespace {

enum class Direction { kIn, kOut };

// The fade, the extra timer and the transition of one direction; the page's
// input is locked for the largest of their times, which is answered.
float RunTransition(widget::WidgetBase* page, Direction direction, uint8_t fade, float fade_time_ms,
                    std::unique_ptr<Timer>* extra_timer, uint32_t kind) {
  float fade_ms = 0.0f;
  if (fade != 0) {
    std::unique_ptr<Timer> timer = FadeTimer(fade_time_ms);
    fade_ms = timer != nullptr ? DurationMs(*timer) : 0.0f;
    if (direction == Direction::kIn) {
      // Hidden at once, then faded in from nothing.
      page->Hide(nullptr, kFadeMode, nullptr, 0.0f);
      page->Show(std::move(timer), kFadeMode, nullptr, 0.0f);
    } else {
      page->Hide(std::move(timer), kFadeMode, nullptr, 0.0f);
    }
  }
  const float extra_ms = TakeExtraTimer(extra_timer);
  float transition_ms = 0.0f;
  if (kind != 0) {
    transition_ms = direction == Direction::kIn
                        ? widget::Transition::StartIn(page, kind, 0, 0, 0.0f)
                        : widget::Transition::StartOut(page, kind, 0, 0, 0.0f);
  }
  const float busy_ms = std::max({fade_ms, extra_ms, transition_ms});
  page->LockInput(busy_ms);
  return busy_ms;
}

}  // namespace

float StartPageOpenTransition(widget::WidgetBase* page, PageOpenParam* param) {
  const uint32_t kind = PageTransitionKind(param->transition);
  if (param->fade == 0 && kind == 0) {
    param->extraTimer.reset();
    return 0.0f;
  }
  return RunTransition(page, Direction::kIn, param->fade, param->fadeTimeMs, &param->extraTimer,
                       kind);
}

float ClosePageWidget(widget::WidgetBase* page, PageCloseParam* param) {
  const uint32_t kind = PageTransitionKind(param->transition);
  if (param->fade == 0 && kind == 0) {
    param->extraTimer.reset();
    if (!IsMarkedForDeletion(page)) page->Destroy();
    return 0.0f;
  }
  const float busy_ms = RunTransition(page, Direction::kOut, param->fade, param->fadeTimeMs,
                                      &param->extraTimer, kind);
  if (busy_ms > 0.0f && !IsMarkedForDeletion(page)) (void)page->DeleteLater(busy_ms);
  return busy_ms;
}

}  // namespace qel::app
