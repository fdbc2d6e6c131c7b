// WidgetEvent: the record in which every input, focus change, state change,
// display-mode change, timer expiry and widget-class notification travels.
//
// The kind word:
//   bits 0-15  code: one category bit (0x10 ... 0x8000) and a sub-code in the
//              bits below it; the handler masks the code with the categories
//              it accepts, so a code must hold exactly one category bit
//   bits 16-19 phase: 1 direct, 2 bubbled up from a child, 4 routed by the
//              environment
//   bits 20-23 route of a queued event: 1 to the target (or the focus widget
//              of the slot in data bits 28-31), 2 offered to the screens, 4
//              through the target's dispatch entry, 8 raise callbackId on it
//   bit 24     consumed; bit 25 keep (a callback does not consume it);
//              bit 29 panel gate off (panel touches skip the enable test)
//
// The data word: bits 0-7 pointer index, button or remote code; bits 8-15
// gesture code; bits 20-23 touch panel or pad port; bits 28-31 focus slot.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

inline constexpr uint32_t kEventCodeMask = 0xFFFF;
inline constexpr uint32_t kEventPhaseMask = 0xF0000;
inline constexpr uint32_t kEventPhaseDirect = 0x10000;
inline constexpr uint32_t kEventPhaseBubbled = 0x20000;
inline constexpr uint32_t kEventPhaseRouted = 0x40000;
inline constexpr uint32_t kEventRouteMask = 0xF00000;
inline constexpr uint32_t kEventRouteTarget = 0x100000;
inline constexpr uint32_t kEventRouteScreens = 0x200000;
inline constexpr uint32_t kEventRouteDispatch = 0x400000;
inline constexpr uint32_t kEventRouteCallback = 0x800000;
inline constexpr uint32_t kEventConsumed = 1u << 24;
inline constexpr uint32_t kEventKeep = 1u << 25;
inline constexpr uint32_t kEventPanelGateOff = 1u << 29;

// Categories.
inline constexpr uint32_t kEventPad = 0x10;
inline constexpr uint32_t kEventTouch = 0x20;
inline constexpr uint32_t kEventPanelTouch = 0x40;
inline constexpr uint32_t kEventGesture = 0x80;
inline constexpr uint32_t kEventRemote = 0x100;
inline constexpr uint32_t kEventCategory200 = 0x200;
inline constexpr uint32_t kEventFocus = 0x400;
inline constexpr uint32_t kEventCapture = 0x800;
inline constexpr uint32_t kEventState = 0x1000;
inline constexpr uint32_t kEventDisplayMode = 0x2000;
inline constexpr uint32_t kEventCustom = 0x4000;
inline constexpr uint32_t kEventNotify = 0x8000;

// Sub-codes of the widget state category.
inline constexpr uint32_t kStateEventInit = 0x1001;
inline constexpr uint32_t kStateEventDestroyed = 0x1002;
inline constexpr uint32_t kStateEventReady = 0x1003;
inline constexpr uint32_t kStateEventPrepare = 0x1004;
inline constexpr uint32_t kStateEventTextureApplied = 0x1005;
inline constexpr uint32_t kStateEventTextureFailed = 0x1006;
inline constexpr uint32_t kStateEventChildrenPrepared = 0x1007;
inline constexpr uint32_t kStateEventTouchPressed = 0x1008;
inline constexpr uint32_t kStateEventTouchReleased = 0x1009;
inline constexpr uint32_t kDisplayModeEvent = 0x2001;

class WidgetEvent : public GlobalHeapObject {
 public:
  // Phase 1, route 1, no data and no target; the parameters are zero.
  WidgetEvent() = default;
  // kind = the code's low half and the high half of flags_a | flags_b (one
  // carries the route, the other the phase); no target.
  WidgetEvent(uint32_t code, uint32_t flags_a, uint32_t flags_b, uint32_t data_word, uint32_t p0,
              uint32_t p1, uint32_t p2, uint32_t p3);
  // An event addressed to `to`: route 4 is always added, and flags is not
  // masked (callers pass bits 16-31 only).
  static WidgetEvent From(uint32_t code, WidgetBase* to, uint32_t flags, uint32_t data_word,
                          uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3);
  virtual ~WidgetEvent() = default;
  WidgetEvent(const WidgetEvent&) = default;
  WidgetEvent& operator=(const WidgetEvent&) = default;

  uint32_t Code() const { return kind & kEventCodeMask; }
  uint32_t Phase() const { return (kind >> 16) & 0xF; }
  uint32_t Route() const { return (kind >> 20) & 0xF; }
  bool IsConsumed() const { return (kind & kEventConsumed) != 0; }
  // Writes 1 into the 4-bit field of bits 24-27: consumed set, keep cleared.
  void MarkConsumed() { kind = (kind & ~0x0F000000u) | kEventConsumed; }
  // phase is the 4-bit value (1, 2 or 4).
  void SetPhase(uint32_t phase) { kind = (kind & ~kEventPhaseMask) | ((phase & 0xF) << 16); }

  uint32_t kind = kEventRouteTarget | kEventPhaseDirect;
  uint32_t data = 0;
  // The callback a route-8 event raises on its target; set by the producer.
  uint32_t callbackId = 0;
  uint32_t param[4] = {0, 0, 0, 0};
  WidgetBase* target = nullptr;
};

}  // namespace qel::widget
