// WidgetBase: attaching the gesture recognizers a widget asks for to the
// channels of the touch and pad sources, and removing them. A recognizer
// serves the widget through its listener id (the widget's address); the
// shared kinds (tracking, two-pointer tracking, and on the rear panel the
// flick and touch capture) are one object on every channel of the
// widget's pointers.
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/gesture/flick_recognizer.h"
#include "framework/widget/gesture/hold_recognizer.h"
#include "framework/widget/gesture/multi_flick_recognizer.h"
#include "framework/widget/gesture/pad_hold_recognizer.h"
#include "framework/widget/gesture/pad_tap_recognizer.h"
#include "framework/widget/gesture/tap_recognizer.h"
#include "framework/widget/gesture/touch_capture_recognizer.h"
#include "framework/widget/gesture/touch_track_recognizer.h"
#include "framework/widget/gesture/touch_track_recognizer_b.h"
#include "framework/widget/gesture/two_pointer_track_recognizer.h"
#include "framework/widget/input/listener_table.h"

namespace qel::widget {
namespace {

// Two masks cover a pair of bits each, 0x01 with 0x02 and 0x04 with 0x08, because one recognizer
// serves both variants of a tap or a hold. The variant is chosen later by ApplyTapFlags and
// ApplyHoldFlags.
constexpr uint32_t kFlagTaps = 0x03;
constexpr uint32_t kFlagDoubleTap = 0x02;
constexpr uint32_t kFlagHolds = 0x0C;
constexpr uint32_t kFlagRepeatHold = 0x08;
constexpr uint32_t kFlagTrack = 0x10;
constexpr uint32_t kFlagTwoPointer = 0x20;
constexpr uint32_t kFlagFlick = 0x40;
constexpr uint32_t kFlagTouchCapture = 0x80;
constexpr uint32_t kRepeatHoldMs = 300;
constexpr uint32_t kHoldMs = 500;

using ListenerRef = SharedRef<InputListener>;

// A new recognizer, or an empty reference when the heap has no room.
template <typename T, typename... Args>
ListenerRef Make(Args... args) {
  // The result must be tested before Take. An empty reference is passed up through FindOrAttach to
  // the caller, so running out of memory means a missing gesture and not a failed capture.
  MustTest<SharedRef<T>> made = MakeShared<T>(args...);
  if (!made) return ListenerRef();
  return ListenerRef(made.Take());
}

// Makes a new recognizer of the kind for (panel, pointer, id).
using MakeFunction = ListenerRef (*)(int32_t panel, int32_t pointer, uintptr_t id);

// Finds the key on the pointer's channel, then (shared kinds) on any
// channel, else makes one; what was not on the pointer's channel is added
// there. Empty when the add fails.
ListenerRef FindOrAttach(ListenerTable* source, int32_t panel, int32_t pointer, int32_t key,
                         uintptr_t id, bool shared, MakeFunction make) {
  if (source == nullptr) return ListenerRef();
  // Looking here first keeps a repeated attach from adding the same key and id to the channel
  // twice.
  ListenerRef ref = source->Find(pointer, key, id);
  if (ref.Get() != nullptr) return ref;
  if (shared) {
    // Stops at the first channel that has it. The same object is then added to this pointer's
    // channel too, which is how one recognizer comes to follow several pointers.
    for (int32_t c = 0; c < kListenerChannels && ref.Get() == nullptr; ++c) {
      ref = source->Find(c, key, id);
    }
  }
  if (ref.Get() == nullptr) {
    // A null make means "share only": AttachTouchTrackRecognizer passes it once it knows that the
    // recognizer exists.
    if (make == nullptr) return ListenerRef();
    ref = make(panel, pointer, id);
    if (ref.Get() == nullptr) return ListenerRef();
  }
  if (source->Add(pointer, key, ref) != 0) return ListenerRef();
  return ref;
}

// The number of taps the flags want; the tap and hold settings are those of
// the touch and pad recognizers alike.
template <typename Tap>
void ApplyTapFlags(Tap* tap, uint32_t flags) {
  // The double tap wins when both bits are set: 0x03 wants 2 taps, 0x01 wants 1. With neither bit
  // the recognizer keeps the count it had.
  if ((flags & kFlagDoubleTap) != 0) {
    tap->wanted_taps_ = 2;
  } else if ((flags & 0x01) != 0) {
    tap->wanted_taps_ = 1;
  }
}

// A repeating hold starts after 300 ms, a single one after 500 ms.
template <typename Hold>
void ApplyHoldFlags(Hold* hold, uint32_t flags) {
  // The repeating hold wins when both bits are set, so 0x0C gives a repeating hold with the
  // shorter time. With neither bit nothing is changed.
  if ((flags & kFlagRepeatHold) != 0) {
    hold->repeat_ = 1;
    hold->params_.holdTime = kRepeatHoldMs;
  } else if ((flags & 0x04) != 0) {
    hold->repeat_ = 0;
    hold->params_.holdTime = kHoldMs;
  }
}

// Reduces a mask to one key, with the highest flag winning: 0x50 gives the flick key although
// tracking is asked for as well, and 0 gives 0. AttachRecognizersWithParams uses it to pick the
// one recognizer that gets the parameters.
int32_t KeyForFlags(uint32_t flags) {
  if ((flags & kFlagTouchCapture) != 0) return kTouchCaptureListenerKey;
  if ((flags & kFlagFlick) != 0) return kFlickListenerKey;
  if ((flags & kFlagTwoPointer) != 0) return kTwoPointerListenerKey;
  if ((flags & kFlagTrack) != 0) return kTrackListenerKey;
  if ((flags & kFlagHolds) != 0) return kHoldListenerKey;
  if ((flags & kFlagTaps) != 0) return kTapListenerKey;
  return 0;
}

}  // namespace

void WidgetBase::AttachRecognizers(int32_t panel, int32_t pointer, uint32_t flags) {
  Rect area;
  const bool restricted = (state_flags2_ & kFlag2GesturesInArea) != 0;
  // The rectangle is worked out once, at the time of attaching. The tap, hold and flick
  // recognizers copy it, so it does not follow a widget that moves later. A null pointer means
  // that no area was asked for.
  if (restricted) area = GetTouchScreenRect();
  const Rect* a = restricted ? &area : nullptr;
  if ((flags & kFlagTaps) != 0) (void)AttachTapRecognizer(panel, pointer, flags, a);
  if ((flags & kFlagHolds) != 0) (void)AttachHoldRecognizer(panel, pointer, flags, a);
  if ((flags & kFlagTrack) != 0) (void)AttachTouchTrackRecognizer(panel, pointer, flags, a);
  if ((flags & kFlagTwoPointer) != 0) {
    (void)AttachTwoPointerTrackRecognizer(panel, pointer, flags, a);
  }
  if ((flags & kFlagFlick) != 0) (void)AttachFlickRecognizer(panel, pointer, flags, a);
  if ((flags & kFlagTouchCapture) != 0) {
    (void)AttachTouchCaptureRecognizer(panel, pointer, flags, a);
  }
}

namespace {

ListenerTable* SourceFor(Environment* environment, int32_t panel) {
  // Only the panels 0 and 1 have a touch source. Any other number gives null, which FindOrAttach
  // turns into an empty reference.
  if (environment == nullptr || (panel != 0 && panel != 1)) return nullptr;
  return environment->TouchSource(panel);
}

}  // namespace

SharedRef<InputListener> WidgetBase::AttachTapRecognizer(int32_t panel, int32_t pointer,
                                                         uint32_t flags, const Rect* area) {
  // Not shared: each pointer gets a tap recognizer of its own, so taps by two fingers are told
  // apart by channel.
  ListenerRef ref = FindOrAttach(
      SourceFor(environment_, panel), panel, pointer, kTapListenerKey,
      reinterpret_cast<uintptr_t>(this), false,
      [](int32_t p, int32_t i, uintptr_t id) { return Make<TapRecognizer>(p, i, id); });
  // The settings are applied to a recognizer that was found as well as to a new one, so attaching
  // again with other flags changes the wanted taps. The cast relies on this key and id being used
  // for a TapRecognizer on touch sources; the pad source holds another type under the same key.
  if (auto* tap = static_cast<TapRecognizer*>(ref.Get()); tap != nullptr) {
    if (area != nullptr) tap->params_.area = *area;
    ApplyTapFlags(tap, flags);
  }
  return ref;
}

SharedRef<InputListener> WidgetBase::AttachHoldRecognizer(int32_t panel, int32_t pointer,
                                                          uint32_t flags, const Rect* area) {
  ListenerRef ref = FindOrAttach(
      SourceFor(environment_, panel), panel, pointer, kHoldListenerKey,
      reinterpret_cast<uintptr_t>(this), false,
      [](int32_t p, int32_t i, uintptr_t id) { return Make<HoldRecognizer>(p, i, id); });
  if (auto* hold = static_cast<HoldRecognizer*>(ref.Get()); hold != nullptr) {
    // Without an area an existing recognizer keeps the one it was given earlier; it is not reset.
    if (area != nullptr) hold->params_.area = *area;
    ApplyHoldFlags(hold, flags);
  }
  return ref;
}

SharedRef<InputListener> WidgetBase::AttachTouchTrackRecognizer(int32_t panel, int32_t pointer,
                                                                uint32_t flags, const Rect* area) {
  ListenerTable* source = SourceFor(environment_, panel);
  const auto id = reinterpret_cast<uintptr_t>(this);
  if (source == nullptr) return ListenerRef();
  // The search covers all channels, because the widget has one tracker for all its pointers. When
  // one exists it only joins this pointer's channel, and its start threshold is left as it is.
  for (int32_t c = 0; c < kListenerChannels; ++c) {
    if (source->Find(c, kTrackListenerKey, id).Get() != nullptr) {
      // Found: returned as it is.
      return FindOrAttach(source, panel, pointer, kTrackListenerKey, id, true, nullptr);
    }
  }
  // Without room for the recognizer the widget is not tracked.
  ListenerRef made;
  if (panel == 0) {
    // Made here and not through Make, because the threshold belongs to the concrete type and has
    // to be set before the reference becomes a plain listener.
    MustTest<SharedRef<TouchTrackRecognizer>> track =
        MakeShared<TouchTrackRecognizer>(panel, pointer, id);
    if (!track) return ListenerRef();
    // Without taps or holds to tell apart, tracking starts at once.
    if ((gesture_flags_ & (kFlagTaps | kFlagHolds)) == 0) track->params_.startThreshold = 0.0f;
    made = track.Take();
  } else {
    made = Make<TouchTrackRecognizerB>(panel, pointer, id);
  }
  if (made.Get() == nullptr || source->Add(pointer, kTrackListenerKey, made) != 0) {
    return ListenerRef();
  }
  return made;
}

SharedRef<InputListener> WidgetBase::AttachTwoPointerTrackRecognizer(int32_t panel,
                                                                     int32_t pointer,
                                                                     uint32_t flags,
                                                                     const Rect* area) {
  // Shared on both panels: the second pointer's call finds the recognizer on the first pointer's
  // channel and adds that same object to its own, so one object hears both.
  return FindOrAttach(
      SourceFor(environment_, panel), panel, pointer, kTwoPointerListenerKey,
      reinterpret_cast<uintptr_t>(this), true,
      [](int32_t p, int32_t i, uintptr_t id) { return Make<TwoPointerTrackRecognizer>(p, i, id); });
}

SharedRef<InputListener> WidgetBase::AttachFlickRecognizer(int32_t panel, int32_t pointer,
                                                           uint32_t flags, const Rect* area) {
  // On the front panel each pointer has its own FlickRecognizer; on the rear panel one
  // MultiFlickRecognizer is shared by the channels. The panel decides both the sharing and the
  // type, so the two choices must stay in step.
  ListenerRef ref = FindOrAttach(
      SourceFor(environment_, panel), panel, pointer, kFlickListenerKey,
      reinterpret_cast<uintptr_t>(this), panel == 1, [](int32_t p, int32_t i, uintptr_t id) {
        return p == 0 ? Make<FlickRecognizer>(p, i, id) : Make<MultiFlickRecognizer>(p, i, id);
      });
  auto* flick = static_cast<FlickRecognizer*>(ref.Get());
  if (flick == nullptr) return ref;
  // The parameters are built afresh and set on every call, so attaching again overwrites what a
  // recognizer found on the channel was using, including parameters set through
  // AttachRecognizersWithParams.
  FlickParams params;
  params.sampleStep = 0.0f;
  params.startTimeLimit = 500.0f;
  // The restricted area comes first, then the whole view of the screen's camera. The projection is
  // updated before the view size is read. With neither, the default area of FlickParams stays.
  if (area != nullptr) {
    params.area = *area;
  } else if (CameraInterface* camera = GetScreenCamera(); camera != nullptr) {
    camera->UpdateProjection();
    params.area = Rect(0.0f, 0.0f, camera->GetViewWidth(), camera->GetViewHeight());
  }
  params.axisMode = 2;
  params.limitMode = 1;
  params.startSpeed = 20.0f;
  params.resolveDistanceX = params.longDistanceX = params.resolveDistanceY = 0.0f;
  params.motionParamA = params.motionParamB = params.longFlingParam = 0.0f;
  params.flingSpeed = params.longFlingSpeed = 0.0f;
  flick->SetFlickParams(&params);
  return ref;
}

SharedRef<InputListener> WidgetBase::AttachTouchCaptureRecognizer(int32_t panel, int32_t pointer,
                                                                  uint32_t flags,
                                                                  const Rect* area) {
  // As with flicks, one object serves all pointers of the rear panel, while each front pointer
  // gets its own.
  return FindOrAttach(
      SourceFor(environment_, panel), panel, pointer, kTouchCaptureListenerKey,
      reinterpret_cast<uintptr_t>(this), panel == 1,
      [](int32_t p, int32_t i, uintptr_t id) { return Make<TouchCaptureRecognizer>(p, i, id); });
}

SharedRef<InputListener> WidgetBase::AttachRecognizersWithParams(int32_t panel, int32_t pointer,
                                                                 uint32_t flags,
                                                                 const GestureParams* params) {
  if (environment_ == nullptr) return ListenerRef();
  // All kinds in the mask are attached, but only the one KeyForFlags picks is returned and given
  // the parameters. SetParameters runs after the attach, so its values come on top of those the
  // flags chose.
  AttachRecognizers(panel, pointer, flags);
  ListenerTable* source = SourceFor(environment_, panel);
  if (source == nullptr) return ListenerRef();
  ListenerRef ref = source->Find(pointer, KeyForFlags(flags), reinterpret_cast<uintptr_t>(this));
  if (ref.Get() != nullptr && params != nullptr) ref->SetParameters(params);
  return ref;
}

// Works on this pointer's channel alone: a shared tracker stays on the channels of the widget's
// other pointers and goes on serving them.
void WidgetBase::RemoveTouchListeners(int32_t panel, int32_t pointer, uint32_t flags) {
  if (pointer < 0 || pointer >= kListenerChannels) return;
  ListenerTable* source = SourceFor(environment_, panel);
  if (source == nullptr) return;
  const auto id = reinterpret_cast<uintptr_t>(this);
  struct Removal {
    uint32_t flags;
    int32_t key;
  };
  // A row applies when any of its bits is set, so 0x01 removes the tap recognizer even if it was
  // waiting for a double tap. A flag without a row, such as kFlagTouchCapture, removes nothing.
  constexpr Removal kOrder[] = {{kFlagTrack, kTrackListenerKey},
                                {kFlagTwoPointer, kTwoPointerListenerKey},
                                {kFlagFlick, kFlickListenerKey},
                                {kFlagHolds, kHoldListenerKey},
                                {kFlagTaps, kTapListenerKey}};
  for (const Removal& r : kOrder) {
    if ((flags & r.flags) != 0) (void)source->Remove(pointer, r.key, id);
  }
}

// ---- Pad gestures.

void WidgetBase::StartPadGestures(int32_t port, uint32_t flags) {
  // Pads know only taps and holds; other bits in the mask are ignored. The port takes the place of
  // the pointer as the channel number.
  if ((flags & kFlagTaps) != 0) (void)AttachPadTapRecognizer(port, flags);
  if ((flags & kFlagHolds) != 0) (void)AttachPadHoldRecognizer(port, flags);
}

namespace {

// The pad recognizer of the key on the port's channel, or a new one that
// polled the pad once.
ListenerRef FindOrAttachPad(Environment* environment, int32_t port, int32_t key, uintptr_t id,
                            ListenerRef (*make)(int32_t port, uintptr_t id)) {
  ListenerTable* source = environment != nullptr ? environment->pad_source_.Get() : nullptr;
  if (source == nullptr) return ListenerRef();
  ListenerRef ref = source->Find(port, key, id);
  // One that is already attached is returned without another poll.
  if (ref.Get() != nullptr) return ref;
  ref = make(port, id);
  if (ref.Get() == nullptr) return ListenerRef();  // no room for a recognizer
  // Polling comes before Add, so a new recognizer has read the pad once by the time it sits on the
  // channel.
  ref->Poll();
  if (source->Add(port, key, ref) != 0) return ListenerRef();
  return ref;
}

}  // namespace

SharedRef<InputListener> WidgetBase::AttachPadTapRecognizer(int32_t port, uint32_t flags) {
  ListenerRef ref =
      FindOrAttachPad(environment_, port, kTapListenerKey, reinterpret_cast<uintptr_t>(this),
                      [](int32_t p, uintptr_t id) { return Make<PadTapRecognizer>(p, id); });
  // The cast holds because the pad source is a table apart from the touch sources: under
  // kTapListenerKey this code adds only PadTapRecognizer objects to it.
  if (auto* tap = static_cast<PadTapRecognizer*>(ref.Get()); tap != nullptr) {
    ApplyTapFlags(tap, flags);
  }
  return ref;
}

SharedRef<InputListener> WidgetBase::AttachPadHoldRecognizer(int32_t port, uint32_t flags) {
  ListenerRef ref =
      FindOrAttachPad(environment_, port, kHoldListenerKey, reinterpret_cast<uintptr_t>(this),
                      [](int32_t p, uintptr_t id) { return Make<PadHoldRecognizer>(p, id); });
  if (auto* hold = static_cast<PadHoldRecognizer*>(ref.Get()); hold != nullptr) {
    // Runs for a found recognizer too, so calling again with 0x04 after 0x08 turns a repeating
    // hold into a single one.
    ApplyHoldFlags(hold, flags);
  }
  return ref;
}

void WidgetBase::RemovePadListeners(int32_t port, uint32_t flags) {
  // The port is used as a channel index, so it is checked against the same bound as a touch
  // pointer. A mask of 0x0F removes both kinds, 0x30 neither.
  if (environment_ == nullptr || port < 0 || port >= kListenerChannels) return;
  ListenerTable* source = environment_->pad_source_.Get();
  if (source == nullptr) return;
  const auto id = reinterpret_cast<uintptr_t>(this);
  if ((flags & kFlagHolds) != 0) (void)source->Remove(port, kHoldListenerKey, id);
  if ((flags & kFlagTaps) != 0) (void)source->Remove(port, kTapListenerKey, id);
}

}  // namespace qel::widget
