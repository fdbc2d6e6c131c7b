// WidgetBase: the class every widget derives from (controls, containers,
// pages and the plain root widget of each screen layer).
//
// How it works:
// - Tree. A widget has a parent, an ordered list of children and a screen
//   (the root of its tree: a page or a layer root; a widget whose screen is
//   itself is a screen). Counters of preparing, focusable and rear-touch
//   descendants are kept up the tree, clamped to 0..65535, up to the screen.
//   Changes requested while a child list is walked go through the
//   process-wide tree-operation queue that the environment runs each frame.
// - Lifecycle. States 1 initialising, 3 preparing, 0 ready, 2 destroyed,
//   each announced by a queued state event (and, for 0 and 3, an immediate
//   callback). Destroy tears the widget down and starts a countdown of
//   frames (deleteCountdown); CountDownDeletion frees it once the countdown
//   ends and no child is left. DeleteLater and SuspendFor go through the
//   pending map of timers; LockInput through the unlock map.
// - Frame. UpdateWidget runs the draw objects, the children (after the
//   parent imposed their adjusted sizes), the pending entries, the timed
//   callbacks, the orientation step, the animations and the layouters;
//   HandOverMatrices then brings the world matrices up to date and steps the
//   draw objects with them.
// - Transform and layout. position, rotation and scale make localMatrix =
//   T·R·S; the anchor modes choose the parent matrix of worldMatrix; align,
//   origin and anchor offsets come from sizes and modes. Both matrices are
//   rebuilt lazily after MarkTransformDirty.
// - Animations. An ordered map from animation key to an AnimationEntry of
//   three queues; UpdateAnimations steps them once per frame.
//
// The fields are the widget's state and are open to the rest of the widget
// core (environment, animations, records) and to the widget classes.
// Everything here runs on the main-loop thread, except that deletingCount
// may be polled from a plugin's job thread.
//
// Virtual operations are declared in their numbered order (0-75); widget
// classes append theirs after 75.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <typeinfo>

#include "framework/resource/resource_id.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/wstring.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/animation_callback.h"
#include "framework/widget/base/draw_obj_hooks.h"
#include "framework/widget/base/touch_area.h"
#include "framework/widget/event/event_handler.h"
#include "framework/widget/event/function_holders.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/event/layout_pass.h"
#include "framework/widget/layout/layout_record.h"
#include "framework/widget/touch/pointer_limits.h"
#include "framework/widget/transform/matrix_lanes.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class InputListener;
class GestureParams;

inline constexpr char kWidgetBaseTypeName[] = "widget_base";

// Lifecycle states.
inline constexpr int32_t kWidgetStateReady = 0;
inline constexpr int32_t kWidgetStateInitialising = 1;
inline constexpr int32_t kWidgetStateDestroyed = 2;
inline constexpr int32_t kWidgetStatePreparing = 3;

// transformDirty bits.
inline constexpr uint8_t kLocalDirty = 0x01;
inline constexpr uint8_t kWorldDirty = 0x02;
inline constexpr uint8_t kMatricesChanged = 0x04;

// moved_only_: what a stale transform still holds. kLocalMovedOnly: the
// local matrix is stale only in its translation (MarkMoved). kWorldMovedOnly:
// the world part is stale only through moves of the widget or of its
// ancestors since it was last rebuilt, so the rotation part of the world
// matrix (its first three columns) and worldRotation still hold, as long as
// the parent matrix comes from the same place (the kWorldFrom* code of the
// last rebuild).
inline constexpr uint8_t kLocalMovedOnly = 0x01;
inline constexpr uint8_t kWorldMovedOnly = 0x02;
inline constexpr uint8_t kWorldFromMask = 0x70;
inline constexpr uint8_t kWorldFromNothing = 0x10;      // no parent matrix, no parent rotation
inline constexpr uint8_t kWorldFromIdentity = 0x20;     // the identity, the parent's rotation
inline constexpr uint8_t kWorldFromParent = 0x30;       // the parent's world matrix
inline constexpr uint8_t kWorldFromGrandparent = 0x40;  // the grandparent's

// stateFlags0.
inline constexpr uint8_t kFlag0FrontTouch = 0x01;
inline constexpr uint8_t kFlag0RearTouch = 0x02;
inline constexpr uint8_t kFlag0Focused = 0x04;
inline constexpr uint8_t kFlag0PadFocusMoves = 0x08;
// stateFlags1.
inline constexpr uint8_t kFlag1DrawnFirst = 0x01;
inline constexpr uint8_t kFlag1CreationFlags = 0x06;
inline constexpr uint8_t kFlag1PageOverride = 0x08;
inline constexpr uint8_t kFlag1TouchClip = 0x10;
inline constexpr uint8_t kFlag1InputReachable = 0x20;
inline constexpr uint8_t kFlag1ShownByTransition = 0x40;
inline constexpr uint8_t kFlag1TouchRegion = 0x80;
// stateFlags2.
inline constexpr uint8_t kFlag2GesturesInArea = 0x01;
inline constexpr uint8_t kFlag2SteppingAnimations = 0x02;
inline constexpr uint8_t kFlag2PendingEntry = 0x04;
inline constexpr uint8_t kFlag2MarkedForDeletion = 0x08;
inline constexpr uint8_t kFlag2Suspended = 0x10;
inline constexpr uint8_t kFlag2WaitsForChildren = 0x20;
inline constexpr uint8_t kFlag2EulerValid = 0x40;
inline constexpr uint8_t kFlag2OutsideView = 0x80;
// stateFlags3.
inline constexpr uint8_t kFlag3PartlyOutsideView = 0x01;
inline constexpr uint8_t kFlag3PendingUnlock = 0x08;

// class_kind_.
inline constexpr uint8_t kClassKindUnknown = 0;
inline constexpr uint8_t kClassKindPlain = 1;
inline constexpr uint8_t kClassKindDerived = 2;

// walk_clean_: the subtree had nothing to do in the last update (resp.
// hand-over) and nothing has changed in it since.
inline constexpr uint8_t kWalkUpdateClean = 0x01;
inline constexpr uint8_t kWalkHandOverClean = 0x02;
inline constexpr uint8_t kWalkClean = kWalkUpdateClean | kWalkHandOverClean;

// Change-mask bits (low byte what changed, high byte where from).
inline constexpr uint32_t kChangePosition = 0x01;
inline constexpr uint32_t kChangeSize = 0x02;
inline constexpr uint32_t kChangeScale = 0x04;
inline constexpr uint32_t kChangeRotation = 0x08;
inline constexpr uint32_t kChangeAlignOffset = 0x10;
inline constexpr uint32_t kChangeOriginOffset = 0x20;
inline constexpr uint32_t kChangeAnchorOffset = 0x40;
inline constexpr uint32_t kChangeFromSetter = 0xFF00;

// Animation property keys.
inline constexpr uint32_t kKeyPosition = 0x10000;
inline constexpr uint32_t kKeyColour = 0x10001;
inline constexpr uint32_t kKeyShowRatio = 0x10002;
inline constexpr uint32_t kKeyAlpha = 0x10003;
inline constexpr uint32_t kKeySize = 0x10004;
inline constexpr uint32_t kKeyScale = 0x10005;
inline constexpr uint32_t kKeyEuler = 0x10006;
inline constexpr uint32_t kKeyQuaternion = 0x10007;
inline constexpr uint32_t kKeyAlignOffset = 0x10008;
inline constexpr uint32_t kKeyOriginOffset = 0x10009;
inline constexpr uint32_t kKeyAnchorOffset = 0x1000A;

