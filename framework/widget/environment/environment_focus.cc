// The environment's two focus slots: which widget holds each, the last pad
// moves of the focus, and the pulsing highlight plane that follows it.
#include <cstring>

#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Keeps which widget holds the focus in each of two slots and lays a highlight widget over the
// focused one. SetFocusWidget and ReleaseFocus change the slots and put the lost and gained
// notices into deferred_events_ instead of calling a handler at once. UpdateFocusHighlight
// compares the focused widget's world position and size with the values last sent and passes on
// what changed. UpdateWidgets calls it again with a duration of 0, so the highlight also follows a
// focused widget that moves by itself.
constexpr uint32_t kFocusGained = 0x40001;
constexpr uint32_t kFocusLost = 0x40002;
constexpr float kHighlightShownRatio = 0.02f;
constexpr float kHighlightStepMs = 100.0f;
constexpr uint32_t kLoopingAlphaKey = 0x10010003;
constexpr uint32_t kLoopingColourKey = 0x10010001;

bool SameVector(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

// Moves are kept oldest first. When the array is full the oldest is shifted out, so the latest
// kFocusHistorySize moves remain; a move from a widget to itself is not recorded.
void FocusSlot::PushMove(WidgetBase* from, WidgetBase* to, uint32_t direction) {
  if (from == to) return;
  if (historyCount == kFocusHistorySize) {
    for (int32_t i = 1; i < kFocusHistorySize; ++i) history[i - 1] = history[i];
    --historyCount;
  }
  history[historyCount++] = FocusMove{from, to, direction};
}

// Drops the newest move that names the widget and every older one, so no remaining entry points to
// it. With 5 moves and the newest match at index 2, keep is 5 - 2 - 1 = 2, and entries 3 and 4
// move to 0 and 1. Null empties the history.
void FocusSlot::ForgetMoves(WidgetBase* widget) {
  if (historyCount == 0) return;
  if (widget == nullptr) {
    historyCount = 0;
    return;
  }
  int32_t found = -1;
  for (int32_t i = historyCount - 1; i >= 0; --i) {
    if (history[i].from == widget || history[i].to == widget) {
      found = i;
      break;
    }
  }
  if (found < 0) return;
  const int32_t keep = historyCount - found - 1;
  for (int32_t i = 0; i < keep; ++i) history[i] = history[found + 1 + i];
  historyCount = keep;
}

// Clearing kHighlightEnabled makes UpdateFocusHighlight pass over this slot until the flag is set
// again, so a caller that wants a passing hide has to restore the flags itself.
void FocusSlot::HideHighlight() {
  flags &= static_cast<uint8_t>(~kHighlightEnabled);
  WidgetBase* h = highlight;
  if (h == nullptr) return;
  std::unique_ptr<Timer> timer = NewWidgetTimer(kHighlightStepMs, 0);
  h->state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
  (void)h->HideAnimated(1, kHighlightStepMs);
  h->Hide(std::move(timer), 2, nullptr, 0.0f);
  (void)h->SetAlpha(nullptr, kKeyAlpha, 0, 1.0f);
  (void)h->SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f), nullptr, kKeyColour);
}

WidgetBase* Environment::GetFocusWidget(int32_t slot) const {
  return focus_slots_[slot == 1 ? 1 : 0].focus;
}

namespace {

WidgetEvent FocusNotice(WidgetBase* widget, uint32_t id) {
  WidgetEvent event;
  event.kind = (event.kind & ~kEventRouteMask) | kEventRouteCallback;
  event.callbackId = id;
  event.target = widget;
  return event;
}

}  // namespace

int32_t Environment::SetFocusWidget(WidgetBase* widget, int32_t slot) {
  if (slot < 0) slot = 0;
  if (slot >= 2) return kWidgetRefused;
  FocusSlot& target = focus_slots_[slot];
  if (WidgetBase* old = target.focus; old != nullptr) {
    for (FocusSlot& s : focus_slots_) {
      if (s.focus != old) continue;
      old->SetFocused(0);
      s.focus = nullptr;
      deferred_events_.PushFront(FocusNotice(old, kFocusLost));
      break;
    }
  }
  target.focus = widget;
  // Emptying a slot leaves the highlight alone here; the next UpdateFocusHighlight sees the null
  // focus and hides it.
  if (widget == nullptr) return kWidgetOk;
  widget->SetFocused(1);
  UpdateFocusHighlight(-1, kHighlightStepMs);
  deferred_events_.PushFront(FocusNotice(widget, kFocusGained));
  return kWidgetOk;
}

