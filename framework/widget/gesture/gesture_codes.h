// The gesture codes that recognizers post in bits 8-15 of a gesture event's
// data word (the handler turns each into a callback id), and the listener
// keys under which a widget's recognizers sit on a channel of a listener
// table. A channel is offered the input from the largest key down, so a
// tracking recognizer that claims its pointer removes the hold and the tap
// of that pointer, and a repeating hold that starts removes all the others.
#pragma once

#include <cstdint>

namespace qel::widget {

enum GestureCode : uint32_t {
  kGestureTap = 0,             // x, y: release position; a: 1
  kGestureTapCancelled = 1,    // x, y: press position
  kGestureMultiTap = 2,        // x, y: last release position; a: taps
  kGestureHoldStart = 4,       // x, y: press position
  kGestureHoldRepeat = 5,
  kGestureHoldEnd = 6,
  kGestureFlickStart = 7,
  kGestureFlickMove = 8,
  kGestureFlickEnd = 9,
  kGestureFling = 10,
  kGestureFlingFollow = 11,
  kGestureFlingEnd = 12,
  kGestureTrackStart = 13,     // x: pointer index
  kGestureTrackMove = 14,
  kGestureTrackEnd = 15,
  kGestureManipulation = 16,
  kGestureTrackResumed = 17,
  kGestureTrackSuspended = 18,
  kGestureTwoPointerStart = 19,  // x, y: the two pointer indices
  kGestureTwoPointerMove = 20,
  kGestureTwoPointerEnd = 21,
  kGestureTwoPointerManipulation = 22,
  kGestureTwoPointerResumed = 23,
  kGestureTwoPointerSuspended = 24,
  kGestureLongPress = 25,      // x, y: press position
  kGestureScrollFling = 27,
};

inline constexpr int32_t kTapListenerKey = 10;
inline constexpr int32_t kHoldListenerKey = 15;
inline constexpr int32_t kTrackListenerKey = 20;
inline constexpr int32_t kTwoPointerListenerKey = 25;
inline constexpr int32_t kFlickListenerKey = 50;
inline constexpr int32_t kTouchCaptureListenerKey = 60;

// Result bit sets of the recognizers (the bits are the listener table's).
inline constexpr uint32_t kGestureGiveUp = 0x10;
inline constexpr uint32_t kGestureClaim = 0x20;
inline constexpr uint32_t kGestureOnlyThis = 0x60;
inline constexpr uint32_t kGestureDone = 0x70;
inline constexpr uint32_t kGestureDoneWithHook = 0x74;

}  // namespace qel::widget