// Axis-order word bit of SetRotation: animate the shortest way round.
inline constexpr uint32_t kRotationShortest = 0x100;

// Tree-operation codes (QueueTreeOperation).
enum TreeOperation : int32_t {
  kTreeMoveUnder = 0,
  kTreeMoveBefore = 1,
  kTreeMoveAfter = 2,
  kTreeMoveBackOne = 3,
  kTreeMoveForwardOne = 4,
  kTreeMoveToFront = 5,
  kTreeMoveToEnd = 6,
};

// An object a widget class may install in a widget (auxObjects, ownedExtra);
// the widget deletes it.
class WidgetOwnedObject : public GlobalHeapObject {
 public:
  virtual ~WidgetOwnedObject() = default;
};

// Asked by Destroy for a widget to move under instead of being destroyed.
using DestroyRedirectFunction = WidgetBase* (*)(WidgetBase* widget, uintptr_t word);
// Called by Destroy as function(widget, word).
using DestroyCallbackFunction = void (*)(WidgetBase* widget, uintptr_t word);

struct DestroyCallback {
  DestroyCallbackFunction function = nullptr;
  uintptr_t word = 0;
};

// One per-orientation value: a display-mode id (or family) and x, y, z.
struct OrientationRecord {
  uint32_t id = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// An owned array of per-orientation records with its count (at most 255).
struct OrientationList {
  std::unique_ptr<OrientationRecord[]> records;
  uint8_t count = 0;
  bool IsEmpty() const { return records == nullptr && count == 0; }
  void Reset() {
    records.reset();
    count = 0;
  }
};

// What projecting touch rectangles of a screen's widgets reads of the
// screen's camera (GetTouchScreenRect): filled by the first widget asked.
struct ScreenProjection {
  bool known = false;
  WidgetBase* screen = nullptr;
  CameraInterface* camera = nullptr;
  Vector4 eye;
  float distance = 0.0f;
};

class WidgetBase : public EventHandler {
 public:
  // Links the widget at the end of parent's children (none: a loose widget
  // with clean matrices). Bits 1 and 2 of the creation flags byte (negative:
  // none given) become stateFlags1 bits 1 and 2.
  explicit WidgetBase(WidgetBase* parent = nullptr, int32_t creation_flags = -1);
  ~WidgetBase() override;  // 0 (1 is the deleting form)

  // ---- Slots 2-23: event handling (EventHandler's, overridden where the
  // widget routes events of its own).
  int32_t OnPad(WidgetEvent* event) override;                     // 5
  int32_t OnPanelTouch(WidgetEvent* event) override;              // 9
  int32_t OnGesture(WidgetEvent* event) override;                 // 10
  int32_t OnPadDirection(WidgetEvent* event) override;            // 12
  void SetFocusable(uint8_t on) override;                         // 18
  void SetRearTouchEnabled(uint8_t on) override;                  // 19
  uint8_t IsRearTouchEnabled() override;                          // 20
  void SetFrontTouchEnabled(uint8_t on) override;                 // 21
  uint8_t IsFrontTouchEnabled() override;                         // 22
  int32_t FireCallback(int32_t id, WidgetEvent* event) override;  // 23
  // FireCallback, but the callbacks of `id` run now even without the
  // immediate bit, for a class whose handlers must see the widget as it is
  // before the change the callback announces.
  int32_t FireCallbackAtOnce(int32_t id, WidgetEvent* event);