int32_t Environment::ReleaseFocus(WidgetBase* widget) {
  if (widget == nullptr) return kWidgetRefused;
  // A widget may hold both slots: every slot that names it lets go, and it
  // hears of the loss once.
  bool released = false;
  for (FocusSlot& s : focus_slots_) {
    if (s.focus != widget) continue;
    s.focus = nullptr;
    released = true;
  }
  if (!released) return kWidgetRefused;
  widget->SetFocused(0);
  deferred_events_.PushFront(FocusNotice(widget, kFocusLost));
  return kWidgetOk;
}

void Environment::ForgetFocusMove(int32_t slot, WidgetBase* widget) {
  focus_slot(slot).ForgetMoves(widget);
}

void Environment::HideHighlights(int32_t slot) {
  if (slot < 0) {
    focus_slots_[0].HideHighlight();
    focus_slots_[1].HideHighlight();
  } else if (slot < 2) {
    focus_slots_[slot].HideHighlight();
  }
}

// A negative slot means both. Only the sign of duration_ms counts: above 0 the highlight glides
// for kHighlightStepMs whatever the value, otherwise it is placed without a timer.
void Environment::UpdateFocusHighlight(int32_t slot, float duration_ms) {
  if (closed_ != 0) return;
  for (int32_t s = 0; s < 2; ++s) {
    if (slot >= 0 && slot != s) continue;
    FocusSlot& fs = focus_slots_[s];
    WidgetBase* h = fs.highlight;
    if (h == nullptr) continue;
    // Once its deletion has begun the highlight is let go, before the slot's pointer can outlive
    // it.
    if (h->delete_countdown_ != 0) {
      fs.highlight = nullptr;
      continue;
    }
    if ((fs.flags & kHighlightEnabled) == 0) continue;
    WidgetBase* f = fs.focus;
    if (f == nullptr || f->GetTypeName() == PageInterface::StaticTypeName()) {
      // Hidden once: the hide clears the shown flag, and a hide started
      // again every frame would restart the 100 ms fade from where it had
      // got to, so that the plane never faded out.
      if ((h->state_flags1_ & kFlag1ShownByTransition) == 0) continue;
      // HideHighlight clears the enabled bit, but the slot is only without a suitable target for
      // now. Putting the flags back lets the highlight return when a widget other than a page gets
      // the focus.
      const uint8_t flags = fs.flags;
      fs.HideHighlight();
      fs.flags = flags;
      continue;
    }
    // This block can run on several calls until the ratio reaches 0.02; the shown flag keeps
    // ShowAnimated to the first of them.
    if (h->cumulative_show_ratio_ < kHighlightShownRatio) {
      std::unique_ptr<Timer> timer = NewWidgetTimer(kHighlightStepMs, 0);
      if ((h->state_flags1_ & kFlag1ShownByTransition) == 0) {
        h->state_flags1_ |= kFlag1ShownByTransition;
        (void)h->ShowAnimated(1, 0.0f);
      }
      h->Show(std::move(timer), 2, nullptr, 0.0f);
      (void)h->SetAlpha(NewWidgetTimer(600.0f, 21), kLoopingAlphaKey, 0, 1.0f);
      (void)h->SetAlpha(NewWidgetTimer(600.0f, 7), kLoopingAlphaKey, 0, 0.3f);
      // The third colour's green is 3.0, as the pulse has always had it.
      static const Vector4 kColours[3] = {Vector4(1.0f, 0.3f, 0.2f, 1.0f),
                                          Vector4(0.2f, 1.0f, 0.3f, 1.0f),
                                          Vector4(0.2f, 3.0f, 1.0f, 1.0f)};
      for (const Vector4& colour : kColours) {
        (void)h->SetColor(colour, NewWidgetTimer(1200.0f, 0), kLoopingColourKey);
      }
    }
    // The translation is read straight from the world matrix, which has to be brought up to date
    // first.
    f->EnsureMatrices();
    const Vector4 p(f->world_matrix_.m[12], f->world_matrix_.m[13], f->world_matrix_.m[14], 1.0f);
    const Vector4 z = f->GetSize(0);
    // The comparison is with the position last sent, not with where the highlight is now. After a
    // focus change has started a glide, the per-frame call with duration 0 finds the same p and
    // leaves the glide running.
    if (!SameVector(p, fs.lastPosition)) {
      (void)h->SetPosition(p, duration_ms > 0.0f ? NewWidgetTimer(kHighlightStepMs, 21) : nullptr,
                           kKeyPosition, 0.0f, duration_ms > 0.0f ? 1 : 0);
      fs.lastPosition = p;
    }
    if (!SameVector(z, fs.lastSize)) {
      (void)h->SetSize(z, duration_ms > 0.0f ? NewWidgetTimer(kHighlightStepMs, 21) : nullptr, kKeySize,
                       0.0f, duration_ms > 0.0f ? 1 : 0);
      fs.lastSize = z;
    }
  }
}

}  // namespace qel::widget