  // ---- Slots 24-75.
  virtual uint8_t IsKindOf(const char* type_id);                      // 24
  virtual const char* GetTypeName();                                  // 25
  virtual void Destroy();                                             // 26
  virtual int32_t GetState();                                         // 27
  virtual int32_t SetState(int32_t state, int32_t code);              // 28
  virtual int32_t SetEnvironment(Environment* environment);           // 29
  virtual int32_t SetScreen(WidgetBase* screen);                      // 30
  virtual int32_t RemoveChild(WidgetBase* child);                     // 31
  virtual void InsertChild(WidgetBase* child, WidgetBase* sibling);   // 32
  virtual int32_t MoveChild(WidgetBase* child, WidgetBase* sibling);  // 33
  virtual void Hook34();                                              // 34
  virtual float ShowAnimated(uint8_t immediate, float delay_ms);      // 35
  virtual float HideAnimated(uint8_t immediate, float delay_ms);      // 36
  virtual int32_t ApplyColor(const Vector4& colour);                  // 37
  virtual int32_t ApplySize(const Vector4& size, uint32_t mask,
                            uint8_t record);   // 38
  virtual void ResizeDrawObjs();               // 39
  virtual void UpdateDrawObjs();               // 40
  virtual void OnFrame();                      // 41
  virtual void OnMatrixHandOver();             // 42
  // context: the DrawPass the draw objects queue their drawing into.
  virtual int32_t Draw(void* context);         // 43
  virtual int32_t DrawOverlay(void* context);  // 44
  virtual void OnTouchCaptureChanged(int32_t panel, int32_t pointer,
                                     uint8_t notify);  // 45
  virtual Vector4 ComputeAlignOffset(const Vector4& size, const Vector4& current, uint32_t x,
                                     uint32_t y, uint32_t z);  // 46
  virtual int32_t SetOrigin(uint32_t x, uint32_t y, uint32_t z,
                            std::unique_ptr<Timer> timer = nullptr);  // 47
  virtual uint32_t GetOrigin(uint32_t* x, uint32_t* y, uint32_t* z);  // 48
  virtual Vector4 ComputeOriginOffset(const Vector4& size, const Vector4& current, uint32_t x,
                                      uint32_t y, uint32_t z);  // 49
  virtual int32_t SetAnchor(uint32_t x, uint32_t y, uint32_t z,
                            std::unique_ptr<Timer> timer = nullptr);  // 50
  virtual uint32_t GetAnchor(uint32_t* x, uint32_t* y, uint32_t* z);  // 51
  virtual Vector4 ComputeAnchorOffset(const Vector4& parent_size, const Vector4& current,
                                      uint32_t x, uint32_t y, uint32_t z);  // 52
  virtual LayoutRecord* EnsureLayoutRecord();                               // 53
  // Slot 54: ensures the record first.
  virtual int32_t SetLayoutRecordData(const LayoutRecordData& data);  // 54
  virtual void OnAdjustChanged();                                     // 55
  virtual void OnAdjustFrame();                                       // 56
  virtual void ApplyAdjust(WidgetBase* child);                        // 57
  virtual SharedRef<DrawObj> SetDrawObj(const SharedRef<DrawObj>& ref,
                                        uint8_t slot_id);  // 58
  virtual DrawObj* GetDrawObj(uint8_t slot_id);            // 59
  // Slots 60-70 of the base answer kWidgetCallbackRemoved where a widget
  // class has to reach its draw objects; the surface is borrowed (the draw
  // object takes its own reference).
  virtual int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id,
                                    uint8_t index);  // 60
  virtual int32_t SetSurface(Surface* surface);      // 61
  virtual int32_t GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id,
                                    uint8_t index);                            // 62
  virtual int32_t GetSurface(RefPtr<Surface>* out);                            // 63
  virtual int32_t SetDrawObjTexture(TextureLoader* loader, uint8_t slot_id);  // 64
  // 0 (also for a slot id the widget does not have); -1 without an
  // environment or for a texture index above 3.
  virtual int32_t SetDrawObjTextureAt(TextureLoader* loader, uint8_t slot_id,
                                      uint8_t index);  // 65
  // *out: the waiting loader with a reference of its own, or none.
  virtual int32_t GetPendingTexture(TextureLoader** out, uint8_t slot_id);  // 66
  virtual int32_t SetDrawObjString(const char16_t* text, uint8_t slot_id);  // 67
  virtual int32_t SetString(const char16_t* text);                          // 68
  virtual int32_t GetDrawObjString(WString* out, uint8_t slot_id);          // 69
  virtual int32_t GetString(WString* out);                                  // 70
  virtual SoundEntry* FindSoundIndex(int32_t sound_index);                  // 71
  virtual void Hook72();                                                    // 72
  virtual int32_t HandleEventAndBubble(WidgetEvent* event);                 // 73
  virtual int32_t DispatchTouchEvent(WidgetEvent* event);                   // 74
  virtual int32_t DispatchEvent(WidgetEvent* event);                        // 75

  WidgetBase* AsWidget() override { return this; }

  // ---- Tree.
  // 0; -1 while the widget is being deleted.
  [[nodiscard]] int32_t SetParent(WidgetBase* parent, WidgetBase* sibling);
  // 0; -1 without a parent or when w is not in the parent's subtree.
  [[nodiscard]] int32_t MoveAfterSibling(WidgetBase* w);
  [[nodiscard]] int32_t MoveBackOne();
  // 1 when already last.
  [[nodiscard]] int32_t MoveForwardOne();
  // 0; -1 for a null target or while being deleted.
  [[nodiscard]] int32_t QueueTreeOperation(uintptr_t target, uintptr_t sibling, int32_t op);
  // 0; -1 for w none or this widget, without a parent or while being deleted.
  [[nodiscard]] int32_t QueueMoveBefore(WidgetBase* w);
  [[nodiscard]] int32_t QueueMoveAfter(WidgetBase* w);
  // Mode 0 the deepest match, 1 the direct child that holds it, 2 direct
  // children only. None for id 0.
  WidgetBase* FindChild(const ResourceId& id, int32_t mode);
  WidgetBase* IsAncestorOf(WidgetBase* w, int32_t mode);
  // None for an index outside 0..childCount-1.
  WidgetBase* GetChildAt(int32_t index);
  CameraInterface* GetScreenCamera();
  // The screen as a page, or none when the screen is not one.
  PageInterface* GetScreenPage();
  void AddChildStateCount(int32_t delta);
  // Adds deltas to the focusable and rear-touch counters here and up to the
  // screen, clamped to 0..65535.
  void AddChildCounters(int32_t focusable, int32_t rear_touch);
  bool IsScreen() const { return screen_ == this; }
  bool IsBeingDeleted() const { return delete_countdown_ > 0; }
  // 1 while a draw object whose entry counts for it (flag bit 0) is busy.
  int32_t HasBusyDrawObj() const;
  // The first entry with that slot id / whose slot id is at least slot_id,
  // as an index; draw_objects_.Count() when there is none.
  int32_t FindDrawObjEntry(uint8_t slot_id) const;
  int32_t LowerBoundDrawObjEntry(int32_t slot_id) const;
  // Applies a loaded texture waiting in the environment: 0; -1 without an
  // environment or for a loader that is not loaded; the loader's result when
  // it failed (the assignment then waits for the next frame unless that is
  // kWidgetTextureGone).
  [[nodiscard]] int32_t ApplyPendingTexture(TextureLoader* loader, uint8_t slot_id, uint8_t index);
  // 0; -1 for every missing piece (environment, mask bit, entry, resolved
  // sound, hook).
  [[nodiscard]] int32_t PlaySound(int32_t sound_index);

  // ---- Show ratio and alpha (a negative value keeps the stored one).
  void ApplyShowRatio(float value);
  void UpdateCumulativeShow(float parent_cumulative);
  int32_t ApplyAlpha(float value);

  // ---- Lifecycle.
  void DetachFromEnvironment();
  // 0; -1 while being deleted or when already marked.
  [[nodiscard]] int32_t DeleteLater(float delay_ms);
  [[nodiscard]] int32_t SuspendFor(uint8_t wait_for_children, float delay_ms);
  void SetSuspendedTree(uint8_t on, uint8_t force);
  void SetMarkedTree(uint8_t on, uint8_t force);
  void LockInput(float duration_ms);
  void AddInputLocks(int32_t count);
  void ReleaseCapturesInTree();
  // 0; -1 when the widget holds no capture.
  int32_t ReleaseAllCaptures(uint8_t notify);
  // Frees the environment's entries and records this widget still holds,
  // without callbacks or events (a widget deleted without Destroy).
  void ForgetCaptures();
  // The update leaves out a child whose walk_clean_ has kWalkUpdateClean,
  // the hand-over one with kWalkHandOverClean: the walk set the bit on a
  // plain widget whose subtree had nothing to do. Whatever may give a widget
  // work again (a transform or size mark, a new child, an animation, a
  // timed callback, a layouter, an orientation timer, a pending entry or
  // unlock, a two-pointer state) calls ClearWalkClean, which clears the
  // bits on the widget and on its ancestors up to the first that has them
  // clear. So a clean widget's subtree is clean, and every widget with work
  // is reached. Code that gives a plain widget such work by writing its
  // fields directly (draw-object entries, layouters, sizes) calls it too;
  // the widget classes need not, since only plain widgets are marked.
  void ClearWalkClean(uint8_t bits) {
    for (WidgetBase* w = this; w != nullptr && (w->walk_clean_ & bits) != 0; w = w->parent_) {
      w->walk_clean_ = static_cast<uint8_t>(w->walk_clean_ & ~bits);
    }
  }
  void UpdateWidget();
  void HandOverMatrices();
  // True for a WidgetBase itself, not an object of a derived class: its
  // hooks are known to be the base's, so the frame's walks call them
  // directly or leave out those that do nothing. A program has one type
  // record for the class; were there two (a copy in a shared library), the
  // answer would only be false, and the walks would make the virtual calls.
  // The answer is kept from the first asking, which the walks make, never
  // WidgetBase's own constructor (every widget looks like a WidgetBase
  // there).
  bool IsPlainWidget() {
    if (class_kind_ == kClassKindUnknown) {
      class_kind_ = &typeid(*this) == &typeid(WidgetBase) ? kClassKindPlain : kClassKindDerived;
    }
    return class_kind_ == kClassKindPlain;
  }
  // 1 when the widget was freed (the pointer is then gone), else 0.
  int32_t CountDownDeletion();
  // Requests layout by the destructor's rule (the relayout filter has a bit
  // in both halves): the parent's layouter and the widget's own.
  void RequestLayoutByFilter();

  // ---- Focus.
  // 0; -1 refused or no candidate; -2 not focusable; -3 no environment.
  // With search set the best candidate in the widget's subtree takes it.
  int32_t SetFocus(uint8_t search, uintptr_t word);
  // Sets stateFlags0 bit 0x04, posting 0x401 / 0x402 and raising the
  // matching immediate callback when it changes.
  void SetFocused(uint8_t on);
  // 0; -1 for no target or a target being deleted.
  int32_t SetFocusTarget(WidgetBase* target, uint8_t propagate);
  WidgetBase* FindFocusCandidate(int32_t slot, uint32_t direction, uint8_t descend);
  WidgetBase* FindFocusCandidateInChildren(int32_t slot, uint32_t direction, WidgetBase* skip);
  // The focus scorer's answer for this widget (invokes focusScorer).
  int32_t ScoreAsFocusCandidate(int32_t slot, uint32_t direction, WidgetBase* current);
  int32_t SetTouchWatch(uint8_t state);
  int32_t SetTouchRegion(uint8_t on);

  // ---- Touch routing.
  int32_t FireDeferredCallback(WidgetEvent* event);
  // 2 found by the search, 1 held inside this subtree (or a margin
  // candidate taken), 0 nothing, -1 without environment, screen or camera.
  int32_t DispatchTouchRay(WidgetEvent* event);
  int32_t ContinueTouch(WidgetEvent* event, TouchRay* ray, HitRecord* record);
  int32_t ApplyTouchCapturePolicy(WidgetEvent* event);

  // ---- Touch capture and gesture attachment. A capture key is
  // panel * 256 + pointer. The results are 0 or -1.
  // Replaces gestureFlags; with set_policy, non-zero flags make a policy of
  // 0 into 1 and flags 0 make any policy 0.
  void SetGestureFlags(uint32_t flags, uint8_t set_policy);
  // Exclusive: the pointer is taken from its owner and every other pointer
  // of the panel held by another widget is released with notice.
  int32_t CaptureTouch(int32_t panel, int32_t pointer, uint8_t exclusive);
  int32_t ReleaseTouchCapture(int32_t panel, int32_t pointer, uint8_t notify);
  int32_t ReleaseCaptureEntry(int32_t key, uint8_t notify);
  // Sets the one-pointer mode (the old one kept until the manipulation
  // ends), captures and starts the manipulation; a manipulation that cannot
  // start releases the capture again.
  int32_t CaptureTouchWithMode(int32_t panel, int32_t pointer, uint16_t mode);
  // Removes the pointer's tracking listener; with release the capture goes
  // too, otherwise only the manipulation that serves it ends.
  int32_t DropTouch(int32_t panel, int32_t pointer, uint8_t release);
  int32_t EndManipulation(ManipulationRecord* record);
  int32_t RebaseManipulation(ManipulationRecord* record, TouchRay* touch_record);
  void AttachRecognizers(int32_t panel, int32_t pointer, uint32_t flags);
  // The recognizer of the kind on the pointer's channel (found there, found
  // on another channel for the shared kinds, or new), or an empty reference.
  SharedRef<InputListener> AttachTapRecognizer(int32_t panel, int32_t pointer, uint32_t flags,
                                               const Rect* area);
  SharedRef<InputListener> AttachHoldRecognizer(int32_t panel, int32_t pointer, uint32_t flags,
                                                const Rect* area);
  SharedRef<InputListener> AttachTouchTrackRecognizer(int32_t panel, int32_t pointer,
                                                      uint32_t flags, const Rect* area);
  SharedRef<InputListener> AttachTwoPointerTrackRecognizer(int32_t panel, int32_t pointer,
                                                           uint32_t flags, const Rect* area);
  SharedRef<InputListener> AttachFlickRecognizer(int32_t panel, int32_t pointer, uint32_t flags,
                                                 const Rect* area);
  SharedRef<InputListener> AttachTouchCaptureRecognizer(int32_t panel, int32_t pointer,
                                                        uint32_t flags, const Rect* area);
  SharedRef<InputListener> AttachRecognizersWithParams(int32_t panel, int32_t pointer,
                                                       uint32_t flags,
                                                       const GestureParams* params);
  // Never removes the touch capture recognizer (key 60).
  void RemoveTouchListeners(int32_t panel, int32_t pointer, uint32_t flags);
  void StartPadGestures(int32_t port, uint32_t flags);
  SharedRef<InputListener> AttachPadTapRecognizer(int32_t port, uint32_t flags);
  SharedRef<InputListener> AttachPadHoldRecognizer(int32_t port, uint32_t flags);
  void RemovePadListeners(int32_t port, uint32_t flags);

  // ---- Direct manipulation by touch.
  // The record started or refreshed for the capture entry, or none.
  ManipulationRecord* BeginManipulation(CaptureEntry* entry);
  int32_t UpdateDragPlane(uint16_t mode, ManipulationRecord* record);
  int32_t UpdateDragAxis(uint16_t mode, ManipulationRecord* record);
  // 1 stopped by the limits (out: clamped minus requested), 0 moved, -1 not.
  int32_t DragStep(ManipulationRecord* record, Vector4* out);
  int32_t ResizeStep(ManipulationRecord* record);
  int32_t UpdateTwoPointerPlane(ManipulationRecord* first, ManipulationRecord* second);
  int32_t TwoPointerStep(ManipulationRecord* first, ManipulationRecord* second, Vector4* out);
  // Gesture 16 or 22 with the vector, put in front of the pending events
  // for every ancestor up to the screen.
  void RepostManipulation(uint32_t gesture, const Vector4& v);
  // Refreshes the pointer's ray from the screen's camera; false without one.
  bool RefreshTouchRay(TouchRay* ray);

  // ---- Hit testing against a touch ray from ray_origin through ray_point
  // (the ray parameter t is 0 at the origin and 1 at the point).
  // a x b over x, y, z; w is a's.
  static Vector4 Cross(const Vector4& a, const Vector4& b);
  // m * v over all four components.
  static Vector4 TransformVector(const Matrix4& m, const Vector4& v);
  // (q - p) . n over x, y, z; n is normalised first unless `normalised`
  // (a zero normal stays zero).
  static float PointPlaneDistance(const Vector4& p, const Vector4& q, const Vector4& n,
                                  int32_t normalised);
  const Quaternion& GetWorldRotationRef();
  Vector4 GetWorldTranslation();
  // The touch area's centre offset, or zero without a touch area.
  Vector4 GetTouchAreaOffset() const;
  // Minus the distance of centre from the ray's line (0 when the ray point
  // all but coincides with the centre); fills the record's frames.
  float RayCentreDistance(const Vector4& centre, const Vector4& ray_origin,
                          const Vector4& ray_point, HitRecord* record);
  // 1 hit, 0 miss, -1 when the ray passes the box but meets no face facing
  // its origin within 0.2 < t < 5 (the record is then left alone).
  int32_t HitTestBox(const Vector4& box_size, const Vector4& ray_origin, const Vector4& ray_point,
                     HitRecord* record);
  // 0 miss, 1 hit in a touch category the mask accepts, 2 another hit.
  int32_t HitTest(uint8_t mode, WidgetEvent* event, uint32_t mask, const Vector4& ray_point,
                  const Vector4& ray_origin, HitRecord* record);
  // True when the widget's page-override flag is set and its screen's page
  // is in mode 2 or 3.
  bool HasPageOverride();

  // ---- Touch target search and delivery. `spare` is handed down unread.
  // 2 hit (or a margin hit kept as the candidate), 0 none, -1 without an
  // environment or for a destroyed widget.
  [[nodiscard]] int32_t FindTouchTarget(WidgetEvent* event, const Vector4& ray_point,
                                        const Vector4& ray_origin, TouchRay* spare,
                                        HitRecord* record);
  [[nodiscard]] int32_t DeliverTouch(WidgetEvent* event, const Vector4& ray_point,
                                     const Vector4& ray_origin, TouchRay* spare,
                                     HitRecord* record);
  // 0; -1 without an environment.
  [[nodiscard]] int32_t TrackTouchHit(WidgetEvent* event, uint32_t panel, uint32_t pointer,
                                      HitRecord* record);
  [[nodiscard]] int32_t OfferTouchToAncestors(WidgetEvent* event, const Vector4& ray_point,
                                              const Vector4& ray_origin, HitRecord* record,
                                              uint8_t notice);

  // ---- Screen rectangles and the touch area.
  bool IsTilted(uint8_t about_x, uint8_t about_y, uint8_t about_z, float threshold);
  Rect GetScreenRect();
  Vector4 GetTouchExtent(int32_t mode);
  Vector4 GetTouchCentre();
  Rect GetTouchScreenRect();
  // The same, with what the screen's camera answers kept in `projection`
  // for the next widget of the same screen (a walk over many widgets asks
  // the camera once per screen).
  Rect GetTouchScreenRect(ScreenProjection* projection);
  // 1 and the record filled; -1 for a ray along the plane or no record.
  int32_t IntersectRay(const Vector4& a, const Vector4& b, const Vector4& plane_point,
                       const Vector4& plane_normal, HitRecord* record);
  bool TakesTouches() const {
    return (accepted_mask_ & (kEventTouch | kEventPanelTouch)) != 0 ||
           (state_flags1_ & kFlag1TouchClip) != 0;
  }
  // Stores the hit-area mode (0 the size, 1 the size plus the area's
  // extent, 2 the size times it, 3 the extent itself, 4 the drawn bounds).
  // When the first three components of both vectors are zero nothing else
  // changes; otherwise the area block is made on first use and takes the
  // offset and the size. Answers the first two floats of the size.
  Vector2 SetHitArea(uint8_t mode, const Vector4& size, const Vector4& offset);

  // ---- Touch tracking modes, with their default limits.
  void SetTouchTrackMode(uint16_t mode);
  void SetTwoPointerMode(uint16_t mode);
  static int32_t ScoreFocusCandidate(FunctionCallback* holder, uintptr_t user_word, uintptr_t,
                                     int32_t id, EventHandler* handler, WidgetEvent* event,
                                     uintptr_t* w0, uintptr_t* w1, uintptr_t* w2, uintptr_t* w3);

  // ---- Transform.
  // Marking stops at the first widget that already has a bit of the mask
  // (or, for a mark that is more than a move, at one that holds nothing of
  // its stale part any more). Any mark of the local part asks for the whole
  // local matrix again, and any mark asks for the whole world matrix.
  void MarkTransformDirty(uint8_t mask) {
    if (mask == kLocalDirty) {
      if ((transform_dirty_ & kLocalDirty) == 0 || (moved_only_ & kLocalMovedOnly) != 0) {
        MarkLocalStale(false);
      }
    } else if (mask == kWorldDirty) {
      if ((transform_dirty_ & kWorldDirty) == 0 || (moved_only_ & kWorldMovedOnly) != 0) {
        MarkWorldStale(false);
      }
    }
  }
  const Matrix4& UpdateWorldMatrix();
  void UpdateWorldMatrixRecursive();
  void EnsureMatrices() {
    if ((transform_dirty_ & (kLocalDirty | kWorldDirty | kMatricesChanged)) != 0) {
      (void)UpdateWorldMatrix();
    }
  }
  // Rebuilds the local matrix alone when it is stale. A widget that only
  // moved (MarkMoved) keeps the rotation and scale part, built from the
  // same rotation and scale, and gets its new translation.
  void EnsureLocalMatrix() {
    if ((transform_dirty_ & kLocalDirty) == 0) return;
    if ((moved_only_ & kLocalMovedOnly) == 0) ComposeLocalRotationScale();
    moved_only_ = static_cast<uint8_t>(moved_only_ & ~kLocalMovedOnly);
    // The translation column in one store (its fourth row kept), so that a
    // product that reads the column next reads what was stored whole.
    StoreLanes(&local_matrix_.m[12], Lanes{position_.x, position_.y, position_.z,
                                           local_matrix_.m[15]});
    transform_dirty_ = static_cast<uint8_t>((transform_dirty_ & ~kLocalDirty) | kMatricesChanged);
  }
  Matrix4 GetOriginWorldMatrix();
  Vector4 GetLayoutOffset(int32_t mode);
  // GetLayoutOffset in every mode but 1: the stored align offset through
  // the local matrix's rotation and scale.
  Vector4 LayoutOffset() {
    // Only rotation and scale act on the offset: the local matrix is
    // enough, and a stale world part can wait for its next reader.
    EnsureLocalMatrix();
    return TransformPoint(local_matrix_,
                          Vector4(align_offset_.x, align_offset_.y, align_offset_.z, 0.0f));
  }
  const Vector4& GetSize(int32_t mode);
  const Vector4& GetScale(int32_t mode);
  Vector4 GetPosition(int32_t mode, WidgetBase* other = nullptr, const Vector4& point = Vector4());
  Vector4 GetPlacedPosition(int32_t mode, WidgetBase* other = nullptr,
                            const Vector4& point = Vector4());
  [[nodiscard]] int32_t SetPosition(const Vector4& value, std::unique_ptr<Timer> timer = nullptr,
                                    uint32_t key = kKeyPosition, float delay_ms = 0.0f,
                                    uint32_t mode = 0, AnimationCallback end = nullptr,
                                    uintptr_t user_word = 0);
  [[nodiscard]] int32_t SetPositionNow(const Vector4& placed);
  [[nodiscard]] int32_t SetSize(const Vector4& value, std::unique_ptr<Timer> timer = nullptr,
                                uint32_t key = kKeySize, float delay_ms = 0.0f, uint32_t mode = 0,
                                AnimationCallback end = nullptr, uintptr_t user_word = 0);
  [[nodiscard]] int32_t SetScale(const Vector4& value, std::unique_ptr<Timer> timer = nullptr,
                                 uint32_t key = kKeyScale, float delay_ms = 0.0f, uint32_t mode = 0,
                                 AnimationCallback end = nullptr, uintptr_t user_word = 0);
  int32_t ApplyPosition(const Vector4& value, uint32_t mask, uint8_t record);
  // ApplyPosition(value, mask, 0) for a caller that has just read `offset`
  // as GetLayoutOffset(0) and changed nothing since: the same sum and the
  // same marks, without building the offset a second time.
  void ApplyPositionWithOffset(const Vector4& value, const Vector4& offset, uint32_t mask) {
    Vector4 p(value.x, value.y, value.z, 1.0f);
    if (IsAligned()) p = p + offset;
    (void)StorePosition(p, mask);
  }
  int32_t ApplyScale(const Vector4& value, uint32_t mask);
  const OrientationRecord* FindOrientationRecord(const OrientationRecord* table, int32_t count,
                                                 int32_t orientation_id);
  // Requests layout when (mask & relayoutFilter) has a bit in both bytes.
  void RequestLayoutForChange(uint32_t mask) {
    const uint32_t m = mask & relayout_filter_;
    if ((m & 0x00FF) != 0 && (m & 0xFF00) != 0) RequestLayoutNow(mask);
  }
  // An align (origin) mode on some axis, or a stored offset left from one.
  bool IsAligned() const {
    return ((mode_word_ >> 8) & 0xFFF) != 0 || !(align_offset_ == Vector4());
  }
  bool IsOriginShifted() const {
    return ((mode_word_ >> 20) & 0xFFF) != 0 || !(origin_offset_ == Vector4());
  }

  // ---- Rotation.
  int32_t ApplyRotation(const Quaternion& q, uint32_t mask);
  int32_t ApplyRotationEuler(const Vector4& angles, uint32_t order_word, uint32_t mask);
  [[nodiscard]] int32_t SetRotation(const Vector4& angles, uint32_t order_word,
                                    std::unique_ptr<Timer> timer = nullptr,
                                    uint32_t key = kKeyEuler, float delay_ms = 0.0f,
                                    uint32_t mode = 0, AnimationCallback end = nullptr,
                                    uintptr_t user_word = 0);
  [[nodiscard]] int32_t SetRotationQuat(const Quaternion& q, std::unique_ptr<Timer> timer = nullptr,
                                        uint32_t key = kKeyQuaternion, float delay_ms = 0.0f,
                                        uint32_t mode = 0, AnimationCallback end = nullptr,
                                        uintptr_t user_word = 0);
  Vector4 GetRotation(int32_t mode, WidgetBase* other = nullptr, const Vector4& point = Vector4(),
                      uint32_t order_word = 0);
  Quaternion GetRotationQuat(int32_t mode, WidgetBase* other = nullptr,
                             const Vector4& point = Vector4());
  // 0; -1 without a target, or when the directions give no rotation (a zero
  // forward vector, or an up vector along it): the rotation then stays.
  [[nodiscard]] int32_t RotateToward(WidgetBase* target, const Vector4& target_point,
                                     WidgetBase* up_widget, const Vector4& up_point);

  // ---- Layout.
  int32_t SetAlign(uint32_t x, uint32_t y, uint32_t z, std::unique_ptr<Timer> timer = nullptr);
  [[nodiscard]] int32_t SetAlignOffset(const Vector4& offset,
                                       std::unique_ptr<Timer> timer = nullptr,
                                       uint32_t key = kKeyAlignOffset, float delay_ms = 0.0f,
                                       uint32_t mode = 0, AnimationCallback end = nullptr,
                                       uintptr_t user_word = 0);
  int32_t ApplyAlignOffset(const Vector4& offset, uint32_t mask);
  Vector4 GetAlignOffset(int32_t mode);
  Vector4 GetOriginOffset(int32_t mode);
  int32_t ApplyOriginOffset(const Vector4& offset, uint32_t mask);
  Vector4 GetAnchorOffset(int32_t mode);
  int32_t ApplyAnchorOffset(const Vector4& offset, uint32_t mask);
  int32_t SetAdjust(uint32_t x, uint32_t y, uint32_t z);
  int32_t ApplySizeAdjusted(const Vector4& size, uint32_t mask, uint8_t record);
  // The form without a record to ensure: -1 when the widget has none.
  [[nodiscard]] int32_t UpdateLayoutRecordData(const LayoutRecordData& data);
  void SetLayoutRecord(LayoutRecord* record);
  int32_t ApplyOrientation(int8_t id, uint8_t recursive, uint8_t now);
  int32_t SetOrientation(int8_t id, std::unique_ptr<Timer> timer, uint8_t recursive);
  uint8_t GetOrientationState(int32_t* current, int32_t* previous, float* elapsed_ms, float* value);
  uint32_t AlignMode(int axis) const { return (mode_word_ >> (8 + 4 * axis)) & 0xF; }
  uint32_t OriginMode(int axis) const { return (mode_word_ >> (20 + 4 * axis)) & 0xF; }
  uint32_t AnchorMode(int axis) const { return (mode_word2_ >> (4 * axis)) & 0xF; }
  uint32_t AdjustMode(int axis) const { return (mode_word2_ >> (12 + 4 * axis)) & 0xF; }
  bool HasAdjustModes() const { return ((mode_word2_ >> 12) & 0xFFF) != 0; }
  uint8_t touch_watch_state() const { return static_cast<uint8_t>(mode_word_ & 0xFF); }
  void set_touch_watch_state(uint8_t s) { mode_word_ = (mode_word_ & ~0xFFu) | s; }

  // ---- Animations.
  [[nodiscard]] int32_t AddAnimation(uint32_t key, WidgetAnimation* animation, uint32_t mode);
  // The same for an animation just made: one that found no room answers
  // kWidgetNoMemory.
  [[nodiscard]] int32_t AddAnimation(uint32_t key, GlobalPtr<WidgetAnimation> animation,
                                     uint32_t mode);
  // Queues the animation behind a wait of `delay_ms` (none for 0): the
  // animation's AddAnimation answer (kWidgetNoMemory when it found no room
  // and was not queued).
  int32_t AddAnimationDelayed(uint32_t key, WidgetAnimation* animation, uint32_t mode,
                              float delay_ms);
  int32_t StopAnimation(uint32_t property_key);
  [[nodiscard]] int32_t FinishAnimation(uint32_t property_key);
  [[nodiscard]] int32_t FinishAnimation(uint32_t index, uint32_t base_key);
  AnimationEntry* FindAnimation(uint32_t property_key);
  // What the running front animation of the key's channel 0 still has to
  // run, in milliseconds; 0 when none runs.
  float AnimationRemainingMs(uint32_t property_key);
  void UpdateAnimations();
  // The target of the last (mode 1, or any mode but 0 and 2) or first (mode
  // 2) channel-0 animation of the entry FindAnimation gives, or null.
  const Vector4* FindVectorEndValue(uint32_t property_key, int32_t mode);
  const Vector4* LastQueuedVectorTarget(uint32_t property_key);
  OrientationList* OrientationListOf(uint32_t key);

  // ---- Per-orientation values, draw-object and texture-frame animations.
  // Copies `count` records into a new list of the property key's (position,
  // size, Euler rotation), freeing the previous one: 0; -1 for another key
  // or a count outside 0..255 (logged; the old list stays).
  [[nodiscard]] int32_t StoreOrientationRecords(uint32_t property_key,
                                                const OrientationRecord* records, int32_t count);
  [[nodiscard]] int32_t StoreOrientationPositions(const OrientationRecord* records, int32_t count);
  [[nodiscard]] int32_t StoreOrientationSizes(const OrientationRecord* records, int32_t count);
  [[nodiscard]] int32_t StoreOrientationRotations(const OrientationRecord* records, int32_t count);
  // Without a timer the record of the current orientation is applied at
  // once and the records become the list; with one an OrientationAnimation
  // installs them and moves the widget. -1 while the widget is moved by
  // touch, without records or for more than 255; else 0 or the setter's
  // failure.
  [[nodiscard]] int32_t SetOrientationPositions(const OrientationRecord* records, int32_t count,
                                                std::unique_ptr<Timer> timer = nullptr,
                                                float delay_ms = 0.0f, uint32_t key = kKeyPosition,
                                                uint32_t mode = 0, AnimationCallback end = nullptr,
                                                uintptr_t user_word = 0);
  [[nodiscard]] int32_t SetOrientationSizes(const OrientationRecord* records, int32_t count,
                                            std::unique_ptr<Timer> timer = nullptr,
                                            float delay_ms = 0.0f, uint32_t key = kKeySize,
                                            uint32_t mode = 0, AnimationCallback end = nullptr,
                                            uintptr_t user_word = 0);
  [[nodiscard]] int32_t SetOrientationRotations(const OrientationRecord* records, int32_t count,
                                                uint32_t order_word, float delay_ms = 0.0f,
                                                std::unique_ptr<Timer> timer = nullptr,
                                                uint32_t key = kKeyEuler, uint32_t mode = 0,
                                                AnimationCallback end = nullptr,
                                                uintptr_t user_word = 0);
  // Animates a property (0x20100-0x20700, bits 24-31 hold mask and loop) of
  // the draw object of `slot` under map key slot + property_key: 0; -1
  // without a draw object, for another key, or for a texture-region key on
  // a draw object that is no plane (panel parameters likewise on one that
  // is no panel).
  [[nodiscard]] int32_t AnimateDrawObj(uint8_t slot, uint32_t property_key, const Vector4& target,
                                       std::unique_ptr<Timer> timer, uint32_t mode);
  // Texture frames of the plane of `slot`: without a timer the frame
  // animations of the slot stop and lastFrame is shown. -1 without a plane.
  [[nodiscard]] int32_t AnimateTextureFrames(uint8_t slot, int32_t columns, int32_t rows,
                                             float delay_ms, int32_t first_frame,
                                             int32_t last_frame, std::unique_ptr<Timer> timer,
                                             uint32_t mode, AnimationCallback end = nullptr,
                                             uintptr_t user_word = 0);
  // True while a touch manipulation holds the widget, so that the transform
  // setters refuse it.
  bool IsHeldByManipulation() const {
    return first_manipulation_ != nullptr && one_pointer_mode_ != 0 && one_pointer_mode_ != 0x1000;
  }

  // ---- Show, hide, colour and alpha.
  void SetInputReachable(uint8_t on);
  void Show(std::unique_ptr<Timer> timer, uint32_t mode, AnimationCallback completion,
            float delay_ms);
  void Hide(std::unique_ptr<Timer> timer, uint32_t mode, AnimationCallback completion,
            float delay_ms);
  int32_t AnimateShowRatio(std::unique_ptr<Timer> timer, uint32_t key, uint32_t mode, float target,
                           float delay_ms, AnimationCallback end);
  float ShowWithTransition(uint32_t kind, EventFunction callback, float delay_ms);
  float HideWithTransition(uint32_t kind, EventFunction callback, float delay_ms);
  int32_t SetColor(const Vector4& colour, std::unique_ptr<Timer> timer = nullptr,
                   uint32_t key = kKeyColour, float delay_ms = 0.0f, uint32_t mode = 0,
                   AnimationCallback end = nullptr, uintptr_t user_word = 0);
  int32_t SetAlpha(std::unique_ptr<Timer> timer, uint32_t key, uint32_t mode, float alpha,
                   float delay_ms = 0.0f, AnimationCallback end = nullptr, uintptr_t user_word = 0);
  // The colour as the animations read it: packed bytes / 255 and the colour
  // alpha.
  Vector4 GetColor() const;

  // ---- Fields. What the frame's walks and the position setter read of
  // every widget comes first, right after the handler's countdown, in as
  // few cache lines as it fits: the links and flags, the setters' group,
  // then the transform with the world matrix, the anchor offset and the
  // size, then what the touch search adds. A position setter reads the
  // stretch up to the rotation part of the local matrix, the matrix
  // hand-over of a moved widget the links and flags and the stretch from
  // the position to the anchor offset, and the touch search the links and
  // flags, the world translation, the size and the touch group. What only
  // a whole rebuild reads (the rotations) follows them.
  // The children, first to last, linked through the siblings' links.
  WidgetBase* first_child_ = nullptr;
  WidgetBase* next_sibling_ = nullptr;
  uint8_t transform_dirty_ = 0;
  // kLocalMovedOnly, kWorldMovedOnly and a kWorldFrom* code.
  uint8_t moved_only_ = 0;
  // What IsPlainWidget found (kClassKind*).
  uint8_t class_kind_ = 0;
  // kWalk* bits: set by the frame's walks on a plain widget whose whole
  // subtree came out of them with nothing to do, so that the next walk may
  // pass it by; cleared by ClearWalkClean.
  uint8_t walk_clean_ = 0;
  // Set by AddAnimation, cleared by the update once animations_ is found
  // empty: while clear, the map holds nothing and need not be read.
  uint8_t has_animations_ = 0;
  uint8_t state_flags0_ = kFlag0FrontTouch | kFlag0PadFocusMoves;
  uint8_t state_flags1_ = 0x29;
  uint8_t state_flags2_ = 0;
  // After the flags, so that the world marking's walk (the links, the marks
  // and the parent) finds them in one stretch.
  WidgetBase* parent_ = nullptr;
  WidgetBase* screen_ = nullptr;
  // Bits 0-7 touchWatchState (2: not watching), then the align modes x, y, z
  // and the origin modes x, y, z, 4 bits each.
  uint32_t mode_word_ = 2;
  // The anchor modes x, y, z (4, 4, 4) and the adjust modes x, y, z.
  uint32_t mode_word2_ = 0x444;
  TwoPointerState* two_pointer_state_ = nullptr;  // the environment's
  std::unique_ptr<Matrix4> inverse_matrix_;
  int32_t state_ = -1;  // SetState(1) in the constructor makes it 1
  float cumulative_show_ratio_ = 1.0f;
  uint16_t relayout_filter_ = 0x09FF;
  uint8_t input_lock_count_ = 0;  // 0..15
  uint8_t child_hit_block_ = 0;
  uint8_t pre_hit_mode_ = 2;
  uint8_t post_hit_mode_ = 2;
  uint8_t touch_area_kind_ = 4;
  uint8_t state_flags3_ = 0;
  // The setters' group.
  ManipulationRecord* first_manipulation_ = nullptr;  // the environment's
  OrientationList orientation_positions_;
  // Read by the touch search, which tries the children last to first; it
  // fills what the align offset's alignment would leave empty.
  WidgetBase* last_child_ = nullptr;
  Vector4 align_offset_{};

  // Transform: the matrices' parts in the order the hand-over of a moved
  // widget reads them; the touch search and the camera's walk read the
  // world matrix (its translation last) and the size.
  Vector4 position_{0.0f, 0.0f, 0.0f, 1.0f};
  Matrix4 local_matrix_ = Matrix4::Identity();
  Matrix4 world_matrix_ = Matrix4::Identity();
  Array<DrawObjEntry> draw_objects_;
  Vector4 anchor_offset_{};
  // A child's hand-over reads its parent's size and origin offset (or its
  // grandparent's origin offset), by its anchor modes.
  Vector4 size_{};
  Vector4 origin_offset_{};

  // What the update and the touch search add.
  std::unique_ptr<SimpleFunctionCallback> layouter_function_;
  WidgetBase* previous_sibling_ = nullptr;
  Environment* environment_ = nullptr;
  std::unique_ptr<TouchArea> touch_area_;  // made by SetHitArea

  // What a whole rebuild of the matrices reads besides.
  Quaternion rotation_{};
  Quaternion world_rotation_{};

  Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  std::unique_ptr<LayouterObject> layouter_object_;
  std::unique_ptr<Timer> orientation_timer_;
  std::unique_ptr<Timer> pending_orientation_timer_;
  float show_ratio_ = 1.0f;
  uint16_t resize_filter_ = 0xFFFF;
  uint16_t one_pointer_mode_ = 0;
  uint16_t draw_flags_ = 0;
  uint16_t rear_touch_count_ = 0;
  std::map<int32_t, std::unique_ptr<AnimationEntry>> animations_;

  // The rest.
  Vector4 euler_angles_{};
  ResourceId id_;
  uint8_t reserved_record_[8] = {};
  std::unique_ptr<WidgetOwnedObject> aux_objects_[2];
  WidgetBase* focus_target_ = nullptr;
  WidgetBase* list_owner_ = nullptr;  // the widget whose child list holds this one
  uint32_t child_count_ = 0;
  uint16_t preparing_count_ = 0;
  uint16_t focusable_count_ = 0;
  uint8_t pending_texture_count_ = 0;  // 0..15
  uint32_t gesture_flags_ = 0;
  float alpha_ = 1.0f;
  float cumulative_alpha_ = 1.0f;
  float colour_alpha_ = 1.0f;
  uint32_t packed_colour_ = 0xFFFFFFFF;
  std::unique_ptr<WidgetOwnedObject> owned_extra_;
  OrientationList orientation_sizes_;
  OrientationList orientation_rotations_;
  int8_t orientation_ = -1;
  int8_t previous_orientation_ = -1;
  int8_t pending_orientation_ = -1;
  std::map<int32_t, CaptureEntry*> capture_map_;
  ManipulationRecord* second_manipulation_ = nullptr;  // the environment's
  uint8_t touch_capture_policy_ = 0;
  uint16_t two_pointer_mode_ = 0;
  int16_t saved_one_pointer_mode_ = -1;
  uint8_t snap_grid_[3] = {0, 0, 0};
  std::unique_ptr<PointerLimits> one_pointer_limits_;  // made by SetTouchTrackMode
  std::unique_ptr<PointerLimits> two_pointer_limits_;  // made by SetTwoPointerMode
  LayoutRecord* layout_record_ = nullptr;              // counted
  std::unique_ptr<FunctionCallback> focus_scorer_;
  Array<DestroyCallback> destroy_callbacks_;
  DestroyRedirectFunction destroy_redirect_ = nullptr;
  uintptr_t destroy_redirect_word_ = 0;
  uint32_t sound_mask_ = 0;  // 24 bits
  uint8_t sound_count_ = 0;
  SoundEntry* sound_table_ = nullptr;  // the sound-table record's

 private:
  // What a tree walk knows of a screen: whether its page is in mode 2 or 3.
  struct ScreenModeCache {
    WidgetBase* screen = nullptr;
    bool overrides = false;
  };
  // The page override, asking the screen's page only for a screen the
  // cache does not know.
  bool HasPageOverride(ScreenModeCache* cache) {
    if ((state_flags1_ & kFlag1PageOverride) == 0) return false;
    if (cache->screen != nullptr && cache->screen == screen_) return cache->overrides;
    return ScreenOverrides(cache);
  }
  bool ScreenOverrides(ScreenModeCache* cache);
  // A touch ray with what a tree search works out once for all its widgets
  // (touch/touch_ray_test.h).
  struct TouchRayTest;
  int32_t FindTouchTargetIn(TouchRayTest* ray);
  // HitTest with the page override already known (a tree walk asks once
  // per widget).
  int32_t HitTestAs(bool page_override, uint8_t mode, WidgetEvent* event, uint32_t mask,
                    const Vector4& ray_point, const Vector4& ray_origin, HitRecord* record);
  int32_t HitTestRay(bool page_override, uint8_t mode, uint32_t mask, const TouchRayTest& ray,
                     HitRecord* record);
  // FireCallback's refusals and firing: at once or deferred to the next
  // dispatch.
  int32_t FireCallbackWhen(int32_t id, WidgetEvent* event, bool at_once);
  // FireCallback's refusals: the widget is being deleted (unless the event
  // is 0x1002) or its screen has a page mode.
  bool RefusesCallbacks(const WidgetEvent* event);
  // The firing, once a list for the id is known to exist.
  int32_t FireListedCallback(int32_t id, WidgetEvent* event, bool at_once);
  // Slot 2 of a plain widget (IsPlainWidget), its overrides called directly.
  int32_t HandlePlainEvent(WidgetEvent* event);
  // True when HandlePlainEvent would change nothing: a pad event that the
  // widget has neither callbacks, pad gestures nor a direction step for.
  bool PassesPadEventUntouched(const WidgetEvent* event) const;
  void StartPadGesturesOnPress(WidgetEvent* event);
  Matrix4 GetOriginWorldMatrixOf() const;
  // Marks the local part (and so the world part) stale, only in its
  // translation when `moved`.
  void MarkLocalStale(bool moved);
  // Marks the world part stale here and below, only through a move when
  // `moved`.
  void MarkWorldStale(bool moved);
  // What the update of this widget itself (not its children) would do
  // this frame besides imposing sizes: the walk's test of a subtree with
  // nothing to do.
  bool HasOwnUpdateWork();
  // MarkTransformDirty(kLocalDirty) for a change of the position alone:
  // MarkLocalStale(true), whose world part adds nothing to a stale world
  // matrix.
  void MarkMoved() {
    if ((transform_dirty_ & kLocalDirty) != 0) return;
    transform_dirty_ |= kLocalDirty;
    moved_only_ = static_cast<uint8_t>(moved_only_ | kLocalMovedOnly);
    if ((transform_dirty_ & kWorldDirty) == 0) MarkWorldStale(true);
  }
  // The rotation-scale part of the local matrix from the rotation (made a
  // unit quaternion first) and the scale.
  void ComposeLocalRotationScale();
  // Makes the parent's layouter pending, and this widget's own on a change
  // of size.
  void RequestLayoutNow(uint32_t mask) {
    if (parent_ != nullptr) SetLayoutPending(parent_->layouter_function_.get());
    if ((mask & kChangeSize) != 0) SetLayoutPending(layouter_function_.get());
  }
  static void SetLayoutPending(SimpleFunctionCallback* holder) {
    if (holder != nullptr) holder->state[0] |= kLayoutPending;
  }
  // The tail of the position setters: stores a new position p, asks for
  // layout and marks the move; false when p is the stored one.
  bool StorePosition(const Vector4& p, uint32_t mask) {
    if (p == position_) return false;
    position_ = p;
    RequestLayoutForChange(mask);
    MarkMoved();
    return true;
  }
  // The animated path of the vector setters: a VectorAnimation from start to
  // value under the normalised key.
  int32_t SetVectorProperty(uint32_t property_key, const Vector4& value,
                            std::unique_ptr<Timer> timer, uint32_t key, float delay_ms,
                            uint32_t mode, AnimationCallback end, uintptr_t user_word,
                            const PropertyDescriptor* descriptor, const Vector4& start);
  void LinkChild(WidgetBase* child, WidgetBase* before);
  void UnlinkChild(WidgetBase* child);
  bool HasChild(const WidgetBase* child) const;
  WidgetBase* ChildContaining(WidgetBase* w);
  void CheckPendingEntry();
  void CheckPendingUnlock();
  void StepOrientation();
  int32_t SetOrientationValues(uint32_t property_key, const OrientationRecord* records,
                               int32_t count, uint32_t order_word, std::unique_ptr<Timer> timer,
                               float delay_ms, uint32_t key, uint32_t mode, AnimationCallback end,
                               uintptr_t user_word);
  void ResizeScreenToOrientation(int8_t id, std::unique_ptr<Timer> timer);
};

}  // namespace qel::widget
